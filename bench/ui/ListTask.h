#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kodal::bench {

// The measured tasks, each what a user meets in the main window's employee list. The login (its argon2id
// password check costs about 70 ms by design) is measured apart from the list's own figures.
enum class ListTask { FirstPaint, SortByHeading, ScrollToEnd, Answer, FilterApply, FilteredSort, Login };

inline constexpr std::array kAllListTasks{ListTask::FirstPaint,  ListTask::SortByHeading,
                                          ListTask::ScrollToEnd, ListTask::Answer,
                                          ListTask::FilterApply, ListTask::FilteredSort};

// The tasks whose figure is the longest freeze of the window (the longest gap of a timer) rather than a time.
inline bool measuresFreeze(ListTask task)
{
    return task == ListTask::Answer || task == ListTask::FilterApply || task == ListTask::FilteredSort;
}

// Task (d) measures the longest gap between the ticks of a timer of this period.
inline constexpr int kAnswerTickMs = 5;

// The name a child process is given the task by ("paint").
QString taskName(ListTask task);
// The label of the task in the printed table ("(a) first paint of the list").
QString taskLabel(ListTask task);
std::optional<ListTask> taskFromName(const QString &name);

// The list's order when the window opens, and the heading task (b) sorts by.
inline const QString kNameOrderField = QStringLiteral("LastFirstName");
inline const QString kSortField = QStringLiteral("EmployeeID");

// The employee list's statement, as the C API side runs it, in ascending order of the field.
QString employeeListSql(const QString &orderField);

// The department the Filter window's condition names, typed as a user types it (the list ignores case).
inline const QString kFilterDepartment = QStringLiteral("sales");
// The list filtered by that department, as the C API side runs it: matched without case, the rows found
// through the index of the order (the unary plus keeps SQLite from sorting every match for the first screen).
QString filteredListSql(const QString &orderField);
// Its count, through the department's index built without case.
QString filteredCountSql();

} // namespace kodal::bench
