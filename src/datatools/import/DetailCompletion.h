#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace kodal::data {
class Database;
}

namespace kodal::datatools {

enum class DetailTable { Organization, Wages };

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

// Gives every employee without an Organization (Wages) row its first one, built from the employee's own
// fields, the change date being the hire date or, without one, today: the employees of the import that just
// ran, and any other left without one (by an import that was killed before it completed them). One
// transaction: a row the database refuses (a constraint, a value it does not take) leaves only that employee
// without a row and is listed in the result; any other failure of the database rolls the whole job back and
// is thrown. Employees that already have a row are left alone, so running it again adds nothing.
//
// The employees are walked in blocks through the key's index, each looked up in the detail table's SSN
// index: the wide employee rows are read only for the employees that get a row. `step(done, total)` is told
// after each block the employees walked so far and how many there are.
CompletionResult completeDetailRows(data::Database &database, DetailTable table, const QDateTime &now,
                                    const std::function<void(int done, int total)> &step = {});

// The note that ends a completion with refusals: how many employees were left without rows, the first few
// of them by SSN and name with the table and the reason. Empty when nobody was skipped.
QString skippedEmployeesNote(const QList<SkippedEmployee> &skipped);

} // namespace kodal::datatools
