// Start-up: the welcome prompt, the login through the security layer, a refused login that writes
// nothing, and the user's record restriction applied to the employee list.
#include "Fixture.h"
#include "MainWindowHarness.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "app/Startup.h"
#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/TableLock.h"
#include "platform/security/PasswordHasher.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace kodal;
using namespace kodal::app;
using namespace kodal::employees;
using namespace kodal::forms;
using kodal::test::Fixture;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;

// Checks start-up, login and the user's record restriction against a fresh test environment for
// each test, with Messages in test mode and the ModalDriver log cleared. makeWindow builds a
// window without logging in. A login then goes either through dialogs answered by nested
// ModalDriver handlers or through a login handler that returns fixed credentials. addClerk writes
// a restricted user into the environment's database, and loginClerkAndListEmployees initializes
// the window and reads back the last names the employee query shows.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void welcomePromptUntilTicked();
    void refusedLoginWritesNothing();
    void silentReloginAfterLogin();
    void restrictionLimitsTheList_data();
    void restrictionLimitsTheList();
    void shutdownLeavesTheDataInTheFile();
    void samplesDatabaseIsBuiltWhereTheProgramLooks();
    void unreadableRestrictionHidesEveryone_data();
    void unreadableRestrictionHidesEveryone();
    void unreadableSettingsFileIsKeptAndTold();

private:
    std::unique_ptr<MainWindow> makeWindow();
    QStringList settingsFiles() const;
    void addClerk(const QString &restriction);
    QStringList loginClerkAndListEmployees(MainWindow &w);

    std::unique_ptr<TestEnvironment> m_env;
};

void TestStartup::init()
{
    m_env = std::make_unique<TestEnvironment>();
    ui::Messages::setTestMode(true);
    ModalDriver::clearLog();
}

void TestStartup::cleanup()
{
    m_env.reset();
    ui::Messages::setTestMode(false);
}

std::unique_ptr<MainWindow> TestStartup::makeWindow()
{
    // Minimum hashing cost and no retry delay apply to this window's security only; the window is
    // not logged in yet.
    auto w = kodal::test::makeMainWindow();
    w->userSecurity()->setPasswordCost(security::PasswordHasher::Cost::Minimum);
    w->userSecurity()->setLoginRetryDelay(std::chrono::milliseconds(0));
    return w;
}

QStringList TestStartup::settingsFiles() const
{
    // Everything the program keeps for the user, but the database it logs in against.
    QStringList files;
    // Walks every file under the program directory, skipping paths containing /Data/. An empty
    // list means nothing was written outside the database folder.
    QDirIterator it(m_env->programDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String("/Data/")))
            files.append(path);
    }
    return files;
}

