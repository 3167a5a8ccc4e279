// Tables and database components: names written as file names, exclusive open, emptying, the list of open
// datasets, alias switching, and data directories that cannot be used.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/AliasRegistry.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

// Each test slot runs between init and cleanup, so every case starts from its own environment and
// its own open database that holds the staff rows. Tests that need a second holder or a broken
// data directory build their extra Database objects locally.
class TestTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tableNamesAsFileNames_data();
    void tableNamesAsFileNames();
    void exclusiveOpenRefusedWhileOthersHoldIt();
    void exclusiveHolderRefusesOthers();
    void emptyTableDeletesEveryRow();
    void openDatasetsInOpeningOrder();
    void aliasSwitchClosesDatasets();
    void unusableDataDirectory_data();
    void unusableDataDirectory();
    void missingDataDirectoryIsCreated();

private:
    // Builds a component that is not yet opened, bound to db and naming table. The object name is
    // the name that the database's list of open datasets reports, as openDatasetsInOpeningOrder
    // compares.
    std::unique_ptr<Table> makeTable(Database &db, const QString &name, const QString &table);

    std::unique_ptr<TestEnvironment> m_env;
    // Opened from m_env in init, so it has to be released before m_env is.
    std::unique_ptr<Database> m_db;
};

void TestTable::init()
{
    // The database is opened from the environment, so the environment has to exist first. The
    // tests below expect the staff fixture to leave five rows in Employee.
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db);
}

void TestTable::cleanup()
{
    // This is the reverse of the order init built them in: the database is closed before the
    // environment it was opened from goes away.
    m_db.reset();
    m_env.reset();
}

std::unique_ptr<Table> TestTable::makeTable(Database &db, const QString &name, const QString &table)
{
    auto t = std::make_unique<Table>();
    t->setObjectName(name);
    t->setDatabase(&db);
    t->setTableName(table);
    return t;
}

void TestTable::tableNamesAsFileNames_data()
{
    // All three spellings, bare, with the .DB extension and in lower case, must reach the same
    // Employee table.
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Employee";
    QTest::newRow("file") << "Employee.DB";
    QTest::newRow("lower-case file") << "employee.db";
}

void TestTable::tableNamesAsFileNames()
{
    QFETCH(QString, name);
    auto t = makeTable(*m_db, QStringLiteral("Table1"), name);
    t->open();
    // The same five fixture rows come back whichever spelling was used.
    QCOMPARE(t->recordCount(), 5);
}

void TestTable::exclusiveOpenRefusedWhileOthersHoldIt()
{
    // Another copy of the program on the same data directory has the table open.
    auto other = m_env->openDatabase();
    // This spelling differs in case from the "UCS_USERINFO" one below, so the lock has to hold
    // across case spellings of one table.
    auto shared = makeTable(*other, QStringLiteral("tShared"), QStringLiteral("Ucs_userinfo"));
    shared->open();

    auto mine = makeTable(*m_db, QStringLiteral("tExclusive"), QStringLiteral("UCS_USERINFO"));
    mine->setExclusive(true);
    try {
        // The open must throw; QFAIL is reached only if an exclusive open is granted while the
        // shared holder is active.
        mine->open();
        QFAIL("exclusive open granted while another holder has the table open");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::Locked);
    }
    // A refused open leaves the component closed, and the same component can then open exclusively
    // once the other holder has closed.
    QVERIFY(!mine->isActive());
    shared->close();
    mine->open();
    QVERIFY(mine->isActive());
}

void TestTable::exclusiveHolderRefusesOthers()
{
    auto mine = makeTable(*m_db, QStringLiteral("tExclusive"), QStringLiteral("Ucs_userinfo"));
    mine->setExclusive(true);
    mine->open();
    // A second Database on the same environment stands for another copy of the program.
    auto other = m_env->openDatabase();
    auto shared = makeTable(*other, QStringLiteral("tShared"), QStringLiteral("Ucs_userinfo"));
    // While the exclusive holder is alive, even a shared open from another connection is refused.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, shared->open());
    mine.reset(); // destroying the component closes it and frees the table
    shared->open();
    QVERIFY(shared->isActive());
}

void TestTable::emptyTableDeletesEveryRow()
{
    auto t = makeTable(*m_db, QStringLiteral("tOrganization"), QStringLiteral("Organization.DB"));
    t->open();
    // With the filter on, only Finance rows would be visible. emptyTable must still remove every
    // row of Organization, not only the visible ones.
    t->setFilter(QStringLiteral("Department = 'Finance'"));
    t->setFiltered(true);
    t->emptyTable();
    QVERIFY(t->isEmpty());
    // The count goes through plain SQL rather than the component, so its filter cannot hide rows
    // that are left. Employee keeps its five rows, so only the named table is emptied.
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Organization")).toInt(), 0);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 5);
}

