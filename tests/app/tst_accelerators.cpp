// Accelerators are unique within each menu of the main window and within each window the program opens,
// on every page it shows, and every menu item has one: a table over the menus and the windows, each window
// opened the way a user opens it, its tabs clicked and a wizard's pages reached with Next as the user does.
#include "Accelerators.h"
#include "MainWindowHarness.h"
#include "WindowSteps.h"

#include "forms/WizardBase.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAction>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QPointer>
#include <QTabBar>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QMenuBar>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWizard>

using namespace kodal;
using kodal::test::TestEnvironment;

namespace {

// Which page a wizard shows: the pattern's page control, or the import wizard's page id.
int wizardPage(QWidget *window)
{
    if (auto *wizard = qobject_cast<QWizard *>(window))
        return wizard->currentId();
    return static_cast<forms::WizardBase *>(window)->pages()->currentIndex();
}

QString entryText(QWidget *entry)
{
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        return line->text();
    if (auto *box = qobject_cast<QComboBox *>(entry))
        return box->currentText();
    return QStringLiteral("?");
}

// Types into the entries the shown page needs before Next lets the user on, as the user fills them: the
// mandatory entries left empty, the import wizard's file name and the training's hours (none is refused).
void fillPage(QWidget *window, const QString &sourceFile)
{
    const QList<QPair<QString, QString>> typed = {{QStringLiteral("edFile"), sourceFile},
                                                  {QStringLiteral("RequiredHours"), QStringLiteral("2")}};
    QList<QPair<QWidget *, QString>> needed;
    for (QWidget *entry : window->findChildren<QWidget *>()) {
        if (entry->isVisibleTo(window) && entry->property(forms::WizardBase::MandatoryProperty).toBool()
            && entryText(entry).isEmpty())
            needed.append({entry, QStringLiteral("A1")});
    }
    for (const auto &[name, text] : typed) {
        if (auto *entry = window->findChild<QLineEdit *>(name); entry && entry->isVisibleTo(window))
            needed.append({entry, text});
    }
    for (const auto &need : needed) {
        QWidget *const entry = need.first;
        const QString &text = need.second;
        const auto inEntry = [entry] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == entry || entry->isAncestorOf(focus));
        };
        // The window that opened the wizard may still take the activation back: the click is repeated
        // until the wizard is active and the entry has the focus, as a user clicks again.
        for (int tries = 0; tries < 5 && !inEntry(); ++tries) {
            test::activateWindow(window);
            QTest::mouseClick(entry, Qt::LeftButton);
            QTest::qWaitFor(inEntry, 500);
        }
        QWidget *focused = QApplication::focusWidget();
        if (focused != entry && !entry->isAncestorOf(focused))
            focused = entry;
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, text);
    }
}

// A row in each detail table the employee editor shows, for every employee: a page shows its inner
// General / Additional Info row only while the employee has rows there.
void addDetailRows(const TestEnvironment &env)
{
    auto db = env.openDatabase();
    const QList<QPair<const char *, const char *>> tables = {
        {"Reporting", "ReportDate"},     {"Reviews", "ReviewDate"},         {"Wages", "WageChangeDate"},
        {"Incentives", "ReceiveDate"},   {"Contacts", "ContactName"},       {"Education", "GraduationDate"},
        {"Licenses", "IssueDate"},       {"TrainingDetails", "CompletionDate"}, {"LeaveDetails", "LeaveDate"},
        {"PropertyDetails", "Assigned"}};
    for (const QVariantHash &employee : data::SqlCommand::rows(*db, QStringLiteral("SELECT SSN FROM Employee"))) {
        const QVariant ssn = employee.value(QStringLiteral("SSN"));
        for (const auto &[table, field] : tables)
            data::SqlCommand::exec(*db,
                                   QStringLiteral("INSERT INTO %1 (SSN, %2) VALUES (?, '2024-02-01')")
                                       .arg(QLatin1String(table), QLatin1String(field)),
                                   {ssn});
    }
}