void TestStartup::welcomePromptUntilTicked()
{
    // On the first pass the box stays unticked, so the prompt comes again on the second pass,
    // where it is ticked. The login handler is registered inside the prompt's handler, so it
    // answers the dialog that follows the prompt. The third window then shows only the login
    // dialog.
    for (bool tick : {false, true}) {
        auto w = makeWindow();
        ModalDriver::next([tick](QDialog *prompt) {
            prompt->findChild<QCheckBox *>(QStringLiteral("chkDontShow"))->setChecked(tick);
            ModalDriver::click(prompt, "btnOK");
            ModalDriver::next([](QDialog *login) {
                ModalDriver::type(login, "edtUserName", QStringLiteral("gadwil"));
                ModalDriver::type(login, "edtPassword", QStringLiteral("gadwil"));
                ModalDriver::click(login, "btnOK");
            });
        });
        QVERIFY(w->logIn());
    }
    QCOMPARE(ModalDriver::log(), (QStringList{"PromptDlg", "LoginDialog", "PromptDlg", "LoginDialog"}));
    const system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
    QCOMPARE(ini.readBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked")), true);

    ModalDriver::clearLog();
    auto w = makeWindow();
    ModalDriver::next([](QDialog *login) {
        ModalDriver::type(login, "edtUserName", QStringLiteral("gadwil"));
        ModalDriver::type(login, "edtPassword", QStringLiteral("gadwil"));
        ModalDriver::click(login, "btnOK");
    });
    QVERIFY(w->logIn());
    QCOMPARE(ModalDriver::log(), QStringList{QStringLiteral("LoginDialog")});
    QCOMPARE(w->context().loginUserName(), QStringLiteral("gadwil"));
}

// Cancels the login, then destroys the window before the files are listed, so anything written
// while the window is torn down is counted too.
void TestStartup::refusedLoginWritesNothing()
{
    auto w = makeWindow();
    ModalDriver::next([](QDialog *prompt) {
        prompt->findChild<QCheckBox *>(QStringLiteral("chkDontShow"))->setChecked(true);
        ModalDriver::click(prompt, "btnOK");
        ModalDriver::next([](QDialog *login) { ModalDriver::click(login, "btnCancel"); });
    });
    QVERIFY(!w->logIn());
    w.reset();
    QCOMPARE(settingsFiles(), QStringList());
}

void TestStartup::silentReloginAfterLogin()
{
    auto w = makeWindow();
    system::IniFile ini(m_env->path(QStringLiteral("MyKodal.Ini")));
    // The prompt is marked as ticked beforehand, so the first login opens only the login dialog.
    ini.writeBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked"), true);
    ini.save();
    ModalDriver::next([](QDialog *login) {
        ModalDriver::type(login, "edtUserName", QStringLiteral("gadwil"));
        ModalDriver::type(login, "edtPassword", QStringLiteral("gadwil"));
        ModalDriver::click(login, "btnOK");
    });
    QVERIFY(w->logIn());
    // Any later login happens without a dialog, with the remembered name and password.
    ModalDriver::clearLog();
    QVERIFY(w->userSecurity()->login(w.get()));
    QCOMPARE(ModalDriver::log(), QStringList());
    QCOMPARE(w->userSecurity()->currentUserName(), QStringLiteral("gadwil"));
}

void TestStartup::restrictionLimitsTheList_data()
{
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<QStringList>("visible");
    // In the apostrophe row the quote is doubled inside the SQL literal. addClerk moves O'Neil
    // into Ship's Stores, so that row hides O'Neil alone.
    QTest::newRow("none") << "" << QStringList{"Abbot", "Baker", "Cole", "Drake", "O'Neil"};
    QTest::newRow("two departments, empty one stays")
        << "(Department <> 'Sales') and (Department <> 'Finance')" << QStringList{"Baker", "Drake", "O'Neil"};
    QTest::newRow("apostrophe in a name") << "(Department <> 'Ship''s Stores')"
                                          << QStringList{"Abbot", "Baker", "Cole", "Drake"};
}

// Adds the staff, moves O'Neil to Ship's Stores, creates the non-administrator clerk with the
// password secret hashed at minimum cost, and stores the restriction text under 'Kodal Users'. The
// connection closes on return.
void TestStartup::addClerk(const QString &restriction)
{
    auto db = m_env->openDatabase();
    Fixture::addStaff(*db);
    data::SqlCommand::exec(*db, QStringLiteral("UPDATE Employee SET Department = ? WHERE LastName = ?"),
                           {QStringLiteral("Ship's Stores"), QStringLiteral("O'Neil")});
    security::PasswordHasher hasher(security::PasswordHasher::Cost::Minimum);
    data::SqlCommand::exec(*db,
                           QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME, PASSWORD_HASH, IS_ADMIN, "
                                          "IS_BUILTIN) VALUES (?, ?, 0, 0)"),
                           {QStringLiteral("clerk"), hasher.hash(QStringLiteral("secret"))});
    const QVariant id = data::SqlCommand::scalar(*db, QStringLiteral("SELECT USER_ID FROM Ucs_users WHERE "
                                                                     "USERCS_NAME = 'clerk'"));
    data::SqlCommand::exec(*db,
                           QStringLiteral("INSERT INTO Ucs_userinfo (APP_KEY, USER_ID, ADDITIONAL_INFO) "
                                          "VALUES ('Kodal Users', ?, ?)"),
                           {id, restriction});
}

QStringList TestStartup::loginClerkAndListEmployees(MainWindow &w)
{
    // A failed initialize returns a marker instead of an empty list, so it cannot pass for a
    // restriction that hides everyone.
    if (!w.initialize())
        return {QStringLiteral("<initialize failed>")};
    data::Query *employees = w.context().dataModule()->qEmployee;
    employees->open();
    QStringList names;
    // The query is read from its first row to eof, collecting the last names in the order the
    // query returns them.
    for (employees->first(); !employees->eof(); employees->next())
        names << employees->fieldByName(u"LastName")->asString();
    return names;
}

void TestStartup::restrictionLimitsTheList()
{
    QFETCH(QString, restriction);
    addClerk(restriction);
    auto w = makeWindow();
    w->userSecurity()->addLoginHandler(
        [] { return std::optional(security::LoginAnswer{QStringLiteral("clerk"), QStringLiteral("secret")}); });
    QVERIFY(w->userSecurity()->login(w.get()));
    QTEST(loginClerkAndListEmployees(*w), "visible");
    QVERIFY(!w->context().dataModule()->qEmployee->sql().value(2).contains(QLatin1String("Sales")));
}

