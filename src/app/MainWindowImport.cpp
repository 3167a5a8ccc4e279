// The main window's side of the import: the wizard with the employee hooks, then, when rows were written,
// their detail rows, the calculated fields, the filter off and the list read again.
#include "app/MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/ProgressWindow.h"
#include "datatools/import/DetailCompletion.h"
#include "datatools/import/EmployeeImportHooks.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/import/ImportWizard.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QAction>

namespace kodal::app {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

void MainWindow::bindImportCommand()
{
    connect(action(QStringLiteral("mnuImport")), &QAction::triggered, this, &MainWindow::importEmployees);
}

void MainWindow::importEmployees()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    // The import's transaction would keep the start-up pass from writing.
    finishStartupWork();
    datatools::EmployeeImportHooks hooks(this);
    std::pair<qint64, qint64> written;
    {
        import::ImportWizard wizard(*dm->Database1, hooks, datatools::EmployeeImportHooks::target(),
                                    system::programPath(QStringLiteral("DBImport.Ini")), this);
        wizard.exec();
        written = {wizard.summary().firstRowId, wizard.summary().lastRowId};
    }
    if (!hooks.dataChanged())
        return;
    hooks.clearDataChanged();
    Messages::note(QStringLiteral("Kodal will now update the detail tables."), this);
    completeDetailTables();
    // The pass looks at the imported employees only: its time follows the file. (The import wrote their
    // calculated fields with the rows, so a killed import leaves none of them to this pass.)
    updateCalculatedFields(true, written);
    clearFilter();
    refresh();
    updateMenuStates();
    updateStates();
}

// Both jobs run whatever the first met; the employees the database refused rows are named in one note at
// the end. They complete every employee without rows, so an import killed before its completion is made up
// for by the next one.
void MainWindow::completeDetailTables()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    const QDateTime now = system::Clock::now();
    QList<datatools::SkippedEmployee> skipped;
    const std::pair<datatools::DetailTable, QString> jobs[] = {
        {datatools::DetailTable::Organization, QStringLiteral("Organization")},
        {datatools::DetailTable::Wages, QStringLiteral("Wages")}};
    for (const auto &job : jobs) {
        // Named copies: the clang we build with refuses to capture the names of a structured binding.
        const datatools::DetailTable table = job.first;
        const QString &name = job.second;
        widgets::reportErrors(this, [&] {
            ProgressWindow::run(QStringLiteral("Update %1 Table").arg(name), [&](ProgressWindow &window) {
                skipped +=
                    datatools::completeDetailRows(*dm->Database1, table, now, [&window](int done, int total) {
                        window.advance(done, total);
                    }).skipped;
            });
        });
    }
    if (const QString note = datatools::skippedEmployeesNote(skipped); !note.isEmpty())
        Messages::show(note, MessageType::Warning, MessageButton::Ok, this);
}

} // namespace kodal::app
