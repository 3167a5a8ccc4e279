// The main window's life: login, creation, show, activation and close, and the settings kept between runs.
#include "app/MainWindow.h"

#include "app/MainState.h"
#include "app/WelcomeDialog.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/FilterParser.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/system/ProgramDirs.h"
#include "platform/system/SettingsStore.h"
#include "platform/widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QToolBar>

#include <functional>

namespace kodal::app {

using employees::EmployeeDataModule;

using system::IniFile;
using ui::Messages;

namespace {

// The settings group the window's state has always been kept under.
const QString kSettingsGroup = QStringLiteral("TMainfrm");

IniFile myKodalIni()
{
    return IniFile(system::programPath(QStringLiteral("MyKodal.Ini")));
}

// The ten stored properties: what each key holds.
const char *const kStoredChecks[] = {"mnuMyDatabase", "mnuSamples", "mnuCurrentEmployee", "mnuExplorer",
                                     "mnuGotoColumn", "mnuToolbar"};

std::optional<bool> storedBool(const QSettings &s, const QString &key)
{
    const QVariant v = s.value(key);
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt; // missing or bogus: the design value stays
}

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

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setupUi();
    m_usersCS = new security::UserSecurity(this);
    m_usersCS->setObjectName(QStringLiteral("UsersCS1"));
    m_usersCS->setAppKey(QStringLiteral("Kodal Users"));
    registerCommands();
    bindCommands();
    Mainfrm = this;
}

MainWindow::~MainWindow()
{
    if (m_shown && !m_stateSaved)
        SaveState();
}

// ---- login ----------------------------------------------------------------------------------------------

bool MainWindow::LoginUser()
{
    // This login shows the welcome prompt (until it is ticked off) and the login dialog; once it succeeds,
    // the remembered login answers every later one without a dialog.
    m_usersCS->removeLoginHandler(m_reloginHandler);
    m_reloginHandler = 0;
    connect(m_usersCS, &security::UserSecurity::aboutToLogIn, this, &MainWindow::UsersCS1BeforeLogin,
            Qt::SingleShotConnection);
    connect(m_usersCS, &security::UserSecurity::loginFinished, this, &MainWindow::UsersCS1AfterLogin,
            Qt::SingleShotConnection);
    return m_usersCS->login(this);
}

void MainWindow::UsersCS1BeforeLogin()
{
    const IniFile ini = myKodalIni();
    if (!ini.readBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked"), false)) {
        WelcomeDialog prompt(this);
        prompt.exec();
        // Written once the user is logged in: a refused login leaves every settings file as it was.
        m_promptChecked = prompt.dontShowAgain();
    }
}

void MainWindow::UsersCS1AfterLogin(bool loggedIn)
{
    if (!loggedIn)
        return;
    LoginUserName = m_usersCS->currentUserName();
    LoginPassword = m_usersCS->currentPassword();
    m_reloginHandler = m_usersCS->addLoginHandler([] {
        return std::optional(security::LoginAnswer{LoginUserName, LoginPassword});
    });
    if (m_promptChecked) {
        IniFile ini = myKodalIni();
        ini.writeBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked"), *m_promptChecked);
        ini.save();
    }
}

// ---- creation -------------------------------------------------------------------------------------------

bool MainWindow::FormCreate()
{
    FormLoading = true;
    QDir().mkpath(system::programPath(QStringLiteral("PRIV")));
    try {
        dmMaster = new EmployeeDataModule(qApp);
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok);
        return false;
    }
    if (!dmMaster->DMfrmCreate())
        return false;
    ApplyRestriction();
    RestoreBandOrder();
    return true;
}

