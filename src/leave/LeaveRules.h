#pragma once

#include <QString>

namespace kodal::data {
class Database;
class Dataset;
}
namespace kodal::employees {
class EmployeeDataModule;
}

namespace kodal::leave {

// The items of the two eligibility boxes of the leave rules: which pay types of full-time and part-time
// regular employees receive leave.
inline const QString kHourly = QStringLiteral("Hourly");
inline const QString kSalaried = QStringLiteral("Salaried");
inline const QString kHourlyAndSalaried = QStringLiteral("Hourly and Salaried");
inline const QString kNoPayType = QStringLiteral("none");

// Sets the pay-type flags (FTHourly, FTSalaried, PTHourly, PTSalaried) of the rules row being edited in
// `rules` from its two eligibility texts (FTEligibleTypes, PTEligibleTypes). A text that names no item
// (empty, or "none" for full time, which that box does not offer) leaves its two flags as they are.
void setEligibilityFlags(data::Dataset &rules);

// Whether the rules row of `rules` (its four pay-type flags, stored or not) makes any employee eligible, by
// the test of rebuildLeaveBalances. Throws DatabaseError.
bool admitsAnyone(data::Database &database, const data::Dataset &rules);

// Rebuilds every employee's leave balances from the stored leave rules: the balance rows of all employees
// are removed and each eligible employee (Full Time Regular or Part Time Regular, with the pay type
// "Hourly" or "Salaried" that the rules' flags admit for that employee type, compared exactly) gets one row
// holding the rules' beginning, earned and maximum carry-over hours, an empty rule counting 0, and 0 in
// every carry-over, use and current balance. So the rebuild wipes the carry-overs as well. The employee
// list's record restriction plays no part: the employee table is read directly.
//
// One transaction (joining the caller's). When no employee is eligible nothing is changed and 0 is
// returned; else the number of balance rows written. The module's balance table keeps following the
// employee list; its controls are held back during the rebuild and it shows the stored rows afterwards,
// also when the rebuild fails. Throws DatabaseError with nothing changed.
int rebuildLeaveBalances(employees::EmployeeDataModule &module);

} // namespace kodal::leave
