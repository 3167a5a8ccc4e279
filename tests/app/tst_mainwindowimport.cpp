// The import command end to end: the wizard on a real file, then the detail rows, the calculated fields,
// the filter off and the list read again; and an import that writes nothing changes nothing.
#include "MainWindowHarness.h"
#include "ModalDriver.h"
#include "ProgressOnScreen.h"

#include "datatools/import/EmployeeImportHooks.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/import/ImportRun.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QWizard>

using kodal::app::MainWindow;
using kodal::data::SqlCommand;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

class TestMainWindowImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void importRunsTheWholeSequence();
    void importWritingNothingChangesNothing();
    void totalKeepsTheUsersRestriction();
    void refusedEmployeeIsNamedAndTheRestCompleted();
    void importCompletesWhatAKilledImportLeft();
    void completionOnTheScreen();

private:
    QString writeFile(const QByteArray &bytes) const
    {
        const QString path = m_env->path(QStringLiteral("staff.csv"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    // Runs the import command, the wizard walked through with the file; the answers go to the messages.
    void runImport(const QString &path, const QList<MessageButton> &answers)
    {
        ModalDriver::next([path, answers](QDialog *d) {
            auto *wizard = qobject_cast<QWizard *>(d);
            ModalDriver::type(d, "edFile", path);
            Messages::queueAnswers(answers);
            for (int page = 0; page < 3; ++page)
                wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });
        m_window->action(QStringLiteral("mnuImport"))->trigger();
    }
    int count(const QString &sql) const
    {
        return SqlCommand::scalar(*m_window->context().dataModule()->Database1, sql).toInt();
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowImport::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    ModalDriver::clearLog();
    kodal::test::fillMainWindowData(*m_env);
}

void TestMainWindowImport::cleanup()
{
    m_window.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestMainWindowImport::importRunsTheWholeSequence()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    auto *dm = m_window->context().dataModule();
    dm->qEmployee->setFilter(QStringLiteral("Department = 'Sales'"));
    dm->qEmployee->setFiltered(true);
    Messages::clearShown();
    // An employee already there whose derived name is out of date: the import's pass does not look at it.
    SqlCommand::exec(*dm->Database1,
                     QStringLiteral("UPDATE Employee SET LastFirstName = 'stale' WHERE rowid = "
                                    "(SELECT MIN(rowid) FROM Employee)"));
    const QString path = writeFile("SSN,Last Name,First Name,Hire Date,Pay Rate\r\n"
                                   "500-00-0001,Ames,Ann,3/4/2020,\"1,200.00\"\r\n"
                                   ",Nobody,No,,\r\n"
                                   "500-00-0002,Berg,Bob,2020-02-30,1\r\n"
                                   "500-00-0003,Cole,Cy,,\r\n");
    // Yes to the row without an SSN, Yes to saving the setting, then the note.
    runImport(path, {MessageButton::Yes, MessageButton::Yes, MessageButton::Ok});

    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("DBImportDlg")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE SSN LIKE '500-%'")), 2);
    // Each imported employee has its detail rows and its calculated fields.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Organization WHERE SSN LIKE '500-%'")), 2);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM Wages WHERE SSN LIKE '500-%' AND AdjReason = 'Hired'")),
        2);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE SSN LIKE '500-%' AND PayType = 'Hourly' "
                             "AND Location = 'Main Location' AND LastFirstName LIKE '%, %'")),
        2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE LastFirstName = 'stale'")), 1);
    QVERIFY(!dm->qEmployee->isFiltered());
    QCOMPARE(m_window->context().employeeCount(), 7);
    QStringList texts;
    for (const auto &shown : Messages::shown())
        texts.append(shown.text);
    QVERIFY2(texts.filter(QStringLiteral("no data in the \"SSN\"")).size() == 1, qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("Kodal will now update the detail tables.")));
    // The setting was saved and is the one loaded next time.
    QVERIFY(QFile::exists(m_env->path(QStringLiteral("DBImport.Ini"))));
}

void TestMainWindowImport::importWritingNothingChangesNothing()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    Messages::clearShown();
    const int wages = count(QStringLiteral("SELECT COUNT(*) FROM Wages"));
    const QString path = writeFile("SSN,LastName\n,Only\n");
    // No at the empty SSN, then No to saving.
    runImport(path, {MessageButton::No, MessageButton::No});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee")), 5);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Wages")), wages);
    QCOMPARE(Messages::shown().size(), 2); // the question and the saving; no note
    QVERIFY(!QFile::exists(m_env->path(QStringLiteral("DBImport.Ini"))));
}

