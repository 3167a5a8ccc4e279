// The explorer tree of the main window. Each node carries the menu item whose command it runs, so nodes
// are told apart by identity, never by caption (the user renames the first database node).
#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/MenuStates.h"

#include <QAction>
#include <QTreeWidget>

#include <functional>

namespace kodal::app {

namespace {

constexpr int kActionRole = Qt::UserRole + 1;
constexpr int kGroupRole = Qt::UserRole + 2;

struct NodeSpec
{
    const char *caption;
    const char *action; // the menu item: the node's command, or for a group the menu it stands for
    bool group;
    std::initializer_list<NodeSpec> children;
};

} // namespace

QTreeWidgetItem *MainWindow::explorerNode(const QAction *item) const
{
    for (QTreeWidgetItemIterator it(m_ui->tvExplorer); *it; ++it) {
        if ((*it)->data(0, kActionRole).value<QObject *>() == item)
            return *it;
    }
    return nullptr;
}

void MainWindow::createExplorerNodes()
{
    using N = NodeSpec;
    // clang-format off
    const N root{"My Kodal", nullptr, true, {
        N{"File", "mnuFile", true, {
            N{"Maintenance", nullptr, true, {
                N{"New Employee Wizard", "mnuNewRecord", false, {}},
                N{"Benefits Eligibility", "mnuBenefitsEligibility", false, {}},
                N{"Events", "mnuEvents", true, {
                    N{"Assessments", "mnuAssessments", true, {
                        N{"Compensation", "smnuCompensation", false, {}},
                        N{"Reporting", "smnuReporting", false, {}},
                        N{"Reviews", "smnuReviews", false, {}}}},
                    N{"EEOC Data", "mnuEEOCData", true, {
                        N{"INS and Status", "smnuINS_Status", false, {}},
                        N{"Organization", "smnuOrganization", false, {}}}},
                    N{"Employee Data", "mnuEmployeeData", true, {
                        N{"Contacts", "smnuContacts", false, {}},
                        N{"Personal Info", "smnuPersonalInfo", false, {}}}},
                    N{"Knowledge Base", "mnuKnowledgeBase", true, {
                        N{"Education", "smnuEducation", false, {}},
                        N{"Licenses", "smnuLicenses", false, {}},
                        N{"Training", "smnuTraining", false, {}}}},
                    N{"Leave Tallies", "mnuLeaveTallies", false, {}},
                    N{"Property Assignments", "mnuPropertyAssignments", false, {}}}}}},
            N{"Databases", nullptr, true, {
                N{"My Data", "mnuMyDatabase", false, {}},
                N{"Samples", "mnuSamples", false, {}}}},
            N{"Applicants Tracker", "mnuApplicants", false, {}},
            N{"Forms", "mnuForms", false, {}},
            N{"Reports", "mnuReports", false, {}}}},
        N{"Edit", "mnuEdit", true, {
            N{"Change Password", "mnuChangePassword", false, {}},
            N{"Administrator", "mnuAdministrator", true, {
                N{"Company Setup", "smnuCompanySetup", false, {}},
                N{"Leave Adjustments", "smnuLeaveSettings", false, {}},
                N{"Lists Maintenance", "smnuListsMaintenance", false, {}},
                N{"Reset Leave History", "smnuResetLeave", false, {}},
                N{"Users Administration", "smnuUsersAdministration", false, {}}}}}},
        N{"Tools", "mnuTools", true, {
            N{"Filter Employee Data", "mnuFilterData", false, {}},
            N{"Import", "mnuImport", false, {}},
            N{"Export", "mnuExport", false, {}}}},
        N{"Help", "mnuHelp", true, {
            N{"Contents", "mnuHelpContents", false, {}},
            N{"Index", "mnuHelpIndex", false, {}},
            N{"Vog Website...", "mnuWebPage", false, {}},
            N{"About Kodal", "mnuAbout", false, {}}}}}};
    // clang-format on

    const std::function<void(QTreeWidgetItem *, const NodeSpec &)> add = [&](QTreeWidgetItem *parent,
                                                                             const NodeSpec &entry) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_ui->tvExplorer);
        item->setText(0, QLatin1String(entry.caption));
        if (entry.action)
            item->setData(0, kActionRole,
                          QVariant::fromValue<QObject *>(action(QLatin1String(entry.action))));
        item->setData(0, kGroupRole, entry.group);
        for (const NodeSpec &child : entry.children)
            add(item, child);
    };
    add(nullptr, root);
    for (const char *db : {"mnuMyDatabase", "mnuSamples"}) {
        QTreeWidgetItem *node = explorerNode(action(QLatin1String(db)));
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    m_ui->tvExplorer->expandAll();
    connect(m_ui->tvExplorer, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { runExplorerNode(item); });
    connect(m_ui->tvExplorer, &QTreeWidget::itemChanged, this, &MainWindow::explorerNodeChanged);
}

void MainWindow::runExplorerNode(QTreeWidgetItem *item)
{
    if (!item || item->data(0, kGroupRole).toBool())
        return;
    auto *command = qobject_cast<QAction *>(item->data(0, kActionRole).value<QObject *>());
    if (!command || !m_menuStates->isAvailable(command))
        return;
    if (command == action(QStringLiteral("mnuMyDatabase")) ||
        command == action(QStringLiteral("mnuSamples"))) {
        if (item->checkState(0) != Qt::Checked)
            switchDatabase(command == action(QStringLiteral("mnuSamples")) ? QStringLiteral("KodalSamples")
                                                                           : QStringLiteral("Kodal"));
        return;
    }
    command->trigger();
}

void MainWindow::explorerNodeChanged(QTreeWidgetItem *item, int)
{
    // Ticking a database node's radio mark switches to that database; the marks themselves are set back by
    // markDatabaseNodes, with the tree's signals held, so that following the alias never switches. A click
    // on the tick of the open database clears it in the tree: that switches nothing, and the tick goes back.
    auto *command = qobject_cast<QAction *>(item->data(0, kActionRole).value<QObject *>());
    const bool samples = command == action(QStringLiteral("mnuSamples"));
    if (!samples && command != action(QStringLiteral("mnuMyDatabase")))
        return;
    if (item->checkState(0) == Qt::Checked)
        switchDatabase(samples ? QStringLiteral("KodalSamples") : QStringLiteral("Kodal"));
    markDatabaseNodes();
}

void MainWindow::hideExplorerNodes()
{
    // A node is offered only where its menu item can be reached: the item and every menu above it enabled
    // and visible. Taking a right away closes the tree's way to a window as it closes the menu's.
    for (QTreeWidgetItemIterator it(m_ui->tvExplorer); *it; ++it) {
        if (const auto *command = qobject_cast<QAction *>((*it)->data(0, kActionRole).value<QObject *>()))
            (*it)->setHidden(!m_menuStates->isAvailable(command));
    }
    hideEmptyGroups(m_ui->tvExplorer->invisibleRootItem());
    markDatabaseNodes();
}

bool MainWindow::hideEmptyGroups(QTreeWidgetItem *node)
{
    // A group without a command of its own ("Maintenance", "Databases") goes when nothing under it shows.
    bool anyShown = false;
    for (int i = 0; i < node->childCount(); ++i)
        anyShown = hideEmptyGroups(node->child(i)) || anyShown;
    if (node == m_ui->tvExplorer->invisibleRootItem())
        return anyShown;
    const bool commandless = !node->data(0, kActionRole).value<QObject *>();
    if (commandless && node->data(0, kGroupRole).toBool())
        node->setHidden(!anyShown);
    return !node->isHidden();
}

} // namespace kodal::app
