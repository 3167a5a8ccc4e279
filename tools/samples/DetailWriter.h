#pragma once

#include "BulkInserter.h"
#include "SampleContext.h"

#include <QList>
#include <QStringList>

class QSqlDatabase;

namespace kodal::samples {

struct SampleEmployee;
struct SampleProperty;

// Writes an employee's contacts, education, licenses, training taken and property assigned.
class DetailWriter
{
public:
    DetailWriter(const QSqlDatabase &db, const SampleContext &context);

    // Writes the rows of one employee. Throws DatabaseError on failure.
    void write(const SampleEmployee &employee);

    // Rows written to the five tables so far.
    qint64 rowCount() const;

private:
    void writeContacts(const SampleEmployee &employee);
    void writeEducation(const SampleEmployee &employee);
    void writeLicenses(const SampleEmployee &employee);
    void writeTraining(const SampleEmployee &employee);
    void writeProperty(const SampleEmployee &employee);

    const SampleContext &m_context;
    SampleRandom &m_random;
    BulkInserter m_contacts;
    BulkInserter m_education;
    BulkInserter m_licenses;
    BulkInserter m_training;
    BulkInserter m_property;
    const QStringList &m_relationships;
    const QStringList &m_courses;
    const QStringList &m_proficiencies;
    QList<QList<const SampleProperty *>> m_propertyByLocation;
};

} // namespace kodal::samples
