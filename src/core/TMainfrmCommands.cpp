// The main window's own commands: the database switch, refresh, clear filter, the view toggles, help and
// the hand-offs to the security layer. Commands whose windows are not built yet do nothing.
#include "core/TMainfrm.h"

#include "core/MainState.h"
#include "core/TdmMaster.h"
#include "platform/security/UsersCS.h"
#include "platform/system/Desktop.h"
#include "platform/system/IniFile.h"
#include "platform/system/Messages.h"
#include "platform/system/ProgramDirs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

namespace kodal::core {

using system::Messages;

QAction *TMainfrm::action(const QString &name) const
{
    // MainMenu1 is the menu bar's action kept in a member, not looked up among the children.
    if (name == QLatin1String("MainMenu1"))
        return m_mainMenu;
    // The first child action of that name, or null when there is none.
    const QList<QAction *> all = findChildren<QAction *>(name);
    return all.isEmpty() ? nullptr : all.first();
}

void TMainfrm::bindCommands()
{
    // Connects the named action's triggered signal to a handler on this window; an action that
    // cannot be found leaves that command unconnected.
    auto on = [this](const char *name, auto handler) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    // The four navigation buttons share one handler, which is told which button fired.
    for (const char *nav : {"tbFirstBtn", "tbPriorBtn", "tbNextBtn", "tbLastBtn"}) {
        QAction *button = action(QLatin1String(nav));
        connect(button, &QAction::triggered, this, [this, button] { SetGridFunctions(button); });
    }
    on("tbRefreshBtn", &TMainfrm::tbRefreshBtnClick);
    on("mnuRefreshData", &TMainfrm::tbRefreshBtnClick);
    on("tbClearFilter", &TMainfrm::tbClearFilterClick);
    on("mnuClearFilter", &TMainfrm::tbClearFilterClick);
    on("tbCloseBtn", &TMainfrm::close);
    on("mnuExit", &TMainfrm::close);
    on("tbHelpBtn", [this] { system::Desktop::showHelp(2030, this); });
    on("mnuHelpContents", [this] { system::Desktop::showHelp(0, this); });
    on("mnuHelpIndex", [this] { system::Desktop::showHelp(0, this); });
    on("mnuMyDatabase", [this] { SetUsersDatabase(QStringLiteral("Kodal")); });
    on("mnuSamples", [this] { SetUsersDatabase(QStringLiteral("KodalSamples")); });
    on("smnuUsersAdministration", &TMainfrm::smnuUsersAdministrationClick);
    on("mnuChangePassword", &TMainfrm::mnuChangePasswordClick);
    on("mnuColumns", &TMainfrm::mnuColumnsClick);
    on("popColumns", &TMainfrm::mnuColumnsClick);
    on("mnuToolbar", [this] { toggleView(action(QStringLiteral("mnuToolbar")), m_tbMainToolBar); });
    on("mnuCurrentEmployee", [this] { toggleView(action(QStringLiteral("mnuCurrentEmployee")), m_bandCurrentEmployee); });
    on("mnuGotoColumn", [this] { toggleView(action(QStringLiteral("mnuGotoColumn")), m_pnlColumnView); });
    on("mnuExplorer", &TMainfrm::mnuExplorerClick);
    // A pop-up item runs its main-menu twin.
    for (QAction *pop : findChildren<QAction *>()) {
        const QString name = pop->objectName();
        // Skips actions without the pop prefix, those carrying submenus, and popColumns, which is
        // wired to mnuColumnsClick above; connecting it here as well would run that handler twice.
        if (!name.startsWith(QLatin1String("pop")) || pop->menu() || name == QLatin1String("popColumns"))
            continue;
        // The twin is found by swapping the prefix: popRefreshData looks for mnuRefreshData, then
        // smnuRefreshData.
        QString twin = name.mid(3);
        QAction *main = action(QStringLiteral("mnu") + twin);
        if (!main)
            main = action(QStringLiteral("smnu") + twin);
        if (main)
            connect(pop, &QAction::triggered, main, &QAction::trigger);
    }
    // Item states are worked out just before each menu opens; each of these three actions must
    // carry a menu.
    for (const char *menu : {"mnuFile", "mnuEdit", "mnuTools"})
        connect(action(QLatin1String(menu))->menu(), &QMenu::aboutToShow, this, &TMainfrm::SetMenuItemStates);
    connect(m_popGridMenu, &QMenu::aboutToShow, this, &TMainfrm::SetMenuItemStates);
}

void TMainfrm::toggleView(QAction *item, QWidget *part)
{
    // The item is a check item: its mark has flipped already.
    part->setVisible(item->isChecked());
    // The current-employee band has a panel that is shown and hidden with it.
    if (part == m_bandCurrentEmployee)
        m_pnlCurrentEmployee->setVisible(item->isChecked());
}

void TMainfrm::mnuExplorerClick()
{
    const bool show = action(QStringLiteral("mnuExplorer"))->isChecked();
    m_pnlMainMenuTree->setVisible(show);
    // Opening the explorer gives it 224 pixels and the rest at least 400; a 1000-pixel window
    // splits into 224 and 776.
    if (show)
        m_splitter->setSizes({224, std::max(400, width() - 224)});
}

void TMainfrm::markDatabaseNodes()
{
    // The marks follow the alias; holding the tree's signals keeps this from running a switch.
    const QString alias = dmMaster ? dmMaster->Database1->aliasName() : QString();
    const QSignalBlocker hold(m_tvExplorer);
    // Each item is checked only when its alias is the one open; with no master data module both
    // end up unchecked.
    for (const auto &[name, wanted] : {std::pair{"mnuMyDatabase", "Kodal"}, std::pair{"mnuSamples", "KodalSamples"}}) {
        QAction *item = action(QLatin1String(name));
        const bool on = alias == QLatin1String(wanted);
        {
            // Blocking the item as well keeps setChecked from signalling whatever listens to it.
            const QSignalBlocker holdItem(item);
            item->setChecked(on);
        }
        if (QTreeWidgetItem *node = explorerNode(item))
            node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

void TMainfrm::SetUsersDatabase(const QString &alias)
{
    // Choosing the database already open only redraws the marks; nothing is closed or reopened.
    if (!dmMaster || dmMaster->Database1->aliasName() == alias) {
        markDatabaseNodes();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The alias in use is kept so the window can return to it if the new one fails.
    const QString previous = dmMaster->Database1->aliasName();
    try {
        dmMaster->Database1->close();
        dmMaster->Database1->setAliasName(alias);
        dmMaster->Database1->open();
        dmMaster->OpenAllDatasets();
    } catch (const data::DatabaseError &e) {
        // The wait cursor is lifted while the message waits for the user and set again afterwards,
        // so the single restore at the end balances it.
        QApplication::restoreOverrideCursor();
        Messages::show(e.message(), system::MessageType::Error, system::MessageButton::Ok, this);
        // Back to the database that was open, so the window never stands on nothing.
        dmMaster->Database1->close();
        dmMaster->Database1->setAliasName(previous);
        // An error while reopening the previous database is not reported a second time.
        try {
            dmMaster->Database1->open();
            dmMaster->OpenAllDatasets();
        } catch (const data::DatabaseError &) {
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs after success and after the fallback alike, so marks, count and menu states follow the
    // alias actually open.
    markDatabaseNodes();
    RecountEmployees();
    QApplication::restoreOverrideCursor();
    SetMenuItemStates();
    SetFormFunctions();
}

void TMainfrm::tbRefreshBtnClick()
{
    if (!dmMaster)
        return;
    try {
        // Closing and reopening the employee query reads its rows again from the database.
        dmMaster->qEmployee->close();
        dmMaster->qEmployee->open();
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(), system::MessageType::Error, system::MessageButton::Ok, this);
    }
    // The count and form states are redone even after an error.
    RecountEmployees();
    SetFormFunctions();
}

void TMainfrm::tbClearFilterClick()
{
    if (!dmMaster)
        return;
    try {
        // Filtering is switched off before the filter text is cleared.
        dmMaster->qEmployee->setFiltered(false);
        dmMaster->qEmployee->setFilter(QString());
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(), system::MessageType::Error, system::MessageButton::Ok, this);
    }
    RecountEmployees();
    SetFormFunctions();
}

void TMainfrm::smnuUsersAdministrationClick()
{
    m_usersCS->showUsersAdministration(this);
}

void TMainfrm::mnuChangePasswordClick()
{
    // The stored login credentials change only when the password change succeeds.
    if (m_usersCS->changePassword(this)) {
        LoginUserName = m_usersCS->currentUserName();
        LoginPassword = m_usersCS->currentPassword();
    }
}

void TMainfrm::SetMainCaption()
{
    // The settings file beside the program is read on each call, so edits to it show the next time
    // the caption is set.
    const system::IniFile ini(system::programPath(QStringLiteral("MyKodal.Ini")));
    QString company = ini.readString(QStringLiteral("Settings"), QStringLiteral("Company")).trimmed();
    QString database = ini.readString(QStringLiteral("Settings"), QStringLiteral("Database")).trimmed();
    // A blank or missing company falls back to "My Company", a blank database to "My Data".
    setWindowTitle(QStringLiteral("Kodal - %1").arg(company.isEmpty() ? QStringLiteral("My Company") : company));
    QAction *myDb = action(QStringLiteral("mnuMyDatabase"));
    myDb->setText(database.isEmpty() ? QStringLiteral("My Data") : database);
    // The explorer node of the My Database item, when there is one, takes the same text.
    if (QTreeWidgetItem *node = explorerNode(myDb))
        node->setText(0, myDb->text());
}

} // namespace kodal::core
