#pragma once

#include "BenchFigures.h"

#include <QString>

#include <array>
#include <optional>

namespace kodal::bench {

// The measured tasks, each the work an employee window does.
enum class BenchTask { OpenEmployees, WalkDetails, FilterDepartment, Resort, EditEmployee, LastEmployees };

inline constexpr std::array kAllTasks{BenchTask::OpenEmployees,    BenchTask::WalkDetails,
                                      BenchTask::FilterDepartment, BenchTask::Resort,
                                      BenchTask::EditEmployee,     BenchTask::LastEmployees};

// The rows a screen of the list shows: what Last brings into view.
inline constexpr int kScreenRows = 25;

// The name a child process is given the task by ("walk").
QString taskName(BenchTask task);
// The label of the task in the printed table ("(b) walk employees + 13 details").
QString taskLabel(BenchTask task);
std::optional<BenchTask> taskFromName(const QString &name);

} // namespace kodal::bench
