// Menu states: the user's rights first, then the window's own data rules on what the rights leave
// enabled and visible, then the pop-up twins and the menu band's buttons.
#include "app/MenuStates.h"

#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"
#include "platform/widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>

namespace kodal::app {

using security::CommandState;

namespace {

// One row of the rights list: the action's object name, the caption the list shows, and the name
// of the entry it nests under. The top row nests under "Mainfrm", the window itself.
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

// False for a null, closed or empty dataset. A rule on a table that is not open therefore disables
// its command instead of reading from the table.
bool hasRows(const data::Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

} // namespace

// Only references are held, so the window and the context must outlive this object.
MenuStates::MenuStates(MainWindow &window, ApplicationContext &context) : m_window(window), m_context(context)
{
}

// The commands reach the user security in the table's order, which is the order and nesting its
// rights list shows.
void MenuStates::registerCommands()
{
    QList<security::CommandInfo> commands;
    for (const Registered &r : kRegistered)
        commands.append({QLatin1String(r.name), QLatin1String(r.caption), QLatin1String(r.parent)});
    m_context.userSecurity().registerCommands(commands);
}

// With a null `top`, as for the grid's pop-up menu, the menu's own action gets no holder. The walk
// in isAvailable then stops at that action.
void MenuStates::addMenus(const QList<QMenu *> &menus, const QAction *top)
{
    for (const QMenu *menu : menus) {
        if (top)
            m_parentOf.insert(menu->menuAction(), top);
        addMenu(menu);
    }
}

// Goes down through submenus, skipping separators. Each item maps to the action of the menu that
// holds it: smnuCompensation maps to mnuAssessments, which maps to mnuEvents. If an action is met
// twice, the later holder replaces the earlier.
void MenuStates::addMenu(const QMenu *menu)
{
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        m_parentOf.insert(item, menu->menuAction());
        if (item->menu())
            addMenu(item->menu());
    }
}

// Returns whether the rights leave the item enabled. Invisible hides the item and leaves its
// enabled flag as it was. NotRegistered leaves the item untouched, so its state stays with the
// data rules.
bool MenuStates::applyRight(QAction *item)
{
    const CommandState state = m_context.userSecurity().commandState(item->objectName());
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

// Walks up m_parentOf until a lookup yields null. Example: when mnuEvents is disabled because
// there is no current employee, smnuCompensation fails at mnuEvents even if it is enabled itself,
// so popCompensation is disabled too.
bool MenuStates::isAvailable(const QAction *item) const
{
    for (const QAction *a = item; a; a = m_parentOf.value(a)) {
        if (!a->isEnabled() || !a->isVisible())
            return false;
    }
    return true;
}

// With no data module nothing changes. The order matters: the rights come first, the data rules
// then narrow what the rights enabled, and the twins and buttons are read last from the results.
void MenuStates::update()
{
    if (!m_context.dataModule())
        return;
    for (const Registered &r : kRegistered) {
        if (QAction *item = m_window.action(QLatin1String(r.name)))
            applyRight(item);
    }
    applyDataRules();
    for (const auto &[pop, twin] : kTwins)
        m_window.action(QLatin1String(pop))->setEnabled(isAvailable(m_window.action(QLatin1String(twin))));
    syncMenuButtons();
}

// The data module is dereferenced here; update has checked it is there.
void MenuStates::applyDataRules()
{
    const employees::EmployeeDataModule *dm = m_context.dataModule();
    auto action = [this](const char *name) { return m_window.action(QLatin1String(name)); };
    const bool samples = action("mnuSamples")->isChecked();
    // The count comes from the context, while `current` also needs a row in qEmployee.
    const bool employees = m_context.employeeCount() != 0;
    // Commands on the current employee also need one: a filter that lets nobody through leaves none.
    const bool current = employees && hasRows(dm->qEmployee);
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *grid = m_window.employeeGrid();
    // Focus on a child of the grid, such as a cell editor, counts as grid focus. Delete needs the
    // user's own database, grid focus and a current employee.
    const bool gridFocused = focus && grid && (focus == grid || grid->isAncestorOf(focus));
    const std::pair<const char *, bool> rules[] = {
        {"mnuBenefitsEligibility", employees && hasRows(dm->tBenefits)},
        {"mnuEvents", current},
        {"mnuPropertyAssignments", current && hasRows(dm->tProperty)},
        {"mnuDelete", action("mnuMyDatabase")->isChecked() && gridFocused && current},
        {"mnuReports", employees},
        {"mnuChangePassword", !samples},
        {"mnuFilterData", employees},
        {"mnuImport", !samples},
        {"mnuExport", employees},
    };
    // A rule applies only where the rights say EnabledVisible, so it never enables a command the
    // rights disabled or hid.
    for (const auto &[name, enabled] : rules) {
        QAction *item = action(name);
        if (m_context.userSecurity().commandState(item->objectName()) == CommandState::EnabledVisible)
            item->setEnabled(enabled);
    }
    // These actions are not in kRegistered, so they are set without consulting the rights.
    action("smnuUsersAdministration")->setEnabled(!samples);
    // The menu item follows the band's button. popClearFilter then follows this item through
    // kTwins, which is why the twins are set after the data rules.
    action("mnuClearFilter")->setEnabled(action("tbClearFilter")->isEnabled());
    action("mnuEmptyTables")->setEnabled(!samples);
    action("mnuUpdateCalculatedFields")->setEnabled(employees);
    action("mnuRefreshData")->setEnabled(employees);
    action("smnuTraining")->setEnabled(hasRows(dm->tTraining));
}

// Only these three buttons are synced. A button not found by the name createMenuBand gave it is
// skipped.
void MenuStates::syncMenuButtons()
{
    // The menu band's buttons show the top menus; the menu band itself is "Main Menu".
    for (const auto &[button, menu] :
         {std::pair{"tbFile", "mnuFile"}, std::pair{"tbEdit", "mnuEdit"}, std::pair{"tbTools", "mnuTools"}}) {
        const QAction *item = m_window.action(QLatin1String(menu));
        if (auto *b = m_window.findChild<QWidget *>(QLatin1String(button))) {
            b->setEnabled(item->isEnabled());
            b->setVisible(item->isVisible());
        }
    }
    const QAction *mainMenu = m_window.action(QStringLiteral("MainMenu1"));
    auto *band = m_window.findChild<QToolBar *>(QStringLiteral("tbMainMenu"));
    band->setEnabled(mainMenu->isEnabled());
    // The band is only hidden here; nothing in this method shows it again.
    if (!mainMenu->isVisible())
        band->hide();
}

} // namespace kodal::app
