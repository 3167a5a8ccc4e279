/*
 * Checks the schema catalog: how a name or file path resolves to a declared table, case-blind
 * lookups of columns and indexes, the checks a catalog runs on its own declaration, and how
 * ensureSchema brings a scratch file to the current version. Every catalog is built by testCatalog
 * from Person and PayHistory, plus any extra tables and upgrade steps. Each marking step appends
 * its from-version to every name, so the final name records which steps ran and in what order.
 * SchemaCatalog::install is static and returns the catalog it replaces, so the tests that install
 * one put the previous one back.
 */
#include "ScratchDatabase.h"
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseFile.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTest>

#include <cstdlib>
#include <stdexcept>

using namespace kodal::data;
using kodal::test::ScratchDatabase;
using kodal::test::TestEnvironment;

namespace {

// A small schema of the tests' own: the engine is the mechanism and knows no table of the program.
TableDef person()
{
    // Keyed by Code, with one index, ByName, over Name then Town; lookupsIgnoreCase relies on Town
    // being the third column and on the index being spelled ByName.
    return TableDef{
        QStringLiteral("Person"),
        {ColumnDef{QStringLiteral("Code"), FieldType::Text, 10, true, {}},
         ColumnDef{QStringLiteral("Name"), FieldType::Text, 32, false, {}},
         ColumnDef{QStringLiteral("Town"), FieldType::Text, 32, false, {}}},
        {QStringLiteral("Code")},
        {IndexDef{QStringLiteral("ByName"),
                  {IndexField{QStringLiteral("Name")}, IndexField{QStringLiteral("Town"), true}}}}};
}

TableDef payHistory()
{
    // The empty third and fourth members leave this table with no key and no index.
    return TableDef{QStringLiteral("PayHistory"),
                    {ColumnDef{QStringLiteral("Code"), FieldType::Text, 10, false, {}},
                     ColumnDef{QStringLiteral("Rate"), FieldType::Currency, 0, false, {}}},
                    {},
                    {}};
}

// A table of one text column.
TableDef plainTable(const QString &name)
{
    // Key and index lists keep their defaults; declarationFaults also uses this to declare names
    // that clash, such as "person" or "SchemaInfo".
    TableDef def;
    def.name = name;
    def.columns = {ColumnDef{QStringLiteral("Code"), FieldType::Text, 10, false, {}}};
    return def;
}

TableDef visit()
{
    return plainTable(QStringLiteral("Visit"));
}

SchemaCatalog testCatalog(int version, QList<UpgradeStep> steps = {}, QList<TableDef> more = {})
{
    // Person and PayHistory always come first, then the extra tables; the steps are moved in as
    // given, in any order.
    return SchemaCatalog(QList<TableDef>{person(), payHistory()} + more, version, std::move(steps));
}

// A step that marks every person's name with its version, so the names tell which steps ran in which order.
UpgradeStep marking(int from)
{
    // An UpgradeStep is built from its from-version, its routine and a description; the
    // description reappears in the message of a failed upgrade.
    return {from,
            [from](QSqlDatabase &db, const SchemaCatalog &) {
                // The version is bound as a parameter and appended, so after the steps from 1, 2
                // and 3 a name "Ann" reads "Ann123".
                SqlCommand::exec(db, QStringLiteral("UPDATE \"Person\" SET \"Name\" = \"Name\" || ?"),
                                 {QString::number(from)});
            },
            QStringLiteral("names marked with %1").arg(from)};
}

// A file of the given version made by an older (or newer) program, holding one person.
void makeFile(ScratchDatabase &t, int version)
{
    // On an empty scratch file ensureSchema creates the tables and records the given version
    // without running any step; an empty string means success. A version above the catalog's, as
    // with 5, yields a file from a newer program.
    QCOMPARE(t.ensureSchema(testCatalog(version)), QString());
    QCOMPARE(t.exec(QStringLiteral("INSERT INTO \"Person\" (\"Code\", \"Name\") VALUES ('1', 'Ann')")),
             QString());
}

QStringList names(ScratchDatabase &t)
{
    // With a single person this gives a one-element list, which makes the marks easy to compare.
    return t.column(QStringLiteral("SELECT \"Name\" FROM \"Person\" ORDER BY \"Code\""));
}

// A refused attempt must leave no transaction open behind it.
bool noTransactionOpen(ScratchDatabase &t)
{
    // Beginning a transaction fails while one is already open; the rollback runs only when the
    // begin succeeded and leaves the file as it was.
    return t.db().transaction() && t.db().rollback();
}

} // namespace

