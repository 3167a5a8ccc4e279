// The main window's own commands: the database switch, refresh, clear filter, the view toggles, help and
// the hand-offs to the security layer. Commands whose windows are not built yet do nothing.
#include "app/MainWindow.h"

#include "app/MainState.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/security/UserSecurity.h"
#include "platform/ui/Desktop.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/system/ProgramDirs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

namespace kodal::app {

using employees::EmployeeDataModule;

using ui::Messages;

QAction *MainWindow::action(const QString &name) const
{
    if (name == QLatin1String("MainMenu1"))
        return m_mainMenu;
    const QList<QAction *> all = findChildren<QAction *>(name);
    return all.isEmpty() ? nullptr : all.first();
}

void MainWindow::bindCommands()
{
    auto on = [this](const char *name, auto handler) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    for (const char *nav : {"tbFirstBtn", "tbPriorBtn", "tbNextBtn", "tbLastBtn"}) {
        QAction *button = action(QLatin1String(nav));
        connect(button, &QAction::triggered, this, [this, button] { SetGridFunctions(button); });
    }
    on("tbRefreshBtn", &MainWindow::tbRefreshBtnClick);
    on("mnuRefreshData", &MainWindow::tbRefreshBtnClick);
    on("tbClearFilter", &MainWindow::tbClearFilterClick);
    on("mnuClearFilter", &MainWindow::tbClearFilterClick);
    on("tbCloseBtn", &MainWindow::close);
    on("mnuExit", &MainWindow::close);
    on("tbHelpBtn", [this] { ui::Desktop::showHelp(2030, this); });
    on("mnuHelpContents", [this] { ui::Desktop::showHelp(0, this); });
    on("mnuHelpIndex", [this] { ui::Desktop::showHelp(0, this); });
    on("mnuMyDatabase", [this] { SetUsersDatabase(QStringLiteral("Kodal")); });
    on("mnuSamples", [this] { SetUsersDatabase(QStringLiteral("KodalSamples")); });
    on("smnuUsersAdministration", &MainWindow::smnuUsersAdministrationClick);
    on("mnuChangePassword", &MainWindow::mnuChangePasswordClick);
    on("mnuColumns", &MainWindow::mnuColumnsClick);
    on("popColumns", &MainWindow::mnuColumnsClick);
    on("mnuToolbar", [this] { toggleView(action(QStringLiteral("mnuToolbar")), m_tbMainToolBar); });
    on("mnuCurrentEmployee", [this] { toggleView(action(QStringLiteral("mnuCurrentEmployee")), m_bandCurrentEmployee); });
    on("mnuGotoColumn", [this] { toggleView(action(QStringLiteral("mnuGotoColumn")), m_pnlColumnView); });
    on("mnuExplorer", &MainWindow::mnuExplorerClick);
    // A pop-up item runs its main-menu twin.
    for (QAction *pop : findChildren<QAction *>()) {
        const QString name = pop->objectName();
        if (!name.startsWith(QLatin1String("pop")) || pop->menu() || name == QLatin1String("popColumns"))
            continue;
        QString twin = name.mid(3);
        QAction *main = action(QStringLiteral("mnu") + twin);
        if (!main)
            main = action(QStringLiteral("smnu") + twin);
        if (main)
            connect(pop, &QAction::triggered, main, &QAction::trigger);
    }
    for (const char *menu : {"mnuFile", "mnuEdit", "mnuTools"})
        connect(action(QLatin1String(menu))->menu(), &QMenu::aboutToShow, this, &MainWindow::SetMenuItemStates);
    connect(m_popGridMenu, &QMenu::aboutToShow, this, &MainWindow::SetMenuItemStates);
}

void MainWindow::toggleView(QAction *item, QWidget *part)
{
    // The item is a check item: its mark has flipped already.
    part->setVisible(item->isChecked());
    if (part == m_bandCurrentEmployee)
        m_pnlCurrentEmployee->setVisible(item->isChecked());
}

void MainWindow::mnuExplorerClick()
{
    const bool show = action(QStringLiteral("mnuExplorer"))->isChecked();
    m_pnlMainMenuTree->setVisible(show);
    if (show)
        m_splitter->setSizes({224, std::max(400, width() - 224)});
}

void MainWindow::markDatabaseNodes()
{
    // The marks follow the alias; holding the tree's signals keeps this from running a switch.
    const QString alias = dmMaster ? dmMaster->Database1->aliasName() : QString();
    const QSignalBlocker hold(m_tvExplorer);
    for (const auto &[name, wanted] : {std::pair{"mnuMyDatabase", "Kodal"}, std::pair{"mnuSamples", "KodalSamples"}}) {
        QAction *item = action(QLatin1String(name));
        const bool on = alias == QLatin1String(wanted);
        {
            const QSignalBlocker holdItem(item);
            item->setChecked(on);
        }
        if (QTreeWidgetItem *node = explorerNode(item))
            node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

void MainWindow::SetUsersDatabase(const QString &alias)
{
    if (!dmMaster || dmMaster->Database1->aliasName() == alias) {
        markDatabaseNodes();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString previous = dmMaster->Database1->aliasName();
    try {
        dmMaster->Database1->close();
        dmMaster->Database1->setAliasName(alias);
        dmMaster->Database1->open();
        dmMaster->OpenAllDatasets();
    } catch (const data::DatabaseError &e) {
        QApplication::restoreOverrideCursor();
        Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
        // Back to the database that was open, so the window never stands on nothing.
        dmMaster->Database1->close();
        dmMaster->Database1->setAliasName(previous);
        try {
            dmMaster->Database1->open();
            dmMaster->OpenAllDatasets();
        } catch (const data::DatabaseError &) {
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    markDatabaseNodes();
    RecountEmployees();
    QApplication::restoreOverrideCursor();
    SetMenuItemStates();
    SetFormFunctions();
}

void MainWindow::tbRefreshBtnClick()
{
    if (!dmMaster)
        return;
    try {
        dmMaster->qEmployee->close();
        dmMaster->qEmployee->open();
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    RecountEmployees();
    SetFormFunctions();
}

void MainWindow::tbClearFilterClick()
{
    if (!dmMaster)
        return;
    try {
        dmMaster->qEmployee->setFiltered(false);
        dmMaster->qEmployee->setFilter(QString());
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    RecountEmployees();
    SetFormFunctions();
}

void MainWindow::smnuUsersAdministrationClick()
{
    m_usersCS->showUsersAdministration(this);
}

void MainWindow::mnuChangePasswordClick()
{
    if (m_usersCS->changePassword(this)) {
        LoginUserName = m_usersCS->currentUserName();
        LoginPassword = m_usersCS->currentPassword();
    }
}

void MainWindow::SetMainCaption()
{
    const system::IniFile ini(system::programPath(QStringLiteral("MyKodal.Ini")));
    QString company = ini.readString(QStringLiteral("Settings"), QStringLiteral("Company")).trimmed();
    QString database = ini.readString(QStringLiteral("Settings"), QStringLiteral("Database")).trimmed();
    setWindowTitle(QStringLiteral("Kodal - %1").arg(company.isEmpty() ? QStringLiteral("My Company") : company));
    QAction *myDb = action(QStringLiteral("mnuMyDatabase"));
    myDb->setText(database.isEmpty() ? QStringLiteral("My Data") : database);
    if (QTreeWidgetItem *node = explorerNode(myDb))
        node->setText(0, myDb->text());
}

} // namespace kodal::app
