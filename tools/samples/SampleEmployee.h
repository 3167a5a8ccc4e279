#pragma once

#include "SamplePerson.h"
#include "SampleWords.h"

#include <QDate>
#include <QString>

namespace kodal::samples {

// One employee while the generator writes its rows: who it is, and the values of its newest history rows,
// which the Employee row repeats.
struct SampleEmployee
{
    int number = 0; // 1 for the first employee
    QString ssn;
    QString employeeId;
    SamplePerson name;
    bool female = false;
    QDate birth;
    QDate hired;
    QDate terminated; // invalid unless the status is Terminated
    QDate lastDay;    // the termination date, else the generator's today
    QString status;
    QString type;
    const SampleTown *town = nullptr;

    // Mirrors of the newest Organization row.
    const SampleDepartment *department = nullptr;
    const SampleJob *job = nullptr;
    int location = 0; // index into SampleCompany::locations
    QString supervisor;

    // Mirrors of the newest Wages row.
    double payRate = 0;
    QString payPeriod;
    QDate lastPayReview;
    QDate nextPayReview;

    // Mirrors of the newest Reviews row.
    QDate lastReview;
    QDate nextReview;

    bool salaried() const { return job && job->salaried; }
    QString payType() const { return salaried() ? QStringLiteral("Salaried") : QStringLiteral("Hourly"); }
    bool fullTimeRegular() const { return type == QLatin1String("Full Time Regular"); }
    bool partTimeRegular() const { return type == QLatin1String("Part Time Regular"); }

    // Whether rules that admit full-time and part-time employees by pay type admit this employee.
    bool admittedBy(bool ftHourly, bool ftSalaried, bool ptHourly, bool ptSalaried) const
    {
        if (fullTimeRegular())
            return salaried() ? ftSalaried : ftHourly;
        if (partTimeRegular())
            return salaried() ? ptSalaried : ptHourly;
        return false;
    }
};

} // namespace kodal::samples
