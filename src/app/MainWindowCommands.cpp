// The main window's own commands: the database switch, refresh, clear filter, the view toggles, help and
// the hand-offs to the security layer.
#include "app/MainWindow.h"

#include "ui_CurrentEmployeePanel.h"
#include "ui_MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/EmployeeListPanel.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/HelpContexts.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/ReportErrors.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

namespace kodal::app {

using ui::Messages;

namespace {

// The settings file's company section: the company's name and the name the user gave the own database.
const QString kSettingsSection = QStringLiteral("Settings");
const QString kCompanyKey = QStringLiteral("Company");
const QString kDatabaseKey = QStringLiteral("Database");

// The accelerator letter of a caption, lower-cased; null when it has none.
QChar acceleratorOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) == u'&' && caption.at(i + 1) != u'&')
            return caption.at(i + 1).toLower();
        if (caption.at(i) == u'&')
            ++i;
    }
    return {};
}

// A name the user chose as the caption of a menu item, with the first of its letters that no other item
// of the menus holding it takes as its accelerator (none when all are taken); an ampersand of the name
// stays an ampersand.
QString withFreeAccelerator(const QString &name, const QAction *item)
{
    QString taken;
    for (const QObject *holder : item->associatedObjects()) {
        if (const auto *menu = qobject_cast<const QMenu *>(holder)) {
            for (const QAction *other : menu->actions()) {
                if (other != item)
                    taken += acceleratorOf(other->text());
            }
        }
    }
    QString caption = QString(name).replace(QStringLiteral("&"), QStringLiteral("&&"));
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c.isLetterOrNumber() && !taken.contains(c.toLower()))
            return caption.insert(i, u'&');
    }
    return caption;
}

} // namespace

QAction *MainWindow::action(const QString &name) const
{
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
        connect(button, &QAction::triggered, this, [this, button] { moveCurrent(button); });
    }
    on("tbRefreshBtn", &MainWindow::refresh);
    on("mnuRefreshData", &MainWindow::refresh);
    on("tbClearFilter", &MainWindow::clearFilter);
    on("mnuClearFilter", &MainWindow::clearFilter);
    on("tbCloseBtn", &MainWindow::close);
    on("mnuExit", &MainWindow::close);
    on("tbHelpBtn", [this] { ui::Desktop::showHelp(forms::help::MainWindow, this); });
    on("mnuHelpContents", [this] { ui::Desktop::showHelpContents(this); });
    on("mnuHelpIndex", [this] { ui::Desktop::showHelpIndex(this); });
    on("mnuMyDatabase", [this] { switchDatabase(QStringLiteral("Kodal")); });
    on("mnuSamples", [this] { switchDatabase(QStringLiteral("KodalSamples")); });
    on("smnuUsersAdministration", &MainWindow::showUsersAdministration);
    on("mnuChangePassword", &MainWindow::changePassword);
    on("mnuColumns", [this] { m_ui->pnlEmployeeList->chooseColumns(); });
    on("popColumns", [this] { m_ui->pnlEmployeeList->chooseColumns(); });
    on("mnuToolbar", [this] { toggleView(action(QStringLiteral("mnuToolbar")), m_ui->tbMainToolBar); });
    on("mnuCurrentEmployee",
       [this] { toggleView(action(QStringLiteral("mnuCurrentEmployee")), m_ui->bandCurrentEmployee); });
    on("mnuGotoColumn",
       [this] { toggleView(action(QStringLiteral("mnuGotoColumn")), m_ui->pnlEmployeeList->columnView()); });
    on("mnuExplorer", &MainWindow::toggleExplorer);
    bindRecordCommands();
    bindReportCommands();
    bindBenefitsAndApplicantCommands();
    bindLeaveCommands();
    bindDataToolCommands();
    bindImportCommand();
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
        connect(action(QLatin1String(menu))->menu(), &QMenu::aboutToShow, this,
                &MainWindow::updateMenuStates);
    connect(m_ui->popGridMenu, &QMenu::aboutToShow, this, &MainWindow::updateMenuStates);
}

void MainWindow::toggleView(QAction *item, QWidget *part)
{
    // The item is a check item: its mark has flipped already.
    part->setVisible(item->isChecked());
    if (part == m_ui->bandCurrentEmployee)
        m_pnlCurrentEmployee->setVisible(item->isChecked());
}

void MainWindow::toggleExplorer()
{
    const bool show = action(QStringLiteral("mnuExplorer"))->isChecked();
    m_ui->pnlMainMenuTree->setVisible(show);
    if (show)
        m_ui->Splitter1->setSizes({224, std::max(400, width() - 224)});
}

void MainWindow::markDatabaseNodes()
{
    // The marks follow the alias; holding the tree's signals keeps this from running a switch.
    const employees::EmployeeDataModule *dm = m_context.dataModule();
    const QString alias = dm ? dm->Database1->aliasName() : QString();
    const QSignalBlocker hold(m_ui->tvExplorer);
    for (const auto &[name, wanted] :
         {std::pair{"mnuMyDatabase", "Kodal"}, std::pair{"mnuSamples", "KodalSamples"}}) {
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

void MainWindow::switchDatabase(const QString &alias)
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm || dm->Database1->aliasName() == alias) {
        markDatabaseNodes();
        return;
    }
    {
        ui::WaitCursor wait;
        cancelStartupWork();
        const QString previous = dm->Database1->aliasName();
        const bool switched = widgets::reportErrors(this, [&] {
            dm->Database1->close();
            dm->Database1->setAliasName(alias);
            dm->Database1->open();
            dm->openAllDatasets();
        });
        if (!switched) {
            // Back to the database that was open, so the window never stands on nothing.
            dm->Database1->close();
            dm->Database1->setAliasName(previous);
            widgets::reportErrors(this, [&] {
                dm->Database1->open();
                dm->openAllDatasets();
            });
        }
        markDatabaseNodes();
        recountEmployees();
    }
    updateMenuStates();
    updateStates();
}

void MainWindow::refresh()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    widgets::reportErrors(this, [&] {
        dm->qEmployee->close();
        dm->qEmployee->open();
    });
    recountEmployees();
    updateStates();
}

void MainWindow::clearFilter()
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    widgets::reportErrors(this, [&] {
        dm->qEmployee->setFiltered(false);
        dm->qEmployee->setFilter(QString());
    });
    recountEmployees();
    updateStates();
}

void MainWindow::showUsersAdministration()
{
    m_context.userSecurity().showUsersAdministration(this);
}

void MainWindow::changePassword()
{
    security::UserSecurity &security = m_context.userSecurity();
    if (security.changePassword(this)) {
        m_context.rememberLogin(security.currentUserName(), security.currentPassword());
    } else if (security.passwordAttemptsUsedUp()) {
        // Somebody at this desk guessed the password three times: the session ends, as a refused login
        // ends the program, and the next start asks for a login again.
        close();
        QCoreApplication::quit();
    }
}

void MainWindow::updateCaption()
{
    const system::IniFile ini = m_context.settingsFile();
    QString company = ini.readString(kSettingsSection, kCompanyKey).trimmed();
    QString database = ini.readString(kSettingsSection, kDatabaseKey).trimmed();
    setWindowTitle(
        QStringLiteral("Kodal - %1").arg(company.isEmpty() ? QStringLiteral("My Company") : company));
    QAction *myDb = action(QStringLiteral("mnuMyDatabase"));
    const QString name = database.isEmpty() ? QStringLiteral("My Data") : database;
    myDb->setText(withFreeAccelerator(name, myDb));
    if (QTreeWidgetItem *node = explorerNode(myDb))
        node->setText(0, name);
}

} // namespace kodal::app
