#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kodal::bench {

// The measured commands, each over every employee of the database but Delete, which removes one.
enum class CommandTask { PassUnchanged, PassChanged, Delete, Leave, LeaveRebuild, LeaveReset };

inline constexpr std::array kAllCommandTasks{CommandTask::PassUnchanged, CommandTask::PassChanged,
                                             CommandTask::Delete,        CommandTask::Leave,
                                             CommandTask::LeaveRebuild,  CommandTask::LeaveReset};

QString taskName(CommandTask task);
QString taskLabel(CommandTask task);
std::optional<CommandTask> taskFromName(const QString &name);

// A fresh copy of the database for one run, made through SQLite's backup, in `directory` (created), set up
// for the task: every employee and wage row needing the pass, or every balance needing the recalculation.
// The source is only read. Throws SqliteError.
void prepareCopy(const QString &sourceFile, const QString &directory, CommandTask task);

// The employee Delete removes: the one in the middle of the list's name order.
QString employeeToDelete(const QString &file);

} // namespace kodal::bench
