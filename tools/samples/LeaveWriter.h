#pragma once

#include "BulkInserter.h"
#include "SampleContext.h"

#include <QStringList>

class QSqlDatabase;

namespace kodal::samples {

struct SampleEmployee;

// Writes the leave an employee took this year (LeaveDetails) and its balances (one Tallies row), where each
// type's use is the sum of its leave rows and the current balance is begin + carry-over + earned - used.
class LeaveWriter
{
public:
    LeaveWriter(const QSqlDatabase &db, const SampleContext &context);

    // Writes the rows of one employee. Throws DatabaseError on failure.
    void write(const SampleEmployee &employee);

    // Rows written to the two tables so far.
    qint64 rowCount() const { return m_details.rowCount() + m_tallies.rowCount(); }

private:
    const SampleContext &m_context;
    SampleRandom &m_random;
    BulkInserter m_details;
    BulkInserter m_tallies;
    QStringList m_types;
    QStringList m_descriptions; // two for each type, in the order of the types
};

} // namespace kodal::samples
