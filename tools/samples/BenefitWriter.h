#pragma once

#include "BulkInserter.h"
#include "SampleContext.h"

#include <QStringList>

class QSqlDatabase;

namespace kodal::samples {

struct SampleEmployee;
struct SamplePlan;

// Writes the benefit elections of the employees the plans admit (BenefitDetails) and, for terminated
// employees who keep their medical or dental cover under COBRA, the premiums they paid (CobraPayments).
class BenefitWriter
{
public:
    BenefitWriter(const QSqlDatabase &db, const SampleContext &context);

    // Writes the rows of one employee. Throws DatabaseError on failure.
    void write(const SampleEmployee &employee);

    // Rows written to the two tables so far.
    qint64 rowCount() const { return m_elections.rowCount() + m_payments.rowCount(); }

private:
    void writeElection(const SampleEmployee &employee, const SamplePlan &plan, QDate eligible);
    void writePayments(const SampleEmployee &employee, const SamplePlan &plan, const QString &coverage,
                       double premium, QDate begin);

    const SampleContext &m_context;
    SampleRandom &m_random;
    BulkInserter m_elections;
    BulkInserter m_payments;
    QStringList m_coverages;
};

} // namespace kodal::samples
