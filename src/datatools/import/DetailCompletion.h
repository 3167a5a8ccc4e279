#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace kodal::data {
class Database;
}

namespace kodal::datatools {

enum class DetailTable { Organization, Wages };

struct CompletionResult
{
    int added = 0;      // rows appended
    int incomplete = 0; // employees still without a row afterwards
};

// Gives every employee without an Organization (Wages) row its first one, built from the employee's own
// fields, the change date being the hire date or, without one, today. One statement in one transaction:
// every missing row is added or, when the database fails, none. Employees that already have a row are left
// alone, so running it again adds nothing. `step(done, total)` is told the employees worked on.
CompletionResult completeDetailRows(data::Database &database, DetailTable table, const QDateTime &now,
                                    const std::function<void(int done, int total)> &step = {});

} // namespace kodal::datatools
