#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::samples {

struct SampleTown
{
    QString city;
    QString state;
    QString postalCode;
    QString areaCode;
    QString cityStateZip; // "Fairview, IN 46142"
};

struct SampleDepartment
{
    QString name;
    QString supervisor;
    int homeLocation = 0; // index into the company's locations where most of its people work
    int weight = 1;
};

struct SampleJob
{
    QString title;
    QString department;
    QString eeoClass;
    bool salaried = false;
    double lowPay = 0; // hourly rate, or annual salary when salaried
    double highPay = 0;
    int weight = 1;
    bool manager = false;
};

// The invented words the sample data is made of: names, streets, towns, the organisation chart. Every name
// of a person here is made up.
class SampleWords
{
public:
    static const QStringList &femaleNames();
    static const QStringList &maleNames();
    static const QStringList &lastNames();
    static const QStringList &streets();
    static const QList<SampleTown> &towns();
    static const QList<SampleDepartment> &departments();
    static const QList<SampleJob> &jobs();
    // The head of the company, who supervises the department managers.
    static QString president();
    // Former employers of the applicants.
    static const QStringList &employers();
};

} // namespace kodal::samples
