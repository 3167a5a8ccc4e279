// The security component without its dialogs: the state of each registered command from the rights tables,
// the logged-in user's additional information per application, the built-in administrator of a new
// database, passwords stored only as hashes, and copies of the program sharing one data directory.
#include "SecurityFixture.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Table.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kodal::data;
using namespace kodal::security;
using kodal::test::SecurityFixture;

// Tests of the user security component, each run on a fixture that init() builds fresh with users
// and registered commands and cleanup() destroys, so no data row sees another's rows. The
// data-driven tests log a user in with SecurityFixture::loginSilently, then write rights or
// additional-information rows straight to the tables through the store or SQL, and compare what
// the component reports. The remaining tests check that exactly one built-in administrator exists
// and refuses every change, that passwords are kept as Argon2id strings that never appear in the
// database files, that two components work on one database without holding its tables, and that
// each refused login costs exactly one hash verification.
struct StoredRight
{
    QString user;
    QString appKey;
    QString component;
    CommandState state;
};
using StoredRights = QList<StoredRight>;
// Registers StoredRight with Qt's meta-type system, so QList<StoredRight> can be a QTest data
// column and pass through QFETCH.
Q_DECLARE_METATYPE(StoredRight)

class TestUsersCS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandState_data();
    void commandState();
    void additionalInfo_data();
    void additionalInfo();
    void builtInAdministratorOfNewDatabase();
    void builtInAdministratorStays_data();
    void builtInAdministratorStays();
    void passwordsStoredOnlyAsHashes();
    void copiesShareOneDataDirectory();
    void tablesHeldExclusivelyRefuseLogin();
    void unknownNameCostsOneVerification_data();
    void unknownNameCostsOneVerification();

private:
    // Owned per test function: recreated in init() and dropped in cleanup(), so rights and rows
    // written by one data row are gone before the next.
    std::unique_ptr<SecurityFixture> m_fx;
};

void TestUsersCS::init()
{
    m_fx = std::make_unique<SecurityFixture>();
    // After this the users clerk and boss and the built-in gadwil exist, as userId() lookups made
    // before any login show; later tests count three users here.
    m_fx->addUsersAndCommands();
}

void TestUsersCS::cleanup()
{
    m_fx.reset();
}

void TestUsersCS::commandState_data()
{
    QTest::addColumn<QString>("user"); // empty: nobody logged in
    QTest::addColumn<StoredRights>("rights");
    QTest::addColumn<QString>("component");
    QTest::addColumn<CommandState>("state");

    // The application key whose rights apply to the component when no key is set, as the "another
    // application's right" row shows by having no effect.
    const QString app = QStringLiteral("Kodal Users");
    using S = CommandState;
    QTest::newRow("disabled") << "clerk" << StoredRights{{"clerk", app, "mnuEvents", S::Disabled}}
                              << "mnuEvents" << S::Disabled;
    QTest::newRow("invisible") << "clerk" << StoredRights{{"clerk", app, "mnuImport", S::Invisible}}
                               << "mnuImport" << S::Invisible;
    QTest::newRow("explicitly enabled")
        << "clerk" << StoredRights{{"clerk", app, "mnuImport", S::EnabledVisible}} << "mnuImport"
        << S::EnabledVisible;
    // A right stored for one component does not touch another; a registered component with no
    // stored right defaults to EnabledVisible.
    QTest::newRow("no right stored") << "clerk" << StoredRights{{"clerk", app, "mnuEvents", S::Invisible}}
                                     << "mnuExport" << S::EnabledVisible;
    QTest::newRow("another application's right")
        << "clerk" << StoredRights{{"clerk", "Other App", "mnuEvents", S::Invisible}} << "mnuEvents"
        << S::EnabledVisible;
    QTest::newRow("another user's right") << "clerk" << StoredRights{{"boss", app, "mnuEvents", S::Invisible}}
                                          << "mnuEvents" << S::EnabledVisible;
    // A stored right cannot make a component known: registration is checked first, so mnuSecret
    // stays NotRegistered.
    QTest::newRow("right to an unregistered component")
        << "clerk" << StoredRights{{"clerk", app, "mnuSecret", S::EnabledVisible}} << "mnuSecret"
        << S::NotRegistered;
    // Component names are matched with case: mnuEvents is registered, MNUEVENTS is not.
    QTest::newRow("name differs in case") << "clerk" << StoredRights{} << "MNUEVENTS" << S::NotRegistered;
    // The administrator flag overrides the stored Invisible right.
    QTest::newRow("administrator flag") << "boss" << StoredRights{{"boss", app, "mnuEvents", S::Invisible}}
                                        << "mnuEvents" << S::EnabledVisible;
    QTest::newRow("built-in administrator")
        << "gadwil" << StoredRights{{"gadwil", app, "mnuEvents", S::Disabled}} << "mnuEvents"
        << S::EnabledVisible;
    // With nobody logged in, a registered command is Disabled, while an unregistered one is still
    // reported NotRegistered.
    QTest::newRow("nobody logged in") << "" << StoredRights{} << "mnuEvents" << S::Disabled;
    QTest::newRow("unregistered, nobody logged in") << "" << StoredRights{} << "mnuHelp" << S::NotRegistered;
}