class tst_SchemaCatalog : public QObject
{
    Q_OBJECT

private slots:
    void tableNames_data();
    void tableNames();
    void lookupsIgnoreCase();
    void declarationFaults_data();
    void declarationFaults();
    void ensureSchemaTwiceKeepsData();
    void stepsRunInOrder_data();
    void stepsRunInOrder();
    void failingStepLeavesTheFileUnchanged_data();
    void failingStepLeavesTheFileUnchanged();
    void newerSchemaIsRefused();
    void databaseTakesTheInstalledCatalog();
    void openingWithoutSchemaIsRefused();
};

void tst_SchemaCatalog::tableNames_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("table");

    // A bare table name resolves to itself.
    QTest::newRow("table name") << "Person"
                                << "Person"
                                << "Person";
    // baseTableName drops the extension whatever its case and keeps the rest as written; table()
    // then matches without regard to case.
    QTest::newRow("file, lower case") << "person.db"
                                      << "person"
                                      << "Person";
    QTest::newRow("file, upper-case extension") << "Person.DB"
                                                << "Person"
                                                << "Person";
    // Both '/' and '\\' separators are stripped, so a Windows path resolves on any platform.
    QTest::newRow("path") << "/path/PayHistory.db"
                          << "PayHistory"
                          << "PayHistory";
    QTest::newRow("windows path") << "C:\\Kodal\\Data\\PayHistory.db"
                                  << "PayHistory"
                                  << "PayHistory";
    QTest::newRow("other case") << "PAYHISTORY.DB"
                                << "PAYHISTORY"
                                << "PayHistory";
    // The version table resolves even though testCatalog never declares it.
    QTest::newRow("the version table") << "SchemaInfo"
                                       << "SchemaInfo"
                                       << "SchemaInfo";
    // An undeclared name still yields a base name, but table() returns null; empty input gives
    // empty results for both.
    QTest::newRow("unknown table") << "Payroll.db"
                                   << "Payroll"
                                   << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void tst_SchemaCatalog::tableNames()
{
    QFETCH(QString, input);
    QFETCH(QString, baseName);
    QFETCH(QString, table);

    QCOMPARE(SchemaCatalog::baseTableName(input), baseName);
    const SchemaCatalog catalog = testCatalog(1);
    const TableDef *def = catalog.table(input);
    // A null pointer is compared as an empty name, which is what the unknown and empty rows
    // expect.
    QCOMPARE(def ? def->name : QString(), table);
}

void tst_SchemaCatalog::lookupsIgnoreCase()
{
    const TableDef def = person();
    // Column indexes count from zero in declaration order: Code 0, Name 1, Town 2.
    QCOMPARE(def.columnIndex(u"TOWN"), 2);
    QVERIFY(def.column(u"name"));
    QCOMPARE(def.column(u"name")->name, QStringLiteral("Name"));
    QCOMPARE(def.column(u"NoSuchColumn"), nullptr);
    QVERIFY(def.index(u"byname"));
    QCOMPARE(def.index(u"byname")->name, QStringLiteral("ByName"));
    QCOMPARE(def.index(u"NoSuchIndex"), nullptr);
}

void tst_SchemaCatalog::declarationFaults_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QList<int>>("steps"); // from these versions; a negative one: a step without its routine
    QTest::addColumn<QStringList>("tables"); // declared besides Person and PayHistory
    QTest::addColumn<bool>("valid");

    // The only valid row; its steps are expected back sorted as 1, 2.
    QTest::newRow("steps given out of order") << 3 << QList<int>{2, 1} << QStringList{} << true;
    // The version must be at least 1.
    QTest::newRow("version 0") << 0 << QList<int>{} << QStringList{} << false;
    QTest::newRow("step from 0") << 3 << QList<int>{0} << QStringList{} << false;
    // With version 3, steps may come only from 1 and 2: each step leads from its version to the
    // next one, up to the current.
    QTest::newRow("step from the current version") << 3 << QList<int>{3} << QStringList{} << false;
    QTest::newRow("step from a newer version") << 3 << QList<int>{4} << QStringList{} << false;
    QTest::newRow("step twice") << 3 << QList<int>{1, 2, 1} << QStringList{} << false;
    QTest::newRow("step without its routine") << 3 << QList<int>{-2} << QStringList{} << false;
    // "person" clashes with Person even though the case differs.
    QTest::newRow("table twice") << 3 << QList<int>{} << QStringList{"person"} << false;
    // The version table's name is reserved for the catalog.
    QTest::newRow("the version table declared") << 3 << QList<int>{} << QStringList{"SchemaInfo"} << false;
}

