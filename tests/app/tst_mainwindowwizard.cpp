// The main window's New Employee Wizard command: the refusal in the samples database with the offer to
// switch, the list and counts afterwards, and the hire hand-off.
#include "MainWindowHarness.h"
#include "ModalDriver.h"

#include "applicants/data/ApplicantDataModule.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

// Checks the New Employee Wizard command, reached through the mnuNewRecord action, in different
// databases and for different users. Before triggering, a test queues message answers with
// Messages::queueAnswers and registers a ModalDriver handler that either fills in the wizard
// through addEmployee or closes it. Afterwards the test reads the shown messages, the ModalDriver
// log of opened dialogs, the open database's alias and the employee count. init clears the log, so
// each test sees only its own dialogs.
class TestMainWindowWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void samplesRefused_data();
    void samplesRefused();
    void listShowsTheNewEmployee_data();
    void listShowsTheNewEmployee();
    void hireReportsTheSavedEmployee_data();
    void hireReportsTheSavedEmployee();
    void hireFromTheSamplesIsNotCarriedOver();

private:
    // Fills the wizard's mandatory entries as a user does and presses Finished.
    static void addEmployee(QDialog *wizard, const QString &ssn, const QString &department);
    QAction *command() const { return m_window->action(QStringLiteral("mnuNewRecord")); }
    // The alias tells which database is open: the tests expect KodalSamples for the samples
    // database and Kodal for the user's own database.
    QString alias() const { return m_window->context().dataModule()->Database1->aliasName(); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<app::MainWindow> m_window;
};

void TestMainWindowWizard::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    ModalDriver::clearLog();
    test::fillMainWindowData(*m_env);
}

void TestMainWindowWizard::cleanup()
{
    m_window.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

// The type helper focuses an entry and selects any text already in it, in a line edit or in a
// combo box's line edit, so the typed text replaces whatever default was there. The wizard's pages
// are passed with the same NextBtn: three presses after the names, one after the SSN, one after
// the pay type and four after the job entries.
void TestMainWindowWizard::addEmployee(QDialog *wizard, const QString &ssn, const QString &department)
{
    // The wizard is the window the user types into.
    QApplication::setActiveWindow(wizard);
    // Without waiting for the wizard to become active, the typed keys could still reach the main
    // window.
    QVERIFY(QTest::qWaitForWindowActive(wizard));
    auto *next = wizard->findChild<QAbstractButton *>(QStringLiteral("NextBtn"));
    const auto type = [wizard](const char *name, const QString &text) {
        auto *entry = wizard->findChild<QWidget *>(QLatin1String(name));
        entry->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(entry))
            line->selectAll();
        else if (auto *box = qobject_cast<QComboBox *>(entry))
            box->lineEdit()->selectAll();
        QTest::keyClicks(entry, text);
    };
    const auto step = [next] { QTest::mouseClick(next, Qt::LeftButton); };
    type("LastName", QStringLiteral("Newman"));
    type("FirstName", QStringLiteral("Nia"));
    for (int i = 0; i < 3; ++i)
        step();
    type("SSN", ssn);
    step();
    type("PayType", QStringLiteral("Hourly"));
    step();
    type("EmployeeType", QStringLiteral("Temporary"));
    type("Department", department);
    type("Job_Title", QStringLiteral("Clerk"));
    for (int i = 0; i < 4; ++i)
        step();
}

void TestMainWindowWizard::samplesRefused_data()
{
    // answer is the reply to the refusal message. alias is the database expected afterwards, and
    // dialogs lists the dialogs expected to open.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QStringList>("dialogs");
    QTest::newRow("cancel stays in the samples")
        << int(MessageButton::Cancel) << "KodalSamples" << QStringList{};
    QTest::newRow("ok switches and opens the wizard")
        << int(MessageButton::Ok) << "Kodal" << QStringList{QStringLiteral("frmNewEmployee")};
}

void TestMainWindowWizard::samplesRefused()
{
    QFETCH(int, answer);
    QFETCH(QStringList, dialogs);
    m_window = test::startMainWindow(QStringLiteral("gadwil"), true);
    QVERIFY(m_window);
    QCOMPARE(alias(), QStringLiteral("KodalSamples"));
    // The chosen reply answers the refusal message, and a Yes is queued behind it.
    Messages::queueAnswers({MessageButton(answer), MessageButton::Yes});
    // A handler is registered only when the wizard is expected to open, and it closes the wizard
    // straight away.
    if (!dialogs.isEmpty())
        ModalDriver::next([](QDialog *dialog) { dialog->close(); });
    command()->trigger();
    QVERIFY(!Messages::shown().isEmpty());
    // The message names the user's database through the mnuMyDatabase action's icon text, so the
    // expected text is built from the window's own action.
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("Record additions are not allowed in the SAMPLES database.\n\nWould you like to "
                            "close the SAMPLES database and open\n%1 instead?")
                 .arg(m_window->action(QStringLiteral("mnuMyDatabase"))->iconText()));
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Information);
    QTEST(alias(), "alias");
    QTEST(ModalDriver::log(), "dialogs");
}

void TestMainWindowWizard::listShowsTheNewEmployee_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("department");
    QTest::addColumn<int>("added");
    // The clerk sees only departments other than Sales, so a new employee in Finance adds 1 to the
    // clerk's count, while one in Sales adds 0. The administrator sees a new Sales employee.
    QTest::newRow("administrator") << "gadwil"
                                   << "Sales" << 1;
    QTest::newRow("restricted user, department visible") << "clerk"
                                                         << "Finance" << 1;
    QTest::newRow("restricted user, department hidden") << "clerk"
                                                        << "Sales" << 0;
}

