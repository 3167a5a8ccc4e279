#pragma once

#include <QString>

namespace kodal::data {
class Database;
}

namespace kodal::employees {

class EmployeeDataModule;

// Whether an employee already holds the value in the column (SSN, EmployeeID). A database error propagates.
bool isEmployeeValueTaken(data::Database &db, const QString &column, const QString &value);

// Recalculates the leave balances of the employee query's current employee from the employee's leave rows:
// the Use column of each leave type is the sum of its hours, the Cur column Begin + CarryOver + Earn - Use.
// Adds the employee's Tallies row when there is none. Runs in one transaction (joining the caller's); on a
// database error nothing is written, the row is shown as stored and the error propagates.
void recalcLeaveTallies(EmployeeDataModule &module);

// The month (1 to 12) of the current employee's birth date and hire date; 0 when the date is empty.
int birthMonthOf(const EmployeeDataModule &module);
int hireMonthOf(const EmployeeDataModule &module);

} // namespace kodal::employees
