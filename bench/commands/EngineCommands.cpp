/*
 * Runs each benchmark command through the program's own code against the database that the "Kodal"
 * alias names. The calculated-fields pass gets a fresh Database from connect. Delete and the leave
 * commands build an EmployeeDataModule and open all its datasets before the timer starts. The row
 * figure for each task is put together from that routine's own result counts.
 */
#include "EngineCommands.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/CalculatedFields.h"
#include "employees/rules/EmployeeDelete.h"
#include "leave/LeaveRecalculation.h"
#include "leave/LeaveReset.h"
#include "leave/LeaveRules.h"
#include "platform/data/Database.h"

#include <QElapsedTimer>

#include <stdexcept>

namespace kodal::bench {

namespace {

// Returned as a unique_ptr so the connection stays open for as long as the caller holds it.
std::unique_ptr<data::Database> connect()
{
    auto db = std::make_unique<data::Database>();
    db->setDatabaseName(QStringLiteral("dbUsers"));
    db->setAliasName(QStringLiteral("Kodal"));
    db->open();
    return db;
}

} // namespace

void EngineCommands::settle()
{
    // The connection lives only for this call and is destroyed once the pass returns.
    employees::updateCalculatedFields(*connect());
}

TaskResult EngineCommands::run(CommandTask task, const QString &ssn)
{
    QElapsedTimer timer;
    TaskResult result;
    switch (task) {
    case CommandTask::PassUnchanged:
    case CommandTask::PassChanged: {
        const auto db = connect();
        timer.start();
        const employees::CalculatedFieldsResult written = employees::updateCalculatedFields(*db);
        result.ms = elapsedMs(timer);
        // The figure counts employee rows and wage rows together, as the C API pass does.
        result.rows = written.employees + written.wages;
        break;
    }
    case CommandTask::Delete: {
        employees::EmployeeDataModule dm;
        dm.openAllDatasets();
        // Positions the employee dataset on the SSN. A miss throws before any time is taken.
        if (!dm.qEmployee->locate(QStringLiteral("SSN"), {ssn}))
            throw std::runtime_error("The employee to delete is not listed.");
        timer.start();
        employees::deleteCurrentEmployee(dm);
        result.ms = elapsedMs(timer);
        result.rows = 1;
        break;
    }
    case CommandTask::Leave: {
        employees::EmployeeDataModule dm;
        dm.openAllDatasets();
        timer.start();
        result.rows = leave::recalculateLeaveTallies(dm);
        result.ms = elapsedMs(timer);
        break;
    }
    case CommandTask::LeaveRebuild: {
        // As Apply on the Advanced page: the rebuild, then the recalculation of everyone.
        employees::EmployeeDataModule dm;
        dm.openAllDatasets();
        timer.start();
        // Only the rebuild's count is reported. The recalculation that follows is timed, but its
        // count is dropped.
        result.rows = leave::rebuildLeaveBalances(dm);
        leave::recalculateLeaveTallies(dm);
        result.ms = elapsedMs(timer);
        break;
    }
    case CommandTask::LeaveReset: {
        employees::EmployeeDataModule dm;
        dm.openAllDatasets();
        timer.start();
        const leave::ResetResult reset =
            leave::resetLeaveHistory(dm, {QStringLiteral("Vacation"), QStringLiteral("Sick"),
                                          QStringLiteral("Personal"), QStringLiteral("Other")});
        result.ms = elapsedMs(timer);
        // Deleted leave rows and reset balances are added into one figure.
        result.rows = reset.leaveRowsDeleted + reset.balancesReset;
        break;
    }
    }
    return result;
}

} // namespace kodal::bench