// A catalog is the program's own declaration: a fault in it stops the program at start-up, before a file
// is touched.
void tst_SchemaCatalog::declarationFaults()
{
    QFETCH(int, version);
    QFETCH(QList<int>, steps);
    QFETCH(QStringList, tables);
    QFETCH(bool, valid);

    QList<UpgradeStep> declared;
    for (int from : std::as_const(steps)) {
        // A negative entry such as -2 becomes the step from 2 with its routine cleared.
        UpgradeStep step = marking(std::abs(from));
        if (from < 0)
            step.run = nullptr;
        declared.append(step);
    }
    QList<TableDef> more;
    for (const QString &name : std::as_const(tables))
        more.append(plainTable(name));
    if (valid) {
        const SchemaCatalog catalog = testCatalog(version, declared, more);
        QList<int> order;
        for (const UpgradeStep &step : catalog.upgradeSteps())
            order.append(step.fromVersion);
        QCOMPARE(order, (QList<int>{1, 2}));
    } else {
        // The constructor itself throws, so a faulty catalog never exists.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, testCatalog(version, declared, more));
    }
}

void tst_SchemaCatalog::ensureSchemaTwiceKeepsData()
{
    ScratchDatabase t;
    // The file is already at version 3, so neither step may run; the name therefore stays
    // unmarked.
    const SchemaCatalog catalog = testCatalog(3, {marking(1), marking(2)});
    makeFile(t, 3);

    QCOMPARE(t.ensureSchema(catalog), QString());

    QCOMPARE(names(t), QStringList{"Ann"});
    // Exactly one name/value row after two passes: ensureSchema does not add a second version row.
    QCOMPARE(t.column(QStringLiteral("SELECT \"NAME\" || '=' || \"VALUE\" FROM \"SchemaInfo\"")),
             QStringList{"version=3"});
}

void tst_SchemaCatalog::stepsRunInOrder_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("name");

    // The steps from the stored version through 3 run, so a file at schema 1 gets all three marks
    // in ascending order.
    QTest::newRow("schema 1: every step") << 1 << "Ann123";
    QTest::newRow("schema 2") << 2 << "Ann23";
    QTest::newRow("schema 3: the last step") << 3 << "Ann3";
    QTest::newRow("current schema: none") << 4 << "Ann";
}

// An older file goes through each step from its own version on, oldest first, whatever the order the steps
// were declared in; the missing tables are then made and the current version written.
void tst_SchemaCatalog::stepsRunInOrder()
{
    QFETCH(int, stored);
    QFETCH(QString, name);
    ScratchDatabase t;
    makeFile(t, stored);
    // Visit is declared only in the newer catalog, so ensureSchema must create it after the steps.
    QVERIFY(!t.userTables().contains(QLatin1String("Visit")));

    const SchemaCatalog catalog = testCatalog(4, {marking(3), marking(1), marking(2)}, {visit()});
    QCOMPARE(t.ensureSchema(catalog), QString());

    QCOMPARE(names(t), QStringList{name});
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), 4);
    QCOMPARE(t.userTables(), (QStringList{"PayHistory", "Person", "SchemaInfo", "Visit"}));
}

void tst_SchemaCatalog::failingStepLeavesTheFileUnchanged_data()
{
    QTest::addColumn<bool>("refusedByStep"); // else a statement of the step fails
    QTest::addColumn<QString>("reason");

    QTest::newRow("the step refuses the file") << true << "Ann is in the way";
    QTest::newRow("a statement of the step fails") << false << "no such table";
}

