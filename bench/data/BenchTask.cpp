/*
 * Maps each task to the short name a child process is given on its command line and to the label
 * of the printed table, and maps a name back to its task. Both switches cover all six enumerators.
 */
#include "BenchTask.h"

namespace kodal::bench {

QString taskName(BenchTask task)
{
    switch (task) {
    case BenchTask::OpenEmployees:
        return QStringLiteral("open");
    case BenchTask::WalkDetails:
        return QStringLiteral("walk");
    case BenchTask::FilterDepartment:
        return QStringLiteral("filter");
    case BenchTask::Resort:
        return QStringLiteral("resort");
    case BenchTask::EditEmployee:
        return QStringLiteral("edit");
    case BenchTask::LastEmployees:
        return QStringLiteral("last");
    }
    // Reached only for a value outside the enumerators; such a task gets an empty name.
    return {};
}

QString taskLabel(BenchTask task)
{
    switch (task) {
    case BenchTask::OpenEmployees:
        return QStringLiteral("(a) open qEmployee, first row");
    case BenchTask::WalkDetails:
        return QStringLiteral("(b) walk employees + 13 details");
    case BenchTask::FilterDepartment:
        return QStringLiteral("(c) filter Department (any case), count");
    case BenchTask::Resort:
        return QStringLiteral("(d) re-sort by EmployeeID");
    case BenchTask::EditEmployee:
        return QStringLiteral("(e) edit one employee, apply");
    case BenchTask::LastEmployees:
        return QStringLiteral("(f) Last, the last screen of rows");
    }
    return {};
}

std::optional<BenchTask> taskFromName(const QString &name)
{
    // A linear search of the six tasks through taskName, so the names only need to differ from one
    // another. An unknown or empty name gives nullopt, which main turns into "Unknown task."
    for (const BenchTask task : kAllTasks) {
        if (taskName(task) == name)
            return task;
    }
    return std::nullopt;
}

} // namespace kodal::bench
