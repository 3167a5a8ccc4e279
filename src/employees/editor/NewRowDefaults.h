#pragma once

#include <QDateTime>

namespace kodal::data {
class Dataset;
}

namespace kodal::employees {

// The values the editor's Add gives a new detail row, field by field: numbers 0; logical fields False, but
// Excused True; time fields the time of `now`; the principal date of each detail table (ReportDate,
// ReferenceDate, ReviewDate, WageChangeDate, ReceiveDate, ChangeDate, IssueDate, LeaveDate, CompletionDate,
// Assigned; names compared exactly) the date of `now`; everything else stays as the row came (empty, or the
// employee's SSN from the detail link). Autoincrement keys are left to the database.
void setNewRowDefaults(data::Dataset &dataset, const QDateTime &now);

} // namespace kodal::employees
