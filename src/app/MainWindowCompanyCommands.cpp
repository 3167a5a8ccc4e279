// The administrator's commands on the company's reference data: the set-up window and pick-list maintenance.
#include "app/MainWindow.h"

#include "app/ApplicationContext.h"
#include "company/CompanySetupWindow.h"
#include "company/ListsMaintenanceWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>

#include <memory>

namespace kodal::app {

// Each menu item is found by its object name and runs its window when triggered; action() must
// find both items, because the returned pointer goes straight into connect.
void MainWindow::bindCompanyCommands()
{
    connect(action(QStringLiteral("smnuCompanySetup")), &QAction::triggered, this,
            &MainWindow::openCompanySetup);
    connect(action(QStringLiteral("smnuListsMaintenance")), &QAction::triggered, this,
            &MainWindow::openListsMaintenance);
}

void MainWindow::openCompanySetup()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    std::unique_ptr<company::CompanySetupWindow> window;
    {
        ui::WaitCursor wait;
        // The window is built inside its own scope, so the wait cursor is on only while the window
        // is being built and is gone before the window runs modally.
        window = std::make_unique<company::CompanySetupWindow>(*dm, this, this);
    }
    // Commands such as Benefits Eligibility depend on plans, property and training types existing.
    connect(window.get(), &company::CompanySetupWindow::referenceDataChanged, this,
            &MainWindow::updateMenuStates);
    // While the window is open, each referenceDataChanged signal re-evaluates the menus; after it
    // closes, the window is destroyed first, and then the states and menus are refreshed once
    // more.
    window->exec();
    window.reset();
    updateStates();
    updateMenuStates();
}

void MainWindow::openListsMaintenance()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    std::unique_ptr<company::ListsMaintenanceWindow> window;
    {
        ui::WaitCursor wait;
        // Unlike the set-up window, this window gets no connection to the menu states, and after
        // it closes only updateStates runs.
        window = std::make_unique<company::ListsMaintenanceWindow>(*dm, this);
    }
    window->exec();
    window.reset();
    updateStates();
}

} // namespace kodal::app