// The total after an import counts the employees the user may see, not every row of the table.
void TestMainWindowImport::totalKeepsTheUsersRestriction()
{
    kodal::test::addMainWindowUser(*m_env, QStringLiteral("clerk"), {});
    {
        auto db = m_env->openDatabase();
        SqlCommand::exec(
            *db,
            QStringLiteral("INSERT INTO Ucs_userinfo (APP_KEY, USER_ID, ADDITIONAL_INFO) SELECT "
                           "'Kodal Users', USER_ID, ? FROM Ucs_users WHERE USERCS_NAME = 'clerk'"),
            {QStringLiteral("(Department <> 'Sales')")});
    }
    m_window = kodal::test::startMainWindow(QStringLiteral("clerk"));
    QVERIFY(m_window);
    const int visible = m_window->context().employeeCount();
    QVERIFY(visible < 5);
    const QString path = writeFile("SSN,Department\n600-1,Sales\n600-2,Shop\n");
    runImport(path, {MessageButton::No, MessageButton::Ok});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee")), 7);
    QCOMPARE(m_window->context().employeeCount(), visible + 1);
}

// The database refuses one imported employee's Wages row: both jobs still run for everyone else, the
// calculated fields follow, and one note names the employee left out and why.
void TestMainWindowImport::refusedEmployeeIsNamedAndTheRestCompleted()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    auto *db = m_window->context().dataModule()->Database1;
    SqlCommand::exec(*db,
                     QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Wages WHEN NEW.SSN = '700-2' "
                                    "BEGIN SELECT RAISE(ABORT, 'pay is kept elsewhere'); END"));
    Messages::clearShown();
    const QString path = writeFile("SSN,LastName,FirstName\n700-1,Ames,Ann\n700-2,Berg,Bob\n700-3,Cole,Cy\n");
    // No to saving the setting, then the note before the jobs and the one after them.
    runImport(path, {MessageButton::No, MessageButton::Ok, MessageButton::Ok});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Organization WHERE SSN LIKE '700-%'")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Wages WHERE SSN LIKE '700-%'")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE SSN LIKE '700-%' AND "
                                  "LastFirstName LIKE '%, %'")),
             3);
    const auto shown = Messages::shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.last().text,
             QStringLiteral("1 employee was left without detail rows: the database refused "
                            "them.\n700-2 (Berg, Bob), no Wages row: pay is kept elsewhere"));
}

// Another copy of Kodal was killed after its import had committed and before it completed the detail rows:
// its employees stand without Organization and Wages rows. The next import completes them with its own.
void TestMainWindowImport::importCompletesWhatAKilledImportLeft()
{
    {
        // The killed copy's import: the wizard's run of the file, committed, and nothing after it.
        auto db = m_env->openDatabase();
        QByteArray file("SSN,LastName,FirstName,Department\n800-1,Ames,Ann,Sales\n800-2,Berg,Bob,Shop\n");
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        kodal::import::DelimitedReader reader(buffer, kodal::import::DelimitedFormat{});
        QVERIFY(reader.start().isEmpty());
        kodal::datatools::EmployeeImportHooks hooks;
        const auto mapping = kodal::import::automaticMapping(
            reader.columns(), kodal::import::mappableFields(QStringLiteral("Employee"), hooks));
        QCOMPARE(kodal::import::runImport(*db, reader, kodal::datatools::EmployeeImportHooks::target(),
                                          mapping, hooks)
                     .written,
                 2);
    }
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    const QString path = writeFile("SSN,LastName,FirstName\n900-1,Cole,Cy\n");
    // No to saving the setting, then the note.
    runImport(path, {MessageButton::No, MessageButton::Ok});

    for (const QString &table : {QStringLiteral("Organization"), QStringLiteral("Wages")}) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employee e WHERE NOT EXISTS "
                                      "(SELECT 1 FROM %1 d WHERE d.SSN = e.SSN)")
                           .arg(table)),
                 0);
        QCOMPARE(
            count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN LIKE '800-%' OR SSN = '900-1'").arg(table)),
            3);
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Organization WHERE SSN = '800-2' AND "
                                  "Department = 'Shop'")),
             1);
}

// Each completion job keeps the thread while it runs: its window is on the screen all the same, drawn before
// the job starts.
void TestMainWindowImport::completionOnTheScreen()
{
    m_window = kodal::test::startMainWindow();
    QVERIFY(m_window);
    const QString path = writeFile("SSN,LastName\n910-1,Ames\n910-2,Berg\n");
    kodal::test::ProgressOnScreen screen;
    // No to saving the setting, then the note.
    runImport(path, {MessageButton::No, MessageButton::Ok});

    QStringList captions;
    for (const auto &job : screen.jobs()) {
        captions.append(job.caption);
        QVERIFY2(job.drawnAtStart, qPrintable(job.caption));
        QVERIFY(job.moves > 0);
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("Update Organization Table"),
                                    QStringLiteral("Update Wages Table")}));
}

QTEST_MAIN(TestMainWindowImport)
#include "tst_mainwindowimport.moc"