void TestUsersCS::commandState()
{
    QFETCH(QString, user);
    QFETCH(StoredRights, rights);
    QFETCH(QString, component);

    // gadwil logs in with its own name as the password; every other user with the name plus "-pw",
    // for example clerk with "clerk-pw".
    if (!user.isEmpty())
        QVERIFY(SecurityFixture::loginSilently(*m_fx->users, user, user == "gadwil" ? user : user + "-pw"));
    // Written after the login, as an administrator in another copy would: the answer comes from the tables.
    for (const StoredRight &r : rights)
        m_fx->store->setRight(m_fx->userId(r.user), r.appKey, r.component, r.state);
    // QTEST reads the expected value from the "state" column directly, so no QFETCH of it is
    // needed.
    QTEST(m_fx->users->commandState(component), "state");
}

void TestUsersCS::additionalInfo_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("appKey");
    QTest::addColumn<QString>("info");

    QTest::newRow("own row") << "clerk"
                             << "Kodal Users"
                             << "(Department <> 'Sales')";
    QTest::newRow("own row of another application") << "clerk"
                                                    << "Other App"
                                                    << "(Department <> 'Payroll')";
    QTest::newRow("no row for the application") << "clerk"
                                                << "Third App"
                                                << "";
    QTest::newRow("user without rows") << "boss"
                                       << "Kodal Users"
                                       << "";
    QTest::newRow("built-in administrator") << "gadwil"
                                            << "Kodal Users"
                                            << "";
}

void TestUsersCS::additionalInfo()
{
    QFETCH(QString, user);
    QFETCH(QString, appKey);
    // clerk gets rows for two applications and gadwil one; boss gets none, so "user without rows"
    // checks the empty default.
    const QString insert =
        QStringLiteral("INSERT INTO Ucs_userinfo (APP_KEY, USER_ID, ADDITIONAL_INFO) VALUES (?, ?, ?)");
    const int clerk = m_fx->userId(QStringLiteral("clerk"));
    const int gadwil = m_fx->userId(QStringLiteral("gadwil"));
    SqlCommand::exec(*m_fx->db, insert,
                     {QStringLiteral("Kodal Users"), clerk, QStringLiteral("(Department <> 'Sales')")});
    SqlCommand::exec(*m_fx->db, insert,
                     {QStringLiteral("Other App"), clerk, QStringLiteral("(Department <> 'Payroll')")});
    // gadwil has a row, yet its expected information is empty: the built-in administrator gets no
    // additional information even with a stored row.
    SqlCommand::exec(*m_fx->db, insert,
                     {QStringLiteral("Kodal Users"), gadwil, QStringLiteral("(Department <> 'Sales')")});

    // Selects which application's row applies; rows stored under other keys must be ignored.
    m_fx->users->setAppKey(appKey);
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, user, user == "gadwil" ? user : user + "-pw"));
    // "<unread>" stands in for an empty optional, so an expected empty string passes only when the
    // component returned a value, not when it read nothing.
    QTEST(m_fx->users->additionalInfo().value_or(QStringLiteral("<unread>")), "info");
}

