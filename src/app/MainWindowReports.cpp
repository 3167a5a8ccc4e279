// The Reports command: the report explorer over the user's templates.
#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "reports/ReportWindows.h"
#include "reports/explorer/ReportExplorerWindow.h"

#include <QAction>

namespace kodal::app {

void MainWindow::bindReportCommands()
{
    // The explorer component shows the program's own explorer window.
    reports::registerExplorerWindow();
    connect(action(QStringLiteral("mnuReports")), &QAction::triggered, this, [this] {
        if (employees::EmployeeDataModule *dm = m_context.dataModule())
            reports::showReports(*dm, this);
    });
}

} // namespace kodal::app
