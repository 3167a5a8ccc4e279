// The commands that open the benefits eligibility window and the applicant tracker.
#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "applicants/tracker/ApplicantTracker.h"
#include "benefits/EligibleBenefitsWindow.h"
#include "employees/data/EmployeeDataModule.h"

#include <QAction>

namespace kodal::app {

void MainWindow::bindBenefitsAndApplicantCommands()
{
    connect(action(QStringLiteral("mnuApplicants")), &QAction::triggered, this, [this] {
        // Nobody is hired into the samples database.
        if (employees::EmployeeDataModule *dm = m_context.dataModule())
            applicants::showApplicantTracker(*dm->Database1, this,
                                             !action(QStringLiteral("mnuSamples"))->isChecked(), this);
    });
    connect(action(QStringLiteral("mnuBenefitsEligibility")), &QAction::triggered, this, [this] {
        if (employees::EmployeeDataModule *dm = m_context.dataModule()) {
            benefits::EligibleBenefitsWindow window(*dm->Database1, this, this);
            window.exec();
        }
    });
}

} // namespace kodal::app
