#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <limits>

namespace kodal::data {
class Database;
}

namespace kodal::datatools {

enum class DetailTable { Organization, Wages };

// The employees a completion looks at, by the row ids of their Employee rows: an import appends its rows in
// one transaction, so the rows it wrote lie in the range of the row ids it was given. The default covers
// every employee.
struct EmployeeRows
{
    qint64 first = std::numeric_limits<qint64>::min();
    qint64 last = std::numeric_limits<qint64>::max();
};

// An employee the database refused a detail row, and why.
struct SkippedEmployee
{
    QString ssn;
    QString name; // "Last, First" as far as the employee has them
    DetailTable table = DetailTable::Organization;
    QString reason;
};

struct CompletionResult
{
    int added = 0;                  // rows appended
    QList<SkippedEmployee> skipped; // employees left without a row because the database refused it
};

// Gives every employee of `rows` without an Organization (Wages) row its first one, built from the
// employee's own fields, the change date being the hire date or, without one, today. One transaction: a row
// the database refuses (a constraint, a value it does not take) leaves only that employee without a row and
// is listed in the result; any other failure of the database rolls the whole job back and is thrown.
// Employees that already have a row are left alone, so running it again adds nothing. The cost follows the
// number of employees in `rows`, not the size of the table. `step(done, total)` is told the employees
// worked on.
CompletionResult completeDetailRows(data::Database &database, DetailTable table, const QDateTime &now,
                                    const EmployeeRows &rows = {},
                                    const std::function<void(int done, int total)> &step = {});

// The note that ends a completion with refusals: how many employees were left without rows, the first few
// of them by SSN and name with the table and the reason. Empty when nobody was skipped.
QString skippedEmployeesNote(const QList<SkippedEmployee> &skipped);

} // namespace kodal::datatools
