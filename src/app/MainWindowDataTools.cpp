// The main window's side of the data tools: the employee filter, the export dialog and emptying tables.
#include "app/MainWindow.h"

#include "app/ApplicationContext.h"
#include "datatools/empty/EmptyTablesDialog.h"
#include "datatools/export/ExportDialog.h"
#include "datatools/filter/FilterWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Messages.h"

#include <QAction>

#include <utility>

namespace kodal::app {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

void MainWindow::bindDataToolCommands()
{
    connect(action(QStringLiteral("mnuFilterData")), &QAction::triggered, this,
            &MainWindow::openFilterWindow);
    connect(action(QStringLiteral("mnuExport")), &QAction::triggered, this, &MainWindow::openExportDialog);
    connect(action(QStringLiteral("mnuEmptyTables")), &QAction::triggered, this,
            &MainWindow::openEmptyTables);
}

void MainWindow::openFilterWindow()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    const auto listFilter = [dm] { return std::pair(dm->qEmployee->isFiltered(), dm->qEmployee->filter()); };
    const auto before = listFilter();
    bool applied = false;
    {
        datatools::FilterWindow window(
            *dm->qEmployee, [this] { clearFilter(); }, system::programPath(QStringLiteral("Filters")), this);
        // The status bar counts what the list shows from the Apply on, not from the window's closing; the
        // counts follow while the window goes on answering. They come from the list itself, so they carry
        // the user's record restriction.
        connect(&window, &datatools::FilterWindow::filterApplied, this, [this, &applied] {
            applied = true;
            recountEmployeesLater();
            updateStates();
        });
        window.exec();
    }
    // An Apply that failed half-way may have left the list with another filter than it counted.
    if (!applied && listFilter() != before)
        recountEmployeesLater();
    updateStates();
}

void MainWindow::openExportDialog()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    datatools::ExportDialog dialog(*dm->Database1, this);
    dialog.exec();
}

void MainWindow::openEmptyTables()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    const security::UserSecurity &security = m_context.userSecurity();
    const bool builtInAdministrator =
        security.currentUserName().compare(security::UserSecurity::builtInAdministratorName(),
                                           Qt::CaseInsensitive) == 0 &&
        security.isAdministrator();
    if (!builtInAdministrator) {
        Messages::show(
            QStringLiteral("\r\nUnable to perform this operation.  You may not have sufficient rights "
                           "to this function.\r\n\r\nCheck with your administrator for authorization."),
            MessageType::Information, MessageButton::Ok, this);
        return;
    }
    // Emptying a table would keep the start-up pass from writing, and the pass would find rows gone.
    finishStartupWork();
    bool dataChanged = false;
    {
        datatools::EmptyTablesDialog dialog(
            *dm->Database1, [this] { clearFilter(); }, this);
        dialog.exec();
        dataChanged = dialog.dataChanged();
    }
    if (!dataChanged)
        return;
    refresh();
    updateMenuStates();
    updateCalculatedFields(true);
    updateStates();
}

} // namespace kodal::app