// The clashes on every page a window shows: a wizard's pages one after the other, reached with Next as a
// user reaches them, and each tab of any window's tab rows; then the faults of the window's menus.
QStringList allPageFaults(QWidget *window, const QString &sourceFile)
{
    QStringList faults = test::windowMenuFaults(window);
    auto *wizard = qobject_cast<QWizard *>(window);
    QAbstractButton *next = wizard ? wizard->button(QWizard::NextButton)
                                   : (qobject_cast<forms::WizardBase *>(window)
                                          ? static_cast<forms::WizardBase *>(window)->nextButton()
                                          : nullptr);
    if (!next)
        return faults + test::pageFaults(window);
    for (int page = 1;; ++page) {
        faults += test::pageFaults(window, QStringLiteral("page %1").arg(page));
        if (!next->isVisible() || next->text().contains(QLatin1String("Finish")) || page > 12)
            break;
        // The wizard is the window the user works in: a click gives its entries the focus.
        if (!test::activateWindow(window)) {
            faults.append(window->objectName() + QStringLiteral(": the window does not become active"));
            break;
        }
        fillPage(window, sourceFile);
        const int shown = wizardPage(window);
        QTest::mouseClick(next, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return wizardPage(window) != shown; }, 5000)) {
            faults.append(window->objectName() + QStringLiteral(": Next does not leave page ")
                          + QString::number(page));
            break;
        }
    }
    return faults;
}

} // namespace

class TestAccelerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mainMenus();
    void mainWindow();
    void windows_data();
    void windows();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<app::MainWindow> m_window;
    QString m_sourceFile; // the file the import wizard reads
};

void TestAccelerators::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    test::fillMainWindowData(*m_env);
    {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, "
                                                   "FirstName) VALUES ('777-00-1234', '2024-04-01', 'Hale', "
                                                   "'Ira')"));
    }
    addDetailRows(*m_env);
    test::addMainWindowUser(*m_env, QStringLiteral("clerk"), {});
    m_sourceFile = m_env->path(QStringLiteral("staff.csv"));
    QFile source(m_sourceFile);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("SSN,LastName,FirstName\n555-01-0001,Moss,Ann\n");
    source.close();
    m_window = test::startMainWindow();
    QVERIFY(m_window);
}

