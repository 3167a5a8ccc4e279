// The command that adds employees: the New Employee Wizard, also run by the applicant tracker's hire. No
// employee is added to the samples database: the user is offered the own database instead.
#include "app/MainWindow.h"

#include "app/ApplicationContext.h"
#include "employees/data/EmployeeDataModule.h"
#include "employees/wizard/NewEmployeeWizard.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <QAction>

namespace kodal::app {

using ui::MessageButton;
using ui::Messages;

namespace {

const QString kSamplesAlias = QStringLiteral("KodalSamples");
const QString kUserAlias = QStringLiteral("Kodal");

} // namespace

void MainWindow::bindWizardCommands()
{
    connect(action(QStringLiteral("mnuNewRecord")), &QAction::triggered, this,
            [this] { addEmployee(m_context.hireInProgress() ? m_hireFrom : nullptr); });
}

void MainWindow::addEmployee(applicants::ApplicantDataModule *hireFrom)
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    if (dm->Database1->aliasName() == kSamplesAlias) {
        const QString mine = action(QStringLiteral("mnuMyDatabase"))->iconText();
        if (Messages::show(
                QStringLiteral("Record additions are not allowed in the SAMPLES database.\r\n\r\n"
                               "Would you like to close the SAMPLES database and open\r\n%1 instead?")
                    .arg(mine),
                ui::MessageType::Information, MessageButton::Ok | MessageButton::Cancel,
                this) != MessageButton::Ok)
            return;
        switchDatabase(kUserAlias);
        // A switch that failed has said why; the samples stay closed to additions.
        if (dm->Database1->aliasName() != kUserAlias)
            return;
        // The applicant being hired was one of the samples, whose tables the switch has closed: the
        // user's own database gets a plain new employee, and the hire is not counted as done.
        hireFrom = nullptr;
    }
    QString added;
    {
        employees::NewEmployeeWizard wizard(*dm, this, hireFrom, this);
        wizard.exec();
        if (wizard.isHireCompleted())
            m_context.setHireInProgress(false);
        added = wizard.savedSsn();
    }
    // The list shows the new employees, counted again under the user's restriction and filter, with the
    // one added last as the current employee (unless the filter leaves it out).
    refresh();
    if (!added.isEmpty())
        widgets::reportErrors(this, [&] { dm->qEmployee->locate(QStringLiteral("SSN"), {added}); });
    updateMenuStates();
}

bool MainWindow::hireApplicant(applicants::ApplicantDataModule &applicants)
{
    m_hireFrom = &applicants;
    m_context.setHireInProgress(true);
    action(QStringLiteral("mnuNewRecord"))->trigger();
    m_hireFrom = nullptr;
    // The wizard clears the mark only once the hired employee is saved.
    const bool hired = !m_context.hireInProgress();
    m_context.setHireInProgress(false);
    return hired;
}

} // namespace kodal::app