// A step that fails undoes the steps before it: the file keeps its version, its rows and its tables, and the
// message names the step.
void tst_SchemaCatalog::failingStepLeavesTheFileUnchanged()
{
    QFETCH(bool, refusedByStep);
    QFETCH(QString, reason);
    ScratchDatabase t;
    makeFile(t, 1);
    // The step from 2 fails only after marking(1) has run; the name still reading "Ann" rather
    // than "Ann1" shows the earlier step was undone. The second case fails because SQLite reports
    // a missing table.
    const UpgradeStep failing{2,
                              [refusedByStep](QSqlDatabase &db, const SchemaCatalog &) {
                                  if (refusedByStep)
                                      throw DatabaseError(DatabaseError::Kind::Validation,
                                                          QStringLiteral("Ann is in the way."));
                                  SqlCommand::exec(db, QStringLiteral("DELETE FROM \"NoSuchTable\""));
                              },
                              QStringLiteral("the failing step")};
    const SchemaCatalog catalog = testCatalog(3, {marking(1), failing}, {visit()});

    const QString error = t.ensureSchema(catalog);

    // The message names the upgrade that failed as "from schema N to N+1 (description)".
    QVERIFY2(error.contains(QLatin1String("from schema 2 to 3 (the failing step)")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), 1);
    QCOMPARE(names(t), QStringList{"Ann"});
    QCOMPARE(t.userTables(), (QStringList{"PayHistory", "Person", "SchemaInfo"}));
    QVERIFY(noTransactionOpen(t));
}

// A file of a newer schema is refused before any step runs, and left exactly as it is.
void tst_SchemaCatalog::newerSchemaIsRefused()
{
    ScratchDatabase t;
    makeFile(t, 5);
    // A snapshot taken before the attempt, compared afterwards to show the file was not changed at
    // all.
    const QStringList shape = t.shape();
    const SchemaCatalog catalog = testCatalog(4, {marking(1), marking(2), marking(3)}, {visit()});

    bool refused = false;
    try {
        // The catalog is called directly, not through the scratch wrapper that turns errors into
        // strings, so the error's kind can be checked.
        catalog.ensureSchema(t.db());
    } catch (const DatabaseError &error) {
        refused = true;
        QCOMPARE(error.kind(), DatabaseError::Kind::BadFile);
        QVERIFY2(error.message().contains(QLatin1String("newer version of Kodal (schema 5)")),
                 qPrintable(error.message()));
    }
    // Without this flag, a call that did not throw would skip the catch and pass unnoticed.
    QVERIFY(refused);
    QCOMPARE(t.shape(), shape);
    QCOMPARE(names(t), QStringList{"Ann"});
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), 5);
    QVERIFY(noTransactionOpen(t));
}

// A database is made from whichever catalog the program installed, and from nothing else.
void tst_SchemaCatalog::databaseTakesTheInstalledCatalog()
{
    TestEnvironment env;
    const SchemaCatalog catalog = testCatalog(2);
    // The guard restores the previous catalog even when a failed QCOMPARE returns early from this
    // test.
    const SchemaCatalog *before = SchemaCatalog::install(&catalog);
    const auto restore = qScopeGuard([before] { SchemaCatalog::install(before); });

    // The database creates its file from the installed version-2 catalog, so Person exists and
    // takes a row at once.
    const auto db = env.openDatabase();
    SqlCommand::exec(*db, QStringLiteral("INSERT INTO \"Person\" (\"Code\", \"Name\") VALUES ('1', 'Ann')"));
    QCOMPARE(SqlCommand::scalar(*db, QStringLiteral("SELECT \"Name\" FROM \"Person\"")).toString(),
             QStringLiteral("Ann"));
    // Sorted so the comparison does not depend on the order in which the driver lists tables.
    QStringList tables = db->connection().tables();
    tables.sort();
    QCOMPARE(tables, (QStringList{"PayHistory", "Person", "SchemaInfo"}));
}

// Without an installed schema a database is neither opened nor created: the caller gets a message, and
// nothing is written.
void tst_SchemaCatalog::openingWithoutSchemaIsRefused()
{
    TestEnvironment env;
    // Installing null leaves no catalog at all; the previous one is restored on exit.
    const SchemaCatalog *before = SchemaCatalog::install(nullptr);
    const auto restore = qScopeGuard([before] { SchemaCatalog::install(before); });

    Database db;
    db.setDatabaseName(QStringLiteral("dbUsers"));
    db.setAliasName(QStringLiteral("Kodal"));
    QString message;
    try {
        // open must throw rather than create the database.
        db.open();
    } catch (const DatabaseError &error) {
        message = error.message();
    }
    QVERIFY2(message.contains(QLatin1String("No database schema is installed")), qPrintable(message));
    QVERIFY(!db.isConnected());
    // No Data directory appears under the environment, so the refusal came before anything was
    // written.
    QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("Data"))));

    const QString path = env.path(QStringLiteral("Kodal.sqlite"));
    // Creating a file directly is refused in the same way, and no file is left at the path.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DatabaseFile::create(path));
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(tst_SchemaCatalog)
#include "tst_schemacatalog.moc"
