// The main window's work at start-up: the employees counted and the calculated-fields pass, run off the
// user-interface thread so that the window answers while they run, and shown when done.
#include "app/MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/StartupWork.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::app {

namespace {

// The statements the list's counts are made with; none when the list is not open (or cannot say them).
std::optional<StartupCounts> countStatements(QWidget *window, data::Query *q)
{
    std::optional<StartupCounts> counts;
    widgets::reportErrors(window, [&] {
        if (!q->isActive())
            return;
        StartupCounts statements;
        statements.all = q->countStatement(true);
        statements.filtered = q->countStatement(false);
        counts = std::move(statements);
    });
    return counts;
}

} // namespace

void MainWindow::startStartupWork()
{
    cancelStartupWork();
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm || !dm->Database1->isConnected()) {
        m_context.setCounts(0, 0);
        return;
    }
    std::optional<StartupCounts> counts = countStatements(this, dm->qEmployee);
    m_context.setCounts(counts ? -1 : 0, counts ? -1 : 0);
    m_startupWork = std::make_unique<StartupWork>(dm->Database1->filePath(), std::move(counts));
    connect(m_startupWork.get(), &StartupWork::counted, this, &MainWindow::showStartupCounts);
    connect(m_startupWork.get(), &StartupWork::passed, this, &MainWindow::showStartupPass);
    m_startupWork->start();
}

void MainWindow::recountEmployeesLater()
{
    // The count started last stands over any other still being made.
    m_countWork.reset();
    if (m_startupWork)
        m_startupWork->dropCounts();
    employees::EmployeeDataModule *dm = m_context.dataModule();
    std::optional<StartupCounts> counts;
    if (dm && dm->Database1->isConnected())
        counts = countStatements(this, dm->qEmployee);
    if (!counts) {
        m_context.setCounts(0, 0);
        return;
    }
    m_context.setCounts(-1, -1);
    m_countWork = std::make_unique<StartupWork>(dm->Database1->filePath(), std::move(counts),
                                                StartupWork::Steps::CountsOnly);
    connect(m_countWork.get(), &StartupWork::counted, this, &MainWindow::showStartupCounts);
    m_countWork->start();
}

void MainWindow::showStartupCounts(const StartupCounts &counts)
{
    const employees::EmployeeDataModule *dm = m_context.dataModule();
    m_context.setCounts(0, 0);
    widgets::reportErrors(this, [&] {
        if (counts.error)
            throw *counts.error;
        m_context.setCounts(counts.employees, counts.filteredEmployees);
        // The list takes the count as its own: the grid gets the whole extent now, and Ctrl+End need not
        // count again.
        if (dm)
            dm->qEmployee->adoptCount(counts.filtered, counts.filteredEmployees);
    });
    updateStates();
    updateMenuStates();
}

void MainWindow::showStartupPass(const StartupPass &pass)
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    widgets::reportErrors(this, [&] {
        if (pass.error)
            throw *pass.error;
        if (!dm)
            return;
        // The list and the locations show what the pass wrote; a pass that wrote nothing leaves them be. The
        // counts come after the pass and stand for the list read again.
        if (pass.result.employees > 0 && dm->qEmployee->isActive()) {
            dm->qEmployee->close();
            dm->qEmployee->open();
        }
        if (pass.result.locationAdded && dm->tLocations->isActive())
            dm->tLocations->refresh();
    });
    updateStates();
    updateMenuStates();
}

void MainWindow::finishStartupWork()
{
    if (m_startupWork)
        m_startupWork->finish();
}

void MainWindow::cancelStartupWork()
{
    m_startupWork.reset();
    m_countWork.reset();
}

} // namespace kodal::app
