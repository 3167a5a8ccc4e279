// The main window's life: login, creation, show, activation and close.
#include "app/MainWindow.h"

#include "ui_CurrentEmployeePanel.h"
#include "ui_MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/EmployeeListPanel.h"
#include "app/MenuStates.h"
#include "app/StartupWork.h"
#include "app/WelcomeDialog.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/FilterParser.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"

#include <QCloseEvent>
#include <QDir>
#include <QLocale>

#include <functional>

namespace kodal::app {

using system::IniFile;
using ui::Messages;

namespace {

// The settings file's section and key of the welcome prompt's "don't show again".
const QString kLoginHelpSection = QStringLiteral("TLoginHelp");
const QString kLoginHelpChecked = QStringLiteral("LoginMsgChecked");
// The section of the filter kept between runs.
const QString kFilterSection = QStringLiteral("TFilterSettings");
const QString kFilterKey = QStringLiteral("Filter");
const QString kFilteredCountKey = QStringLiteral("FilteredCount");
// The program directory's folder for private files, made at start-up.
const QString kPrivateFolder = QStringLiteral("PRIV");

// Runs `then` once, after the watched widget has painted for the first time.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> then) : QObject(watched), m_then(std::move(then))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_then();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

MainWindow::MainWindow(ApplicationContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_ui(std::make_unique<Ui::MainWindow>()),
      m_employeeUi(std::make_unique<Ui::CurrentEmployeePanel>()),
      m_menuStates(std::make_unique<MenuStates>(*this, context))
{
    setupForm();
    m_menuStates->registerCommands();
    bindCommands();
    bindEditorCommands();
    bindWizardCommands();
    bindCompanyCommands();
    m_context.setMainWindow(this);
    m_context.setCommands(this);
}

MainWindow::~MainWindow()
{
    cancelStartupWork();
    // The data module may close after the window (with a context the window owns): its signals must no
    // longer reach a window half gone.
    if (employees::EmployeeDataModule *dm = m_context.dataModule())
        dm->qsEmployee->disconnect(this);
    if (m_context.commands() == this)
        m_context.setCommands(nullptr);
    if (m_shown && !m_stateSaved)
        saveSettings();
}

security::UserSecurity *MainWindow::userSecurity() const
{
    return &m_context.userSecurity();
}

EmployeeListPanel *MainWindow::employeeList() const
{
    return m_ui->pnlEmployeeList;
}

widgets::DataGrid *MainWindow::employeeGrid() const
{
    return m_ui->pnlEmployeeList->grid();
}

// ---- login ----------------------------------------------------------------------------------------------

bool MainWindow::logIn()
{
    // This login shows the welcome prompt (until it is ticked off) and the login dialog; once it succeeds,
    // the remembered login answers every later one without a dialog.
    security::UserSecurity *security = &m_context.userSecurity();
    security->removeLoginHandler(m_reloginHandler);
    m_reloginHandler = 0;
    connect(security, &security::UserSecurity::aboutToLogIn, this, &MainWindow::showWelcomeOnce,
            Qt::SingleShotConnection);
    connect(security, &security::UserSecurity::loginFinished, this, &MainWindow::rememberLogin,
            Qt::SingleShotConnection);
    return security->login(this);
}

void MainWindow::showWelcomeOnce()
{
    const IniFile ini = m_context.settingsFile();
    if (!ini.readBool(kLoginHelpSection, kLoginHelpChecked, false)) {
        WelcomeDialog prompt(this);
        prompt.exec();
        // Written once the user is logged in: a refused login leaves every settings file as it was.
        m_promptChecked = prompt.dontShowAgain();
    }
}

void MainWindow::rememberLogin(bool loggedIn)
{
    if (!loggedIn)
        return;
    security::UserSecurity &security = m_context.userSecurity();
    m_context.rememberLogin(security.currentUserName(), security.currentPassword());
    // Later logins of the session (the security layer's silent re-login) answer with the remembered user.
    m_reloginHandler = security.addLoginHandler([this] {
        return std::optional(security::LoginAnswer{m_context.loginUserName(), m_context.loginPassword()});
    });
    if (m_promptChecked) {
        IniFile ini = m_context.settingsFile();
        ini.writeBool(kLoginHelpSection, kLoginHelpChecked, *m_promptChecked);
        ini.save();
    }
}

// ---- creation -------------------------------------------------------------------------------------------

bool MainWindow::initialize()
{
    m_context.setLoading(true);
    QDir().mkpath(system::programPath(kPrivateFolder));
    employees::EmployeeDataModule *module = nullptr;
    if (!widgets::reportErrors(nullptr, [&] { module = m_context.createDataModule(); }))
        return false;
    if (!module->claimSecurityTable())
        return false;
    applyRestriction();
    restoreBandOrder();
    return true;
}

void MainWindow::applyRestriction()
{
    // The restriction is a filter text in the program's one grammar; it is parsed, never pasted, so a
    // department named with an apostrophe works. A restriction that cannot be read, or does not parse, hides
    // every employee: failing open would show this user the very records it keeps from them.
    data::Query &q = *m_context.dataModule()->qEmployee;
    q.close();
    QString why;
    const std::optional<QString> stored = m_context.userSecurity().additionalInfo(&why);
    if (stored && stored->trimmed().isEmpty()) {
        q.setSqlLine(2, QStringLiteral(" "));
        return;
    }
    if (stored) {
        const data::TableDef *employee = data::SchemaCatalog::instance().table(u"Employee");
        data::FieldResolver resolver = [employee](const QString &name) -> std::optional<data::FilterField> {
            if (const data::ColumnDef *c = employee->column(name))
                return data::FilterField{c->name, c->type};
            return std::nullopt;
        };
        data::FilterOptions options;
        options.paramPrefix = QStringLiteral("rst");
        try {
            const data::FilterSql sql = data::FilterParser::toSql(stored->trimmed(), resolver, options);
            q.setSqlLine(2, QStringLiteral("Where ") + sql.condition);
            for (const auto &[placeholder, value] : sql.bindings)
                q.setParamValue(placeholder.mid(1), value);
            return;
        } catch (const data::FilterError &e) {
            why = e.message();
        }
    }
    q.setSqlLine(2, QStringLiteral("Where 1=0"));
    Messages::show(QStringLiteral("The record restriction of this user cannot be read, so no employees "
                                  "are listed.\r\n") +
                       why,
                   ui::MessageType::Error, ui::MessageButton::Ok);
}

// ---- show, activation and close -------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        openEmployeeList();
        // The window opens with the focus shown in the employee list, the control the user works in.
        widgets::FormNavigator::showFocusFromTheStart(this);
        employeeGrid()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onActivated();
}

void MainWindow::onActivated()
{
    m_context.setLoading(false);
    updateMenuStates();
}

void MainWindow::openEmployeeList()
{
    IniFile ini = m_context.settingsFile();
    employees::EmployeeDataModule *dm = m_context.dataModule();
    m_employeeUi->DateLbl->setText(
        QStringLiteral("Today is ") +
        QLocale(QLocale::English).toString(system::Clock::today(), QStringLiteral("dddd - MMMM d, yyyy")));
    m_pnlCurrentEmployee->setVisible(action(QStringLiteral("mnuCurrentEmployee"))->isChecked());
    m_ui->tbMainToolBar->setVisible(action(QStringLiteral("mnuToolbar"))->isChecked());
    widgets::reportErrors(this, [&] {
        if (action(QStringLiteral("mnuSamples"))->isChecked()) {
            dm->Database1->close();
            dm->Database1->setAliasName(QStringLiteral("KodalSamples"));
            dm->Database1->open();
        }
        dm->openAllDatasets();
        updateCaption();
        restoreFilter(ini);
    });
    // Counting every employee and the calculated-fields pass run off the user-interface thread once the
    // list is on the screen, which needs only its first rows; until then the list counts as not empty
    // (employee count -1).
    m_context.setCounts(-1, -1);
    const data::Query *q = dm ? dm->qEmployee : nullptr;
    if (q && q->isActive() && !q->isEmpty())
        new AfterFirstPaint(employeeGrid()->viewport(), [this] { startStartupWork(); });
    else
        startStartupWork();
    m_ui->pnlEmployeeList->open();
    // The current-employee box moves the list to the employee typed or picked, and names the current one.
    widgets::FormBinder(*dm).bind(*m_pnlCurrentEmployee);
    connectList();
    m_ui->pnlEmployeeList->fillGoToColumn();
    updateStates();
    updateMenuStates();
}

void MainWindow::restoreFilter(const IniFile &ini)
{
    const QString text = ini.readString(kFilterSection, kFilterKey);
    if (text.trimmed().isEmpty())
        return;
    data::Query *q = m_context.dataModule()->qEmployee;
    try {
        q->setFilter(text);
        q->setFiltered(true);
    } catch (const data::FilterError &) {
        // A stored filter that no longer reads (a damaged settings file) starts the list unfiltered.
        q->setFiltered(false);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!saveFilter()) {
        event->ignore();
        return;
    }
    cancelStartupWork();
    saveSettings();
    saveLayout();
    QMainWindow::closeEvent(event);
}

bool MainWindow::saveFilter()
{
    IniFile ini = m_context.settingsFile();
    const data::Query *q = m_context.dataModule() ? m_context.dataModule()->qEmployee : nullptr;
    const bool filtered = q && q->isFiltered();
    ini.writeString(kFilterSection, kFilterKey, filtered ? q->filter() : QString());
    ini.writeInteger(kFilterSection, kFilteredCountKey, m_context.filteredCount());
    // Told once per exit: a settings file that cannot be written, or could not be read and so is kept as it
    // is, must not pass unnoticed.
    if (!ini.save())
        Messages::show(ini.errorString(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    return true;
}

void MainWindow::saveLayout()
{
    m_ui->pnlEmployeeList->saveLayout();
    saveBandOrder();
}

} // namespace kodal::app