void TestStartup::shutdownLeavesTheDataInTheFile()
{
    // The peer process is given the program directory and "idle", and its "idle" output shows it
    // is ready. With the peer holding the database, our close is not the last one, yet the data
    // must already be in the file.
    ApplicationContext context;
    EmployeeDataModule *module = context.createDataModule();
    const QString file = module->Database1->filePath();
    // Another copy of the program has the database open all along, so closing ours is not the last close.
    QProcess other;
    other.start(QStringLiteral(KODAL_PEER), {m_env->programDirectory(), QStringLiteral("idle")});
    QVERIFY(other.waitForStarted());
    // On a timeout, the peer's standard error becomes the failure message.
    QVERIFY2(other.waitForReadyRead(30000), other.readAllStandardError().constData());
    QVERIFY(other.readAllStandardOutput().contains("idle"));
    Fixture::addEmployee(*module->Database1, QStringLiteral("123456789"), QStringLiteral("Saved"),
                         QStringLiteral("Before Exit"));

    context.closeDataModule();
    // After closeDataModule, the context no longer holds a data module.
    QVERIFY(!context.dataModule());
    // The database file alone, as a backup copies it: no connection of this process is open on it now.
    const QString copy = m_env->path(QStringLiteral("copy.sqlite"));
    QVERIFY(QFile::copy(file, copy));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT LastName FROM Employee")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Saved"));
    }
    // Qt requires the QSqlDatabase object to be gone before removeDatabase, which is why the
    // connection lives in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    other.closeWriteChannel();
    // Closes the peer's input and waits up to 30 seconds for it to exit.
    QVERIFY(other.waitForFinished(30000));
}

void TestStartup::samplesDatabaseIsBuiltWhereTheProgramLooks()
{
    // Opening by the KodalSamples alias must build the database at Samples/Kodal.sqlite under the
    // environment, with employees in it and no message shown.
    registerSampleData();
    data::Database samples;
    samples.setAliasName(QStringLiteral("KodalSamples"));
    samples.open();
    QCOMPARE(samples.filePath(), m_env->path(QStringLiteral("Samples/Kodal.sqlite")));
    QVERIFY(data::SqlCommand::scalar(samples, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt() > 0);
    QCOMPARE(ui::Messages::shown().size(), 0);
}

void TestStartup::unreadableRestrictionHidesEveryone_data()
{
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    // "lock" takes an exclusive lock on Ucs_rights, "drop" renames the ADDITIONAL_INFO column, and
    // the parse row leaves a parenthesis open. reason is text the message must contain.
    QTest::newRow("table held by another user") << "(Department <> 'Sales')"
                                                << "lock"
                                                << "Ucs_rights";
    QTest::newRow("database error") << "(Department <> 'Sales')"
                                    << "drop"
                                    << "ADDITIONAL_INFO";
    QTest::newRow("no restriction, table held") << ""
                                                << "lock"
                                                << "Ucs_rights";
    QTest::newRow("text does not parse") << "(Department <> 'Sales'"
                                         << ""
                                         << "position";
}

void TestStartup::unreadableRestrictionHidesEveryone()
{
    QFETCH(QString, restriction);
    QFETCH(QString, failure);
    addClerk(restriction);
    auto w = makeWindow();
    w->userSecurity()->addLoginHandler(
        [] { return std::optional(security::LoginAnswer{QStringLiteral("clerk"), QStringLiteral("secret")}); });
    QVERIFY(w->userSecurity()->login(w.get()));
    // The failure comes after the login, as when another copy takes a security table between the two.
    data::TableLock lock;
    if (failure == u"lock")
        QVERIFY(lock.acquire(m_env->path(QStringLiteral("Data")), QStringLiteral("Ucs_rights"),
                             system::FileLock::Mode::Exclusive));
    if (failure == u"drop")
        data::SqlCommand::exec(*m_env->openDatabase(),
                               QStringLiteral("ALTER TABLE Ucs_userinfo RENAME COLUMN "
                                              "ADDITIONAL_INFO TO OTHER_INFO"));
    // Clears the messages from the login, so exactly one message from initialize is expected,
    // while the list stays empty.
    ui::Messages::clearShown();
    QCOMPARE(loginClerkAndListEmployees(*w), QStringList());
    const QList<ui::Messages::Shown> shown = ui::Messages::shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(
        shown.first().text.startsWith(QLatin1String("The record restriction of this user cannot be read")),
        qPrintable(shown.first().text));
    QFETCH(QString, reason);
    QVERIFY2(shown.first().text.contains(reason), qPrintable(shown.first().text));
}

// A settings file the program cannot read is left as it is at exit, and the user is told which file it is.
void TestStartup::unreadableSettingsFileIsKeptAndTold()
{
    const QString path = m_env->path(QStringLiteral("MyKodal.Ini"));
    // The explicit length 36 matters because the data begins with three zero bytes. Built from the
    // string alone, the array would stop at the first zero byte and come out empty.
    const QByteArray damaged("\x00\x00\x00[TLoginHelp]\r\nLoginMsgChecked=1\r\n", 36);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    auto w = makeWindow();
    w->userSecurity()->addLoginHandler(
        [] { return std::optional(security::LoginAnswer{QStringLiteral("gadwil"), QStringLiteral("gadwil")}); });
    QVERIFY(w->userSecurity()->login(w.get()));
    QVERIFY(w->initialize());
    ui::Messages::clearShown();
    // Closing the window is the exit. The file must then hold the same bytes as before, and the
    // single message must name its path with native separators.
    w->close();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
    const QList<ui::Messages::Shown> shown = ui::Messages::shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.first().text));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