void TestMainWindowWizard::listShowsTheNewEmployee()
{
    QFETCH(QString, user);
    QFETCH(QString, department);
    if (user == QLatin1String("clerk")) {
        // The clerk gets an entry for mnuNewRecord and a restriction row under 'Kodal Users' that
        // excludes Sales, both written before the window starts.
        test::addMainWindowUser(*m_env, user, {{QStringLiteral("mnuNewRecord"), 0}});
        auto db = m_env->openDatabase();
        const QVariant id = data::SqlCommand::scalar(
            *db, QStringLiteral("SELECT USER_ID FROM Ucs_users WHERE USERCS_NAME = 'clerk'"));
        data::SqlCommand::exec(*db,
                               QStringLiteral("INSERT INTO Ucs_userinfo (APP_KEY, USER_ID, ADDITIONAL_INFO) "
                                              "VALUES ('Kodal Users', ?, ?)"),
                               {id, QStringLiteral("(Department <> 'Sales')")});
    }
    m_window = test::startMainWindow(user);
    QVERIFY(m_window);
    const int before = m_window->context().employeeCount();
    ModalDriver::next(
        [department](QDialog *wizard) { addEmployee(wizard, QStringLiteral("555-00-0099"), department); });
    command()->trigger();
    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("frmNewEmployee")});
    QTEST(m_window->context().employeeCount() - before, "added");
    data::Query *employees = m_window->context().dataModule()->qEmployee;
    // The new SSN can be located only where the list shows it: for the administrator, or for the
    // clerk with a department other than Sales.
    QCOMPARE(employees->locate(QStringLiteral("SSN"), {QStringLiteral("555-00-0099")}),
             department != QLatin1String("Sales") || user == QLatin1String("gadwil"));
}

void TestMainWindowWizard::hireReportsTheSavedEmployee_data()
{
    QTest::addColumn<bool>("finish");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestMainWindowWizard::hireReportsTheSavedEmployee()
{
    QFETCH(bool, finish);
    {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(
            *db, QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, "
                                "FirstName) VALUES ('777-00-1234', '2024-04-01', 'Hale', 'Ira')"));
    }
    m_window = test::startMainWindow();
    QVERIFY(m_window);
    // The applicants module uses the main window's own database, and its datasets are opened
    // before the hire is handed over.
    applicants::ApplicantDataModule applicants(*m_window->context().dataModule()->Database1);
    applicants.openAllDatasets();
    Messages::queueAnswers({MessageButton::Yes});
    ModalDriver::next([finish](QDialog *wizard) {
        if (finish)
            addEmployee(wizard, QStringLiteral("777-00-1234"), QStringLiteral("Sales"));
        else
            wizard->close();
    });
    // hireApplicant returns true only when the wizard finishes. Either way, the hire must no
    // longer be in progress afterwards. Example: five employees before the hire, six after a saved
    // hire, five when the wizard is cancelled.
    QCOMPARE(m_window->hireApplicant(applicants), finish);
    QVERIFY(!m_window->context().hireInProgress());
    QCOMPARE(m_window->context().employeeCount(), finish ? 6 : 5);
    // The list shows the hired employee as the current one.
    if (finish)
        QCOMPARE(m_window->context().dataModule()->qEmployee->fieldByName(u"SSN")->asString(),
                 QStringLiteral("777-00-1234"));
}

void TestMainWindowWizard::hireFromTheSamplesIsNotCarriedOver()
{
    {
        // An applicant of the user's own, who must not stand in for the one being hired.
        auto db = m_env->openDatabase();
        // This applicant exists only in the user's own database, while the applicant being hired,
        // 777-00-1234, exists only in the samples database.
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, "
                                                   "FirstName) VALUES ('888-00-1234', '2024-04-01', 'Other', "
                                                   "'Olga')"));
    }
    m_window = test::startMainWindow(QStringLiteral("gadwil"), true);
    QVERIFY(m_window);
    data::Database &samples = *m_window->context().dataModule()->Database1;
    data::SqlCommand::exec(samples,
                           QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, ApplyDate, LastName, "
                                          "FirstName) VALUES ('777-00-1234', '2024-04-01', 'Hale', 'Ira')"));
    applicants::ApplicantDataModule applicants(samples);
    applicants.openAllDatasets();
    // Confirms that the samples applicant is really there, so an empty name later cannot be
    // explained by an empty applicant table.
    QVERIFY(!applicants.tApplicants->isEmpty());
    // OK to the offer to switch; the switch closes the samples' applicants, so the user's database gets a
    // plain new employee, not one copied from an applicant no longer shown.
    Messages::queueAnswers({MessageButton::Ok, MessageButton::Yes});
    // If the wizard never opens, this marker stays in place and the final comparison with an empty
    // string fails.
    QString lastName = QStringLiteral("<not shown>");
    ModalDriver::next([&lastName](QDialog *wizard) {
        lastName = wizard->findChild<QLineEdit *>(QStringLiteral("LastName"))->text();
        wizard->close();
    });
    // The hire reports false because the wizard is closed. The database has switched to Kodal, and
    // the wizard opened without a last name.
    QVERIFY(!m_window->hireApplicant(applicants));
    QCOMPARE(alias(), QStringLiteral("Kodal"));
    QCOMPARE(lastName, QString());
}

QTEST_MAIN(TestMainWindowWizard)
#include "tst_mainwindowwizard.moc"
