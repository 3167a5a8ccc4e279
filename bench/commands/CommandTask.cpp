/*
 * Names each command task for the command line and the table, and prepares the database each run
 * works on. prepareCopy empties the target directory and copies the source in with SQLite's online
 * backup. It then changes the copy so the task finds work: stored names are cleared and pay types
 * set for the full pass, vacation use is overwritten for the tallies, and the leave rules are
 * replaced for the rebuild. taskFromName reverses taskName by scanning kAllCommandTasks, and
 * employeeToDelete picks the Delete target from a prepared copy.
 */
#include "CommandTask.h"

#include "BenchDatabase.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace kodal::bench {

// These short names are the ones --only accepts.
QString taskName(CommandTask task)
{
    switch (task) {
    case CommandTask::PassUnchanged:
        return QStringLiteral("pass-same");
    case CommandTask::PassChanged:
        return QStringLiteral("pass-all");
    case CommandTask::Delete:
        return QStringLiteral("delete");
    case CommandTask::Leave:
        return QStringLiteral("leave");
    case CommandTask::LeaveRebuild:
        return QStringLiteral("leave-rebuild");
    case CommandTask::LeaveReset:
        return QStringLiteral("leave-reset");
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}

QString taskLabel(CommandTask task)
{
    switch (task) {
    case CommandTask::PassUnchanged:
        return QStringLiteral("(a) calculated fields, none changes");
    case CommandTask::PassChanged:
        return QStringLiteral("(b) calculated fields, all change");
    case CommandTask::Delete:
        return QStringLiteral("(c) delete one employee");
    case CommandTask::Leave:
        return QStringLiteral("(d) leave tallies of everyone");
    case CommandTask::LeaveRebuild:
        return QStringLiteral("(e) leave balances rebuilt from rules");
    case CommandTask::LeaveReset:
        return QStringLiteral("(f) year-end reset of all leave types");
    }
    return {};
}

// Scans every task, so an unknown name gives nullopt and is never an error here.
std::optional<CommandTask> taskFromName(const QString &name)
{
    for (CommandTask task : kAllCommandTasks) {
        if (taskName(task) == name)
            return task;
    }
    return std::nullopt;
}

void prepareCopy(const QString &sourceFile, const QString &directory, CommandTask task)
{
    // Removing the directory first means no file from an earlier run survives into the copy.
    QDir(directory).removeRecursively();
    QDir().mkpath(directory);
    const QString target = BenchDatabase::filePath(directory);
    {
        sqlite3 *source = nullptr;
        sqlite3 *copy = nullptr;
        // The open results are not checked one by one. A failure shows up as a missing backup or a
        // step that does not end in SQLITE_DONE.
        sqlite3_open_v2(QFile::encodeName(sourceFile).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // A page count of -1 copies the whole database in a single step. The error text is read
        // from the copy's handle before both handles close, and only then is anything thrown.
        sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
        const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
        const QString why = QString::fromUtf8(sqlite3_errmsg(copy));
        sqlite3_close(copy);
        sqlite3_close(source);
        if (!copied)
            throw SqliteError(QStringLiteral("Copying %1: %2").arg(sourceFile, why).toStdString());
    }
    SqliteConnection db(target);
    switch (task) {
    case CommandTask::PassChanged:
        // Clears both stored name orders and sets one pay type on every employee and wage row.
        db.exec("UPDATE Employee SET FirstLastName = NULL, LastFirstName = NULL, PayType = 'salary'; "
                "UPDATE Wages SET PayType = 'salary'");
        break;
    case CommandTask::Leave:
        db.exec("UPDATE Tallies SET UseVacation = -1");
        break;
    case CommandTask::LeaveRebuild:
        // Full-time employees of both pay types and hourly part-timers receive leave.
        db.exec("UPDATE LeaveRules SET FTHourly = 1, FTSalaried = 1, PTHourly = 1, PTSalaried = 0, "
                "BeginVacation = 40, EarnVacation = 80, MaxVacation = 40, BeginSick = 16, EarnSick = 40, "
                "MaxSick = 80, EarnPersonal = 16, MaxPersonal = 0");
        break;
    case CommandTask::LeaveReset:
    case CommandTask::PassUnchanged:
    case CommandTask::Delete:
        break;
    }
}

// The offset is half the employee count, for example 50000 of 100000 gives the 50001st name. An
// empty Employee table fails instead of returning a name. The text is converted while the
// statement still holds the row.
QString employeeToDelete(const QString &file)
{
    SqliteConnection db(file);
    SqliteStatement middle(db, QStringLiteral("SELECT SSN FROM Employee ORDER BY LastFirstName "
                                              "LIMIT 1 OFFSET (SELECT COUNT(*) / 2 FROM Employee)"));
    if (!middle.step())
        db.fail(QStringLiteral("No employee to delete"));
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(middle.handle(), 0)));
}

} // namespace kodal::bench
