// The leave commands of Edit > Administrator: the leave settings (also the employee editor's Adjust button)
// and the year-end reset of the leave history.
#include "app/MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/ProgressWindow.h"
#include "leave/LeaveReset.h"
#include "leave/LeaveSettingsWindow.h"
#include "leave/ResetLeaveWindow.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QApplication>

#include <memory>

namespace kodal::app {

namespace {

// A window opened from the employee editor's Adjust button stands over the editor, not behind it.
QWidget *ownerOf(QWidget *mainWindow)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : mainWindow;
}

} // namespace

void MainWindow::bindLeaveCommands()
{
    connect(action(QStringLiteral("smnuLeaveSettings")), &QAction::triggered, this,
            &MainWindow::openLeaveSettings);
    connect(action(QStringLiteral("smnuResetLeave")), &QAction::triggered, this, &MainWindow::openResetLeave);
}

void MainWindow::openLeaveSettings()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    std::unique_ptr<leave::LeaveSettingsWindow> window;
    {
        ui::WaitCursor wait;
        window = std::make_unique<leave::LeaveSettingsWindow>(
            *dm, [this] { recalculateLeaveTallies(); }, ownerOf(this));
    }
    window->exec();
    window.reset();
    updateStates();
}

void MainWindow::openResetLeave()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    // The reset walks every employee: it runs under the progress window, its bar moving block by block.
    leave::ResetLeaveWindow window(
        *dm,
        [dm](const QStringList &types) {
            ProgressWindow::run(QStringLiteral("Reset Leave History"), [&](ProgressWindow &progress) {
                leave::resetLeaveHistory(*dm, types,
                                         [&progress](int row, int rows) { progress.advance(row, rows); });
            });
        },
        ownerOf(this));
    window.exec();
    updateStates();
}

} // namespace kodal::app
