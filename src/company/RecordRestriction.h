#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace kodal::data {
class Database;
}

namespace kodal::company {

// The per-user record restriction: the departments whose employees a user does not see, kept as a filter
// text "(Department <> 'A') and (Department <> 'B')" in the user's additional information. The main window
// parses that text at start (the program's one filter grammar), so a quote inside a name is doubled here.
namespace restriction {

// The text for the unticked departments, in the order given; empty when none is unticked.
QString text(const QStringList &hiddenDepartments);
// Whether the stored text hides the department: a whole clause names it, so "Sales" is not hidden by a
// clause on "Sales Support". A clause written before quotes were doubled is still recognised.
bool hides(const QString &stored, const QString &department);

// The departments of the employees, sorted. Employees without a department (NULL or '') make one empty
// department, first, so they can be hidden like any other: its clause "(Department <> '')". Throws
// DatabaseError.
QStringList departments(data::Database &database);
// The stored text of the user for the application key; empty without a row. Throws DatabaseError.
QString stored(data::Database &database, int userId, const QString &appKey);
// Writes the text into the user's row for the application key, adding the row when there is none.
// Throws DatabaseError with nothing written.
void store(data::Database &database, int userId, const QString &appKey, const QString &text);

} // namespace restriction

} // namespace kodal::company
