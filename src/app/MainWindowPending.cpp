// The commands whose windows are still to come. Each is routed to openPendingWindow() by name, the one place
// where each window is opened as it is built; until then the command does nothing.
#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "applicants/tracker/ApplicantTracker.h"
#include "benefits/EligibleBenefitsWindow.h"
#include "employees/data/EmployeeDataModule.h"

#include <QAction>

namespace kodal::app {

namespace {

const char *const kPendingWindows[] = {
    "mnuReports",
};

} // namespace

void MainWindow::bindPendingWindows()
{
    for (const char *name : kPendingWindows) {
        const QString command = QLatin1String(name);
        connect(action(command), &QAction::triggered, this, [this, command] { openPendingWindow(command); });
    }
    connect(action(QStringLiteral("mnuApplicants")), &QAction::triggered, this, [this] {
        // Nobody is hired into the samples database.
        if (employees::EmployeeDataModule *dm = m_context.dataModule())
            applicants::showApplicantTracker(*dm->Database1, this,
                                             !action(QStringLiteral("mnuSamples"))->isChecked(), this);
    });
    connect(action(QStringLiteral("mnuBenefitsEligibility")), &QAction::triggered, this, [this] {
        if (employees::EmployeeDataModule *dm = m_context.dataModule()) {
            benefits::EligibleBenefitsWindow window(*dm->Database1, this);
            window.exec();
        }
    });
}

void MainWindow::openPendingWindow(const QString &command)
{
    Q_UNUSED(command);
}

} // namespace kodal::app
