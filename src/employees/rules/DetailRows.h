#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kodal::data {
class Dataset;
}

namespace kodal::employees {

class EmployeeDataModule;

// Why a detail row cannot be applied: the note to show and the column whose entry box takes the focus.
// The row stays as the user left it.
struct DetailRefusal
{
    QString message;
    QString column;
};
using Refusal = std::optional<DetailRefusal>;

// The values a detail row starts with when the editor adds it (the dataset is in insert state): numbers 0,
// logical columns False but Excused True, times `now`, the principal date of each detail table today (see
// takesTodayWhenAdded); everything else, the link to the employee included, is left as it is.
void setNewRowDefaults(data::Dataset &row, const QDateTime &now);
// Whether a date column takes today when its row is added: ReportDate, ReferenceDate, ReviewDate,
// WageChangeDate, ReceiveDate, ChangeDate, IssueDate, LeaveDate, CompletionDate and Assigned (names compared
// exactly).
bool takesTodayWhenAdded(const QString &column);

// Applies the leave row being edited in the data module's tLeaveDetails and recalculates the employee's
// balances, as one change: both are stored or neither. A row the table refuses stays in edit with its
// entries; when the balances cannot be written, the row is taken back and the lists show what is stored.
// Either way the database's error propagates.
void applyLeaveRow(EmployeeDataModule &module);

} // namespace kodal::employees
