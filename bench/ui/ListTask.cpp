/*
 * Maps each ListTask to the short name used by --task and by the driver's `only` filter, and to
 * the label shown in the figures table. Also builds the SQL statements the C API floor runs.
 */
#include "ListTask.h"

namespace kodal::bench {

// The names must stay distinct, because taskFromName returns the first match.
QString taskName(ListTask task)
{
    switch (task) {
    case ListTask::FirstPaint:
        return QStringLiteral("paint");
    case ListTask::SortByHeading:
        return QStringLiteral("sort");
    case ListTask::ScrollToEnd:
        return QStringLiteral("end");
    case ListTask::Answer:
        return QStringLiteral("answer");
    case ListTask::FilterApply:
        return QStringLiteral("filter");
    case ListTask::FilteredSort:
        return QStringLiteral("fsort");
    case ListTask::Login:
        return QStringLiteral("login");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString taskLabel(ListTask task)
{
    switch (task) {
    case ListTask::FirstPaint:
        return QStringLiteral("(a) first paint of the list, after the login");
    case ListTask::SortByHeading:
        return QStringLiteral("(b) sort by the Emp ID heading");
    case ListTask::ScrollToEnd:
        return QStringLiteral("(c) Ctrl+End to the last employee");
    case ListTask::Answer:
        return QStringLiteral("(d) until the window answers");
    case ListTask::FilterApply:
        return QStringLiteral("(e) Filter window: Set Filter, Apply");
    case ListTask::FilteredSort:
        return QStringLiteral("(f) sort the filtered list by Emp ID");
    case ListTask::Login:
        return QStringLiteral("login (argon2id), apart from the list");
    }
    return {};
}

// Searches in order and compares case-sensitively; an unknown name gives nullopt.
std::optional<ListTask> taskFromName(const QString &name)
{
    for (const ListTask task :
         {ListTask::FirstPaint, ListTask::SortByHeading, ListTask::ScrollToEnd, ListTask::Answer,
          ListTask::FilterApply, ListTask::FilteredSort, ListTask::Login}) {
        if (taskName(task) == name)
            return task;
    }
    return std::nullopt;
}

// countRows cuts this text at " FROM " and " ORDER BY ", and lastScreen swaps " ASC" for " DESC".
// Both steps depend on this exact shape.
QString employeeListSql(const QString &orderField)
{
    return QStringLiteral("SELECT * FROM Employee WHERE 1=1 ORDER BY %1 ASC").arg(orderField);
}

} // namespace kodal::bench

namespace kodal::bench {

// The unary + keeps SQLite from using an index on Department here. COLLATE NOCASE matches the
// department whatever its case.
QString filteredListSql(const QString &orderField)
{
    return QStringLiteral(
               "SELECT * FROM Employee WHERE 1=1 AND +Department = '%1' COLLATE NOCASE ORDER BY %2 ASC")
        .arg(kFilterDepartment, orderField);
}

// Has no +, so SQLite may count through an index on Department.
QString filteredCountSql()
{
    return QStringLiteral("SELECT COUNT(*) FROM Employee WHERE Department = '%1' COLLATE NOCASE")
        .arg(kFilterDepartment);
}

} // namespace kodal::bench
