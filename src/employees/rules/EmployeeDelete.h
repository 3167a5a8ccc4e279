#pragma once

#include <QString>
#include <QStringList>

namespace kodal::data {
class Database;
}

namespace kodal::employees {

class EmployeeDataModule;

// The tables that hold an employee's own rows: every table of the catalog that carries an SSN (the
// employee's history, leave, benefits with their COBRA payments, eligibility lists), the Employee table
// last. The applicant tables are left out: an applicant's file is a record of its own, kept when the
// employee hired from it goes.
QStringList employeeTables();

// Deletes the employee with this SSN and every row of it in employeeTables(), in one transaction (joining
// the caller's); the SSN is bound, so any text is just a value. Returns the number of Employee rows removed
// (0 or 1). Throws DatabaseError; nothing is deleted then.
int deleteEmployee(data::Database &database, const QString &ssn);

// Deletes the employee query's current employee as deleteEmployee() does, through the query so the list
// drops the row; false when the list has no current row. On failure the transaction is rolled back, the
// query shows the stored rows again (the employee is back) and the error propagates.
bool deleteCurrentEmployee(EmployeeDataModule &module);

} // namespace kodal::employees