void TestTable::openDatasetsInOpeningOrder()
{
    auto a = makeTable(*m_db, QStringLiteral("tWages"), QStringLiteral("Wages"));
    auto b = makeTable(*m_db, QStringLiteral("tLookups"), QStringLiteral("Lookups"));
    auto c = makeTable(*m_db, QStringLiteral("tReviews"), QStringLiteral("Reviews"));
    // The opening order b, c, a differs from the order of creation, and the list must follow the
    // opening order.
    b->open();
    c->open();
    a->open();
    // The list is rebuilt on each call, so every comparison sees the state at that moment.
    auto names = [this] {
        QStringList list;
        for (Dataset *ds : m_db->openDatasets())
            list << ds->name();
        return list;
    };
    QCOMPARE(names(), (QStringList{"tLookups", "tReviews", "tWages"}));
    c->close();
    // Closing and reopening moves a dataset to the end of the list.
    c->open();
    QCOMPARE(names(), (QStringList{"tLookups", "tWages", "tReviews"}));
    // Destroying a component that is open takes it out of the list, with no explicit close.
    b.reset();
    QCOMPARE(names(), (QStringList{"tWages", "tReviews"}));
}

void TestTable::aliasSwitchClosesDatasets()
{
    auto t = makeTable(*m_db, QStringLiteral("tEmployee"), QStringLiteral("Employee"));
    t->open();
    // Switching the alias of a connected database closes its open datasets but keeps the database
    // connected.
    m_db->setAliasName(QStringLiteral("KodalSamples"));
    QVERIFY(!t->isActive());
    QVERIFY(m_db->isConnected());
    t->open();
    // The existing comment gives the reason for the zero: a fresh samples database with every
    // table and no rows.
    QCOMPARE(t->recordCount(), 0); // a new samples directory: every table, no rows
    // The KodalSamples alias is expected to resolve to the environment's Samples directory, where
    // the database file is created on first use.
    QVERIFY(QFile::exists(QDir(m_env->path(QStringLiteral("Samples"))).filePath(QStringLiteral("Kodal.sqlite"))));
}

void TestTable::unusableDataDirectory_data()
{
    // setup picks the damage: "file" puts a plain file where the data directory should be, and
    // "garbage" puts text in place of Kodal.sqlite. pathInMessage is the part of the path that the
    // error message must name.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("pathInMessage");
    QTest::newRow("directory is a file") << "file" << "Bad";
    QTest::newRow("not a database") << "garbage" << "Kodal.sqlite";
}

void TestTable::unusableDataDirectory()
{
    QFETCH(QString, setup);
    QFETCH(QString, pathInMessage);
    const QString dir = m_env->path(QStringLiteral("Bad"));
    // These bytes are written out and then compared again after the failed open.
    QByteArray garbage("This is a letter to the staff, not a database.");
    if (setup == QLatin1String("file")) {
        QFile f(dir);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    } else {
        QVERIFY(QDir().mkpath(dir));
        QFile f(QDir(dir).filePath(QStringLiteral("Kodal.sqlite")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // setPath is expected to return true when the alias Broken is registered for dir.
    QVERIFY(AliasRegistry::setPath(QStringLiteral("Broken"), dir));
    // A new Database, not m_db, so the failure cannot touch the fixture connection.
    Database db;
    db.setAliasName(QStringLiteral("Broken"));
    try {
        db.open();
        QFAIL("an unusable data directory was opened");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::BadFile);
        // QVERIFY2 prints the actual message if it does not name the expected path.
        QVERIFY2(e.message().contains(pathInMessage), qPrintable(e.message()));
    }
    QVERIFY(!db.isConnected());
    // Nothing was overwritten.
    QFile check(setup == QLatin1String("file") ? dir : QDir(dir).filePath(QStringLiteral("Kodal.sqlite")));
    QVERIFY(check.open(QIODevice::ReadOnly));
    // The file must hold exactly the garbage bytes, so the failed open neither overwrote nor
    // truncated it.
    QCOMPARE(check.readAll(), garbage);
}

void TestTable::missingDataDirectoryIsCreated()
{
    // None of the three nested directories exists yet.
    const QString dir = m_env->path(QStringLiteral("deep/new/Data"));
    QVERIFY(AliasRegistry::setPath(QStringLiteral("Fresh"), dir));
    Database db;
    db.setAliasName(QStringLiteral("Fresh"));
    // A path that is not a default one is created only when the user confirms it.
    QStringList asked;
    // The confirmer is set on the Database class, not on one object, so it is cleared again right
    // after the open. The lambda records each question as "directory|alias" and answers yes.
    Database::setCreationConfirmer([&asked](const QString &directory, const QString &alias) {
        asked << directory + QLatin1Char('|') + alias;
        return true;
    });
    db.open();
    Database::setCreationConfirmer({});
    // The question is asked exactly once, for the full path and the alias name.
    QCOMPARE(asked, QStringList{dir + QStringLiteral("|Fresh")});
    QVERIFY(QFile::exists(QDir(dir).filePath(QStringLiteral("Kodal.sqlite"))));
    // The new database already has its tables: Lookups exists and is empty.
    QCOMPARE(SqlCommand::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
