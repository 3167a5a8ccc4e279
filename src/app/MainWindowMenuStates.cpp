// Menu states: the user's rights first, then the window's own data rules on what the rights leave
// enabled and visible, then the pop-up twins and the explorer nodes.
#include "app/MainWindow.h"

#include "app/MainState.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>

#include "platform/widgets/DataGrid.h"

namespace kodal::app {

using employees::EmployeeDataModule;

using security::CommandState;

namespace {

struct Registered
{
    const char *name;
    const char *caption;
    const char *parent; // the component that holds it in the rights list
};

// The commands whose rights the user administration sets, in the order its rights list shows them, each
// with the component that holds it, so the list shows them as the menus nest.
const Registered kRegistered[] = {
    {"MainMenu1", "Main Menu", "Mainfrm"},
    {"mnuFile", "File", "MainMenu1"},
    {"mnuEdit", "Edit", "MainMenu1"},
    {"mnuTools", "Tools", "MainMenu1"},
    {"mnuNewRecord", "New Employee Wizard", "mnuFile"},
    {"mnuBenefitsEligibility", "Benefits Eligibility", "mnuFile"},
    {"mnuEvents", "Events", "mnuFile"},
    {"mnuDelete", "Delete Selected Record", "mnuFile"},
    {"mnuApplicants", "Applicants Tracker", "mnuFile"},
    {"mnuReports", "Reports", "mnuFile"},
    {"mnuChangePassword", "Change Password", "mnuEdit"},
    {"mnuAdministrator", "Administrator", "mnuEdit"},
    {"mnuFilterData", "Filter Employee Data", "mnuTools"},
    {"mnuImport", "Import", "mnuTools"},
    {"mnuExport", "Export", "mnuTools"},
    {"mnuAssessments", "Assessments", "mnuEvents"},
    {"mnuEEOCData", "EEOC Data", "mnuEvents"},
    {"mnuEmployeeData", "Employee Data", "mnuEvents"},
    {"mnuKnowledgeBase", "Knowledge Base", "mnuEvents"},
    {"mnuLeaveTallies", "Leave Tallies", "mnuEvents"},
    {"mnuPropertyAssignments", "Property Assignments", "mnuEvents"},
    {"smnuCompensation", "Compensation", "mnuAssessments"},
    {"smnuReporting", "Reporting", "mnuAssessments"},
    {"smnuReviews", "Reviews", "mnuAssessments"},
};

// Pop-up items and the main-menu items they stand for.
const std::pair<const char *, const char *> kTwins[] = {
    {"popDelete", "mnuDelete"},
    {"popFilterData", "mnuFilterData"},
    {"popClearFilter", "mnuClearFilter"},
    {"popAssessments", "mnuAssessments"},
    {"popCompensation", "smnuCompensation"},
    {"popReporting", "smnuReporting"},
    {"popReviews", "smnuReviews"},
    {"popEEOCData", "mnuEEOCData"},
    {"popINS_Status", "smnuINS_Status"},
    {"popOrganization", "smnuOrganization"},
    {"popEmployeeData", "mnuEmployeeData"},
    {"popContacts", "smnuContacts"},
    {"popPersonalInfo", "smnuPersonalInfo"},
    {"popKnowledgeBase", "mnuKnowledgeBase"},
    {"popEducation", "smnuEducation"},
    {"popLicenses", "smnuLicenses"},
    {"popTraining", "smnuTraining"},
    {"popLeaveTallies", "mnuLeaveTallies"},
    {"popPropertyAssignments", "mnuPropertyAssignments"},
};

bool hasRows(const data::Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

} // namespace

void MainWindow::registerCommands()
{
    QList<security::CommandInfo> commands;
    for (const Registered &r : kRegistered)
        commands.append({QLatin1String(r.name), QLatin1String(r.caption), QLatin1String(r.parent)});
    m_usersCS->registerCommands(commands);
}

bool MainWindow::applyRight(QAction *item)
{
    const CommandState state = m_usersCS->commandState(item->objectName());
    switch (state) {
    case CommandState::EnabledVisible:
        item->setVisible(true);
        item->setEnabled(true);
        return true;
    case CommandState::Disabled:
        item->setVisible(true);
        item->setEnabled(false);
        return false;
    case CommandState::Invisible:
        item->setVisible(false);
        return false;
    case CommandState::NotRegistered:
        return true;
    }
    return true;
}

bool MainWindow::isAvailable(const QAction *item) const
{
    // An item can be reached only when it and every menu above it are enabled and visible.
    for (const QAction *a = item; a; a = m_parentOf.value(a)) {
        if (!a->isEnabled() || !a->isVisible())
            return false;
    }
    return true;
}

void MainWindow::SetMenuItemStates()
{
    if (!dmMaster)
        return;
    for (const Registered &r : kRegistered) {
        if (QAction *item = action(QLatin1String(r.name)))
            applyRight(item);
    }
    const bool samples = action(QStringLiteral("mnuSamples"))->isChecked();
    const bool employees = EmployeeCount != 0;
    // Commands on the current employee also need one: a filter that lets nobody through leaves none.
    const bool current = employees && hasRows(dmMaster->qEmployee);
    const QWidget *focus = QApplication::focusWidget();
    const bool gridFocused = focus && m_grid && (focus == m_grid || m_grid->isAncestorOf(focus));
    const std::pair<const char *, bool> rules[] = {
        {"mnuBenefitsEligibility", employees && hasRows(dmMaster->tBenefits)},
        {"mnuEvents", current},
        {"mnuPropertyAssignments", current && hasRows(dmMaster->tProperty)},
        {"mnuDelete", action(QStringLiteral("mnuMyDatabase"))->isChecked() && gridFocused && current},
        {"mnuReports", employees},
        {"mnuChangePassword", !samples},
        {"mnuFilterData", employees},
        {"mnuImport", !samples},
        {"mnuExport", employees},
    };
    for (const auto &[name, enabled] : rules) {
        QAction *item = action(QLatin1String(name));
        if (m_usersCS->commandState(item->objectName()) == CommandState::EnabledVisible)
            item->setEnabled(enabled);
    }
    action(QStringLiteral("smnuUsersAdministration"))->setEnabled(!samples);
    action(QStringLiteral("mnuClearFilter"))->setEnabled(action(QStringLiteral("tbClearFilter"))->isEnabled());
    action(QStringLiteral("mnuEmptyTables"))->setEnabled(!samples);
    action(QStringLiteral("mnuUpdateCalculatedFields"))->setEnabled(employees);
    action(QStringLiteral("mnuRefreshData"))->setEnabled(employees);
    action(QStringLiteral("smnuTraining"))->setEnabled(hasRows(dmMaster->tTraining));
    for (const auto &[pop, twin] : kTwins)
        action(QLatin1String(pop))->setEnabled(isAvailable(action(QLatin1String(twin))));
    syncMenuButtons();
    hideExplorerNodes();
}

void MainWindow::syncMenuButtons()
{
    // The menu band's buttons show the top menus; the menu band itself is "Main Menu".
    for (const auto &[button, menu] : {std::pair{"tbFile", "mnuFile"}, std::pair{"tbEdit", "mnuEdit"},
                                       std::pair{"tbTools", "mnuTools"}}) {
        const QAction *item = action(QLatin1String(menu));
        if (auto *b = findChild<QWidget *>(QLatin1String(button))) {
            b->setEnabled(item->isEnabled());
            b->setVisible(item->isVisible());
        }
    }
    const QAction *mainMenu = action(QStringLiteral("MainMenu1"));
    m_tbMainMenu->setEnabled(mainMenu->isEnabled());
    if (!mainMenu->isVisible())
        m_tbMainMenu->hide();
}

} // namespace kodal::app
