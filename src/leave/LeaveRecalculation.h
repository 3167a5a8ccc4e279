#pragma once

#include <functional>

namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::leave {

// Told before each balance row is worked on: its number (1 for the first) and the number of rows.
using LeaveProgress = std::function<void(int row, int rows)>;

// Recalculates the leave balances of every employee from the leave taken: for each leave type (Vacation,
// Sick, Personal, Other) Use<type> := the hours of the employee's leave rows of that type, Cur<type> :=
// Begin<type> + <type>CarryOver + Earn<type> - Use<type>, an empty figure counting as 0. Leave rows of any
// other type count in no balance. The sums come from one grouped query; only the rows whose figures change
// are written, in one transaction (joining the caller's). Returns the rows written.
//
// The data module's balance table keeps following the employee list and its controls stay held back for
// the whole job; whatever happens they are let go and the table shows the stored rows of the current
// employee again. Throws DatabaseError with nothing written.
int recalculateLeaveTallies(employees::EmployeeDataModule &module, const LeaveProgress &progress = {});

} // namespace kodal::leave
