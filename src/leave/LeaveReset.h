#pragma once

#include "leave/LeaveRecalculation.h"

#include <QStringList>

namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::leave {

// What a year-end reset did.
struct ResetResult
{
    int leaveRowsDeleted = 0;
    int balancesReset = 0;
};

// The year-end reset of the leave types `types` (of Vacation, Sick, Personal, Other; any other text is
// refused with std::invalid_argument before anything is done), for every employee, whatever the employee
// list shows: the leave rows of those types are deleted and, in every balance row, for each type T:
//   <T>CarryOver := the smaller of Cur<T> and Max<T> (empty when either is empty),
//   Cur<T> := <T>CarryOver + Earn<T> (empty when either is empty), Begin<T> := 0, Use<T> := 0.
// The figures of the other types stay as they are. The leave rules play no part.
//
// The deletion and the balances in one transaction (joining the caller's): a failure throws DatabaseError
// with nothing changed. The work goes in blocks of employees; `progress` is told after each block the
// balance rows done so far and how many there are (nothing when there are none). The module's balance and
// leave tables keep following the employee list and show the stored rows afterwards, however the reset ends.
ResetResult resetLeaveHistory(employees::EmployeeDataModule &module, const QStringList &types,
                              const LeaveProgress &progress = {});

} // namespace kodal::leave