void TestAccelerators::cleanup()
{
    m_window.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

void TestAccelerators::mainMenus()
{
    QStringList faults;
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QVERIFY(menus.size() >= 5);
    for (QAction *menu : menus) {
        if (menu->menu())
            faults += test::menuFaults(menu->menu());
    }
    // The pop-up menu of the list.
    for (QMenu *popup : m_window->findChildren<QMenu *>()) {
        if (!popup->menuAction()->associatedObjects().isEmpty() || popup->title().isEmpty())
            faults += test::menuFaults(popup);
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestAccelerators::mainWindow()
{
    const QStringList faults = test::windowFaults(m_window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestAccelerators::windows_data()
{
    QTest::addColumn<QString>("command");
    // In each window that opens, the button pressed to open the next one ("tab:n" first clicks the n-th
    // tab of the window's tab bar); the last window opened is the one looked at.
    QTest::addColumn<QStringList>("path");
    for (const char *command :
         {"mnuNewRecord", "mnuBenefitsEligibility", "smnuCompensation", "smnuReporting", "smnuReviews",
          "smnuINS_Status", "smnuOrganization", "smnuContacts", "smnuPersonalInfo", "smnuEducation",
          "smnuLicenses", "smnuTraining", "mnuLeaveTallies", "mnuPropertyAssignments", "mnuApplicants",
          "mnuReports", "mnuChangePassword", "smnuCompanySetup", "smnuLeaveSettings", "smnuResetLeave",
          "smnuListsMaintenance", "smnuUsersAdministration", "mnuColumns", "mnuFilterData", "mnuImport", "mnuExport",
          "mnuEmptyTables", "mnuAbout"})
        QTest::newRow(command) << QString::fromLatin1(command) << QStringList{};
    const QString setup = QStringLiteral("smnuCompanySetup");
    const QStringList pages = {QString(), QStringLiteral("tab:1"), QStringLiteral("tab:2"), QStringLiteral("tab:3")};
    const char *const kinds[] = {"plan", "location", "property", "training"};
    for (int page = 0; page < 4; ++page) {
        for (const char *button : {"AddBtn", "PropertiesBtn"}) {
            QStringList path;
            if (page > 0)
                path << pages.at(page);
            path << QLatin1String(button);
            QTest::addRow("set-up %s %s", kinds[page], button) << setup << path;
        }
    }
    QTest::newRow("applicant wizard") << "mnuApplicants" << QStringList{QStringLiteral("AddBtn")};
    QTest::newRow("new user") << "smnuUsersAdministration" << QStringList{QStringLiteral("btnAdd")};
    const QString reports = QStringLiteral("mnuReports");
    const QString newReport = QStringLiteral("spbNewReport");
    QTest::newRow("report designer") << reports << QStringList{newReport};
    QTest::newRow("page set-up") << reports << QStringList{newReport, QStringLiteral("action:FilePageSetup")};
    QTest::newRow("groups") << reports << QStringList{newReport, QStringLiteral("action:ReportGroups")};
    QTest::newRow("query view") << reports << QStringList{newReport, QStringLiteral("tab:Data"), QStringLiteral("NewQueryBtn")};
    QTest::newRow("SQL view") << reports << QStringList{newReport, QStringLiteral("tab:Data"), QStringLiteral("NewSqlBtn")};
    // The report windows, over the sample reports the explorer offers.
    const QString samples = QStringLiteral("pick:trvFolders:Kodal Reports");
    const QString preview = QStringLiteral("spbPrintPreview");
    QTest::newRow("report preview") << reports << QStringList{samples, QStringLiteral("pick:Employee Roster"), preview};
    QTest::newRow("print dialog") << reports
                                  << QStringList{samples, QStringLiteral("pick:Employee Roster"), preview,
                                                 QStringLiteral("PrintBtn"), QStringLiteral("press:&Options >>")};
    QTest::newRow("search values") << reports
                                   << QStringList{samples, QStringLiteral("pick:Employee Phone List"), preview};
    const QStringList views = {samples, QStringLiteral("pick:Wage History"), QStringLiteral("action:mniOpen"),
                               QStringLiteral("tab:Data"), QStringLiteral("pick:Wages")};
    QTest::newRow("designer with a report") << reports << views.mid(0, 3);
    QTest::newRow("edit view") << reports << views + QStringList{QStringLiteral("EditBtn")};
    QTest::newRow("view filter") << reports << views + QStringList{QStringLiteral("FilterBtn")};
    QTest::newRow("master link") << reports << views + QStringList{QStringLiteral("LinkBtn")};
    QTest::newRow("input box") << reports << views + QStringList{QStringLiteral("RenameBtn")};
    // A user who is not an administrator shows the Rights page.
    QTest::newRow("user rights") << "smnuUsersAdministration" << QStringList{QStringLiteral("pick:clerk")};
    QTest::newRow("applicant editor") << "mnuApplicants" << QStringList{QStringLiteral("PropertiesBtn")};
}

void TestAccelerators::windows()
{
    QFETCH(QString, command);
    QFETCH(QStringList, path);
    QAction *action = m_window->action(command);
    QVERIFY(action);
    QVERIFY2(action->isEnabled(), qPrintable(command));
    QStringList faults;
    const QString fault =
        test::walkToWindow(*action, path, [&](QWidget *window) { faults = allPageFaults(window, m_sourceFile); });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestAccelerators)
#include "tst_accelerators.moc"
