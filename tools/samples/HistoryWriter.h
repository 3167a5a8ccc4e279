#pragma once

#include "BulkInserter.h"
#include "SampleContext.h"

#include <QList>
#include <QStringList>

class QSqlDatabase;

namespace kodal::samples {

struct SampleEmployee;
struct SampleJob;

// Writes an employee's dated history: Organization, Wages and Reviews, whose newest rows it copies into
// the employee, and the Incentives and Reporting rows.
class HistoryWriter
{
public:
    HistoryWriter(const QSqlDatabase &db, const SampleContext &context);

    // Writes the history rows of one employee and sets its mirror values. Throws DatabaseError on failure.
    void write(SampleEmployee &employee);

    // Rows written to the five tables so far.
    qint64 rowCount() const;

private:
    void writeOrganization(SampleEmployee &employee);
    void writeWages(SampleEmployee &employee);
    void writeReviews(SampleEmployee &employee);
    void writeIncentives(const SampleEmployee &employee);
    void writeReporting(const SampleEmployee &employee);
    const SampleJob *pickJob(int department);

    const SampleContext &m_context;
    SampleRandom &m_random;
    BulkInserter m_organization;
    BulkInserter m_wages;
    BulkInserter m_reviews;
    BulkInserter m_incentives;
    BulkInserter m_reporting;
    QList<int> m_departmentWeights;
    QList<QList<const SampleJob *>> m_jobsByDepartment;
    QList<QList<int>> m_jobWeightsByDepartment;
    QStringList m_reportCases; // type, reference, description and action of one report, four items each
};

} // namespace kodal::samples
