// The main window's commands on the records (delete, the calculated-fields pass, the leave tallies) and on
// the program's own windows (forms, about).
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/ApplicationContext.h"
#include "app/ProgressWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/CalculatedFields.h"
#include "employees/rules/EmployeeDelete.h"
#include "leave/LeaveRecalculation.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/ReportErrors.h"

#include <QAction>
#include <QFileDialog>

namespace kodal::app {

using ui::Messages;

void MainWindow::bindRecordCommands()
{
    auto on = [this](const char *name, auto handler) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    on("mnuDelete", &MainWindow::deleteEmployee);
    on("mnuUpdateCalculatedFields", [this] { updateCalculatedFields(false); });
    on("mnuForms", &MainWindow::openForms);
    on("mnuAbout", &MainWindow::showAbout);
    on("mnuWebPage", &MainWindow::showAbout);
}

// Returns without asking when there is no data module, the list is closed or it has no rows. Only
// an Ok answer to the confirmation goes on to the delete.
void MainWindow::deleteEmployee()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm || !dm->qEmployee->isActive() || dm->qEmployee->isEmpty())
        return;
    if (Messages::show(QStringLiteral("Record deletions are permanent.\r\nDo you wish to continue?"),
                       ui::MessageType::Confirmation, ui::MessageButton::Ok | ui::MessageButton::Cancel, this,
                       true) != ui::MessageButton::Ok)
        return;
    // deleted stays false when deleteCurrentEmployee throws, because reportErrors shows the error
    // instead. The counts then stay as they were. A negative employee count means a count is still
    // being made, so a fresh recount replaces it. Otherwise the total drops by one, and the
    // filtered count drops only while a filter is on: 50 and 10 become 49 and 9.
    bool deleted = false;
    {
        // The wait cursor lasts only for the delete itself, so it is gone before the count is
        // updated and the states are refreshed.
        ui::WaitCursor wait;
        widgets::reportErrors(this, [&] { deleted = employees::deleteCurrentEmployee(*dm); });
    }
    // The counts follow only a delete that was committed; a count still being made is made anew.
    if (deleted && m_context.employeeCount() < 0)
        recountEmployees();
    else if (deleted)
        m_context.setCounts(m_context.employeeCount() - 1, dm->qEmployee->isFiltered()
                                                               ? m_context.filteredCount() - 1
                                                               : m_context.filteredCount());
    // Runs whether or not anything was deleted, so the menus, buttons and status bar always match
    // the list as it now stands.
    updateMenuStates();
    updateStates();
}

// Returns true only when the pass ran without an error that reportErrors caught. silent suppresses
// the success message. rowIds is passed unchanged as the pass's scope.
bool MainWindow::updateCalculatedFields(bool silent, const std::optional<std::pair<qint64, qint64>> &rowIds)
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return false;
    // Lets any start-up work still running finish first, because it also runs a calculated-fields
    // pass over the same database.
    finishStartupWork();
    employees::CalculatedFieldsResult result;
    bool done = false;
    {
        ui::WaitCursor wait;
        done = widgets::reportErrors(this, [&] {
            employees::CalculatedFieldsScope scope;
            scope.rowIds = rowIds;
            result = employees::updateCalculatedFields(*dm->Database1, scope);
        });
        // The list and the locations show what the pass wrote; a pass that wrote nothing leaves them be.
        if (done && result.employees > 0 && dm->qEmployee->isActive())
            refresh();
        // The locations refresh has its own reportErrors call, so a failure there is shown but
        // leaves done unchanged.
        if (done && result.locationAdded && dm->tLocations->isActive())
            widgets::reportErrors(this, [&] { dm->tLocations->refresh(); });
    }
    // The message is shown after the wait cursor's scope has ended, so it does not appear under a
    // busy cursor.
    if (done && !silent)
        Messages::show(QStringLiteral("\r\nEmployee fields successfully updated."),
                       ui::MessageType::Information, ui::MessageButton::Ok, this);
    return done;
}

void MainWindow::updateLeaveTallies()
{
    widgets::reportErrors(this, [this] { recalculateLeaveTallies(); });
}

void MainWindow::recalculateLeaveTallies()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    ui::WaitCursor wait;
    // The recalculation reports each row it reaches to the progress window, as row out of rows.
    ProgressWindow::run(QStringLiteral("Leave Tallies"), [dm](ProgressWindow &window) {
        leave::recalculateLeaveTallies(*dm, [&window](int row, int rows) { window.advance(row, rows); });
    });
}

void MainWindow::openForms()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setNameFilters({QStringLiteral("Adobe PDF Files (*.pdf)"),
                           QStringLiteral("Word Documents (*.doc)"),
                           QStringLiteral("Text Files (*.txt *.TXT)"), QStringLiteral("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The dialog starts in the Forms folder under the program's path.
    dialog.setDirectory(system::programPath(QStringLiteral("Forms")));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Opens a file only when the dialog was accepted and a file is actually selected.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ui::Desktop::open(dialog.selectedFiles().constFirst(), this);
}

void MainWindow::showAbout()
{
    AboutDialog about(this);
    about.exec();
}

} // namespace kodal::app