void MainWindow::ApplyRestriction()
{
    // The restriction is a filter text in the program's one grammar; it is parsed, never pasted, so a
    // department named with an apostrophe works. A restriction that cannot be read, or does not parse, hides
    // every employee: failing open would show this user the very records it keeps from them.
    data::Query &q = *dmMaster->qEmployee;
    q.close();
    QString why;
    const std::optional<QString> stored = m_usersCS->additionalInfo(&why);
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

// ---- stored state ---------------------------------------------------------------------------------------

void MainWindow::RestoreState()
{
    auto settings = system::SettingsStore::open();
    settings->beginGroup(kSettingsGroup);
    const QByteArray geometry = settings->value(QStringLiteral("Geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(800, 600);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    if (storedBool(*settings, QStringLiteral("Maximized")).value_or(false))
        setWindowState(windowState() | Qt::WindowMaximized);
    for (const char *name : kStoredChecks) {
        if (const auto v = storedBool(*settings, QLatin1String(name) + QStringLiteral(".Checked")))
            action(QLatin1String(name))->setChecked(*v);
    }
    // Exactly one database is checked; anything else stored falls back to the samples.
    if (action(QStringLiteral("mnuMyDatabase"))->isChecked() == action(QStringLiteral("mnuSamples"))->isChecked()) {
        action(QStringLiteral("mnuMyDatabase"))->setChecked(false);
        action(QStringLiteral("mnuSamples"))->setChecked(true);
    }
    for (QWidget *panel : {m_pnlMainMenuTree, m_pnlCurrentEmployee, m_pnlColumnView}) {
        if (const auto v = storedBool(*settings, panel->objectName() + QStringLiteral(".Visible")))
            panel->setVisible(*v);
    }
    bool ok = false;
    const int width = settings->value(QStringLiteral("pnlMainMenuTree.Width")).toInt(&ok);
    if (ok && width >= 240 && width <= 350)
        m_splitter->setSizes({width, std::max(400, this->width() - width)});
}

void MainWindow::SaveState()
{
    auto settings = system::SettingsStore::open();
    settings->beginGroup(kSettingsGroup);
    settings->setValue(QStringLiteral("Geometry"), saveGeometry());
    settings->setValue(QStringLiteral("Maximized"), isMaximized());
    for (const char *name : kStoredChecks)
        settings->setValue(QLatin1String(name) + QStringLiteral(".Checked"), action(QLatin1String(name))->isChecked());
    for (QWidget *panel : {m_pnlMainMenuTree, m_pnlCurrentEmployee, m_pnlColumnView})
        settings->setValue(panel->objectName() + QStringLiteral(".Visible"), !panel->isHidden());
    settings->setValue(QStringLiteral("pnlMainMenuTree.Width"), m_pnlMainMenuTree->width());
    m_stateSaved = true;
}

QStringList MainWindow::bandOrder() const
{
    // The bands' current order: top to bottom, then left to right.
    QList<QToolBar *> bands{m_tbMainMenu, m_tbMainToolBar, m_bandCurrentEmployee};
    std::stable_sort(bands.begin(), bands.end(), [this](QToolBar *a, QToolBar *b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    if (!m_shown) // not laid out yet: the order they were put in
        bands = m_bandOrder;
    QStringList names;
    for (QToolBar *band : bands)
        names.append(bandControlName(band));
    return names;
}

QString MainWindow::bandControlName(const QToolBar *band) const
{
    return band == m_bandCurrentEmployee ? m_pnlCurrentEmployee->objectName() : band->objectName();
}

void MainWindow::RestoreBandOrder()
{
    const IniFile ini = myKodalIni();
    const QStringList design = {QStringLiteral("tbMainMenu"), QStringLiteral("tbMainToolBar"),
                                QStringLiteral("pnlCurrentEmployee")};
    QList<QToolBar *> ordered;
    for (int i = 0; i < 3; ++i) {
        const QString name = ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName%1").arg(i), design[i]);
        for (QToolBar *band : {m_tbMainMenu, m_tbMainToolBar, m_bandCurrentEmployee}) {
            if (bandControlName(band) == name.trimmed() && !ordered.contains(band))
                ordered.append(band);
        }
    }
    // A band no key named keeps its relative place after the named ones.
    for (QToolBar *band : {m_tbMainMenu, m_tbMainToolBar, m_bandCurrentEmployee}) {
        if (!ordered.contains(band))
            ordered.append(band);
    }
    for (QToolBar *band : ordered)
        removeToolBar(band);
    for (QToolBar *band : ordered) {
        addToolBar(Qt::TopToolBarArea, band);
        band->show();
        if (band != ordered.last())
            addToolBarBreak(Qt::TopToolBarArea);
    }
    m_bandOrder = ordered;
}

void MainWindow::SaveBandOrder()
{
    IniFile ini = myKodalIni();
    ini.eraseSection(QStringLiteral("TCoolBar"));
    const QStringList names = bandOrder();
    for (int i = 0; i < names.size(); ++i)
        ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("ControlName%1").arg(i), names[i]);
    ini.save();
}

// ---- show, activation and close -------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void MainWindow::FormActivate()
{
    FormLoading = false;
    SetMenuItemStates();
}

void MainWindow::FormShow()
{
    IniFile ini = myKodalIni();
    m_dateLbl->setText(QStringLiteral("Today is ") +
                       QLocale(QLocale::English).toString(system::Clock::today(), QStringLiteral("dddd - MMMM d, yyyy")));
    m_pnlCurrentEmployee->setVisible(action(QStringLiteral("mnuCurrentEmployee"))->isChecked());
    m_tbMainToolBar->setVisible(action(QStringLiteral("mnuToolbar"))->isChecked());
    try {
        if (action(QStringLiteral("mnuSamples"))->isChecked()) {
            dmMaster->Database1->close();
            dmMaster->Database1->setAliasName(QStringLiteral("KodalSamples"));
            dmMaster->Database1->open();
        }
        dmMaster->OpenAllDatasets();
        SetMainCaption();
        RestoreFilter(ini);
    } catch (const data::DatabaseError &e) {
        Messages::show(e.message(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    }
    // Counting every employee waits until the list is on the screen, which needs only its first rows; until
    // then the list counts as not empty (EmployeeCount -1).
    const data::Query *q = dmMaster ? dmMaster->qEmployee : nullptr;
    if (q && q->isActive() && !q->isEmpty()) {
        EmployeeCount = FilteredCount = -1;
        new AfterFirstPaint(m_grid->viewport(), [this] {
            RecountEmployees();
            SetFormFunctions();
            SetMenuItemStates();
        });
    } else {
        RecountEmployees();
    }
    showGrid();
    FillGotoCombo();
    SetFormFunctions();
    SetMenuItemStates();
}

void MainWindow::RestoreFilter(const IniFile &ini)
{
    const QString text = ini.readString(QStringLiteral("TFilterSettings"), QStringLiteral("Filter"));
    if (text.trimmed().isEmpty())
        return;
    try {
        dmMaster->qEmployee->setFilter(text);
        dmMaster->qEmployee->setFiltered(true);
    } catch (const data::FilterError &) {
        // A stored filter that no longer reads (a damaged settings file) starts the list unfiltered.
        dmMaster->qEmployee->setFiltered(false);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    SaveState();
    FormClose();
    QMainWindow::closeEvent(event);
}

bool MainWindow::FormCloseQuery()
{
    IniFile ini = myKodalIni();
    const bool filtered = dmMaster && dmMaster->qEmployee->isFiltered();
    ini.writeString(QStringLiteral("TFilterSettings"), QStringLiteral("Filter"),
                    filtered ? dmMaster->qEmployee->filter() : QString());
    ini.writeInteger(QStringLiteral("TFilterSettings"), QStringLiteral("FilteredCount"), FilteredCount);
    // Told once per exit: a settings file that cannot be written, or could not be read and so is kept as it
    // is, must not pass unnoticed.
    if (!ini.save())
        Messages::show(ini.errorString(), ui::MessageType::Error, ui::MessageButton::Ok, this);
    return true;
}

void MainWindow::FormClose()
{
    saveGridLayout();
    SaveBandOrder();
}

} // namespace kodal::app