void TestUsersCS::builtInAdministratorOfNewDatabase()
{
    QCOMPARE(UserSecurity::builtInAdministratorName(), QStringLiteral("gadwil"));
    // Every copy that starts on the database looks for it; only the first creates it.
    const auto otherCopy = SecurityFixture::newComponent();
    QVERIFY(SecurityFixture::loginSilently(*otherCopy, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
    const QList<QVariantHash> builtIn = SqlCommand::rows(
        *m_fx->db, QStringLiteral("SELECT USERCS_NAME, IS_ADMIN FROM Ucs_users WHERE IS_BUILTIN = 1"));
    QCOMPARE(builtIn.size(), 1);
    QCOMPARE(builtIn.first().value(QStringLiteral("USERCS_NAME")).toString(), QStringLiteral("gadwil"));
    // The row found must be named gadwil and carry the administrator flag.
    QCOMPARE(builtIn.first().value(QStringLiteral("IS_ADMIN")).toInt(), 1);
    // The component takes the administrator status of gadwil from the stored flag.
    QVERIFY(m_fx->users->isAdministrator());
}

void TestUsersCS::builtInAdministratorStays_data()
{
    // change selects the attempt: 0 renames, 1 deletes, 2 clears the administrator flag.
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("rename") << 0 << "The built-in administrator cannot be renamed.";
    QTest::newRow("delete") << 1 << "The built-in administrator cannot be deleted.";
    QTest::newRow("take the flag") << 2 << "The built-in administrator is always an administrator.";
}

void TestUsersCS::builtInAdministratorStays()
{
    QFETCH(int, change);
    QFETCH(QString, refusal);
    UserStore &store = *m_fx->store;
    const int id = m_fx->userId(QStringLiteral("gadwil"));
    try {
        if (change == 0)
            store.renameUser(id, QStringLiteral("root"));
        else if (change == 1)
            store.deleteUser(id);
        else
            store.setAdministrator(id, false);
        // Reached only when the change did not throw.
        QFAIL("the built-in administrator was changed");
    } catch (const DatabaseError &e) {
        // The refusal must be a validation error whose message is the exact text of the data row.
        QCOMPARE(e.kind(), DatabaseError::Kind::Validation);
        QCOMPARE(e.message(), refusal);
    }
    // After the refusal the row must be unchanged: still there, still named gadwil, still
    // administrator and built-in.
    const std::optional<UserRecord> user = store.user(id);
    QVERIFY(user);
    QCOMPARE(user->name, QStringLiteral("gadwil"));
    QVERIFY(user->isAdmin && user->isBuiltIn);
}

void TestUsersCS::passwordsStoredOnlyAsHashes()
{
    // Distinctive strings, so finding their bytes anywhere in the files means a password was
    // stored readable.
    const QStringList secrets{QStringLiteral("Kx9-first-secret"), QStringLiteral("Pq4-second-secret")};
    // One through this copy's own store, one through another connection.
    QVERIFY(
        SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    // One secret replaces an existing user's password, the other creates a new user.
    m_fx->store->setPassword(m_fx->userId(QStringLiteral("clerk")), secrets.at(0));
    m_fx->store->addUser(QStringLiteral("temp"), secrets.at(1));
    // A login with the new password shows the stored hash verifies.
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("temp"), secrets.at(1)));

    const QList<QVariantHash> stored =
        SqlCommand::rows(*m_fx->db, QStringLiteral("SELECT USERCS_NAME, PASSWORD_HASH FROM Ucs_users"));
    // Each stored hash, the fixture users' included, must be an Argon2id string; a failure names
    // the user.
    for (const QVariantHash &row : stored)
        QVERIFY2(
            row.value(QStringLiteral("PASSWORD_HASH")).toString().startsWith(QLatin1String("$argon2id$")),
            qPrintable(row.value(QStringLiteral("USERCS_NAME")).toString()));
    // Three fixture users plus temp, so the loop covered every row.
    QCOMPARE(stored.size(), 4);

    // The files are read only once every connection of this process is closed: a descriptor of our own on
    // a database file that SQLite holds open would drop SQLite's locks on it when closed.
    const QString dataFile = m_fx->db->filePath();
    m_fx->store.reset();
    m_fx->db->close();
    m_fx->users.reset();
    // The main file and its write-ahead log; the log may not exist, and is then skipped.
    for (const QString &path : {dataFile, dataFile + QStringLiteral("-wal")}) {
        QFile file(path);
        if (!file.exists())
            continue;
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QString &secret : secrets) {
            QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(path));
            // Also searched as raw UTF-16 code units, two bytes each: the 16-character first
            // secret makes a 32-byte pattern.
            QVERIFY2(!bytes.contains(
                         QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)),
                     qPrintable(path));
        }
    }
}

void TestUsersCS::copiesShareOneDataDirectory()
{
    const auto secondCopy = SecurityFixture::newComponent();
    // The second component registers the same commands, so mnuEvents is known to it too.
    secondCopy->registerCommands(m_fx->users->registeredCommands());
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
    QVERIFY(SecurityFixture::loginSilently(*secondCopy, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    // clerk has no stored right for mnuEvents, so the second component gives the default
    // EnabledVisible.
    QCOMPARE(secondCopy->commandState(QStringLiteral("mnuEvents")), CommandState::EnabledVisible);
    QVERIFY(m_fx->users->isAdministrator());

    // Nothing of the security tables stays open: the program's exclusive open at start succeeds.
    for (const char *name : {"Ucs_users", "Ucs_userinfo", "Ucs_rights"}) {
        Table table;
        table.setDatabase(m_fx->db.get());
        table.setTableName(QLatin1String(name));
        table.setExclusive(true);
        table.open();
        QVERIFY(table.isActive());
    }
}

void TestUsersCS::tablesHeldExclusivelyRefuseLogin()
{
    Table held;
    held.setDatabase(m_fx->db.get());
    held.setTableName(QStringLiteral("Ucs_rights"));
    held.setExclusive(true);
    // Holds Ucs_rights exclusively, as another running program would.
    held.open();

    QVERIFY(
        !SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
    // The login is refused with one message naming the held table.
    QCOMPARE(SecurityFixture::messages(),
             QStringList{"Table Ucs_rights is open exclusively by another user."});
    held.close();
    // Once the table is released the same login succeeds, so the refusal lasted only as long as
    // the hold.
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
}

void TestUsersCS::unknownNameCostsOneVerification_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << "clerk"
                                    << "clerk-pw" << true;
    QTest::newRow("wrong password") << "clerk"
                                    << "guess" << false;
    QTest::newRow("unknown name") << "nobody"
                                  << "guess" << false;
    // Unknown names, with or without a password, and the empty name are refused like a wrong
    // password.
    QTest::newRow("unknown name, empty password") << "nobody"
                                                  << "" << false;
    QTest::newRow("empty name") << ""
                                << "guess" << false;
}

void TestUsersCS::unknownNameCostsOneVerification()
{
    // A refusal must do the same work whether or not the name exists, or its time gives the name away.
    QFETCH(QString, name);
    QFETCH(QString, password);
    // A first authenticate call runs before the count is taken, so only the call under test is
    // measured.
    m_fx->store->authenticate(QStringLiteral("gadwil"), QStringLiteral("warm-up"));
    const int before = m_fx->hasher.verifications();
    QTEST(m_fx->store->authenticate(name, password).has_value(), "accepted");
    // Exactly one verification in every row: accepted, wrong password, unknown name or empty name
    // alike.
    QCOMPARE(m_fx->hasher.verifications() - before, 1);
}

QTEST_MAIN(TestUsersCS)
#include "tst_usersecurity.moc"
