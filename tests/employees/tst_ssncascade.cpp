// An SSN change carried into every table that holds the employee's rows: all of them or none, with the
// values bound whatever they contain, and refused onto an SSN that rows already carry.
#include "TestEnvironment.h"

#include "employees/rules/SsnCascade.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"

#include <QTest>

using namespace kodal;
using kodal::data::SqlCommand;
using kodal::test::TestEnvironment;

namespace {

// The SSN the cascade moves away from. Every table gets one or two rows under it.
const QString kOld = QStringLiteral("100-00-0001");
// Another employee whose single row in each table must stay where it is.
const QString kOther = QStringLiteral("100-00-0002");

// A row of the table under the SSN; the other key columns get a value of their type.
void addRow(data::Database &db, const QString &table, const QString &ssn, int n)
{
    const data::TableDef *def = data::SchemaCatalog::instance().table(table);
    QStringList columns{QStringLiteral("SSN")};
    QVariantList values{ssn};
    for (const QString &key : def->primaryKey) {
        if (key == QLatin1String("SSN"))
            continue;
        columns.append(key);
        const data::FieldType type = def->column(key)->type;
        values.append(type == data::FieldType::Text ? QVariant(QStringLiteral("K%1").arg(n)) : QVariant(n));
    }
    // One placeholder per column; three columns give "?,?,?".
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // The table name goes through tableSql, while all values are bound.
    SqlCommand::exec(db,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(SqlCommand::tableSql(table), columns.join(QLatin1Char(',')), marks),
                     values);
}

// Counts one SSN's rows in a table, with the SSN bound as a value.
int rowsOf(data::Database &db, const QString &table, const QString &ssn)
{
    return SqlCommand::scalar(
               db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SSN = ?").arg(SqlCommand::tableSql(table)),
               {ssn})
        .toInt();
}

} // namespace

class TestSsnCascade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reachesEveryEmployeeTable();
    void movesEveryRowWithBoundValues_data();
    void movesEveryRowWithBoundValues();
    void refusesAnSsnTheRowsAlreadyCarry_data();
    void refusesAnSsnTheRowsAlreadyCarry();
    void failureHalfWayLeavesEveryRow_data();
    void failureHalfWayLeavesEveryRow();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
};

void TestSsnCascade::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // The counter runs across all tables, so no two added rows share their other key values.
    int n = 0;
    // Two rows of the employee in every table that allows two, one of another employee, and an applicant
    // who happens to have the same SSN.
    for (const QString &table : employees::ssnCascadeTables()) {
        // A table keyed by SSN alone can hold one row per SSN, so it gets one kOld row; every
        // other table gets two.
        const bool keyedBySsn =
            data::SchemaCatalog::instance().table(table)->primaryKey == QStringList{QStringLiteral("SSN")};
        addRow(*m_db, table, kOld, ++n);
        if (!keyedBySsn)
            addRow(*m_db, table, kOld, ++n);
        addRow(*m_db, table, kOther, ++n);
    }
    // Employee and applicant rows sit outside ssnCascadeTables. movesEveryRowWithBoundValues
    // checks that they keep kOld.
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO Employee (SSN, LastName) VALUES (?, 'Cole'), (?, 'Abbot')"),
                     {kOld, kOther});
    SqlCommand::exec(
        *m_db, QStringLiteral("INSERT INTO ApplicantsPerInfo (SSN, LastName) VALUES (?, 'Cole')"), {kOld});
}

void TestSsnCascade::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestSsnCascade::reachesEveryEmployeeTable()
{
    const QStringList tables = employees::ssnCascadeTables();
    for (const char *name :
         {"LeaveDetails", "Reviews", "Reporting", "Organization", "Wages", "PropertyDetails", "Tallies",
          "Education", "Licenses", "Contacts", "TrainingDetails", "BenefitDetails", "Incentives",
          "CobraPayments", "EligibleList"})
        QVERIFY2(tables.contains(QLatin1String(name)), name);
    // The employee row is the employee query's to write; an applicant's rows are no employee's.
    QVERIFY(!tables.contains(QStringLiteral("Employee")));
    QVERIFY(!tables.contains(QStringLiteral("ApplicantsPerInfo")));
}

void TestSsnCascade::movesEveryRowWithBoundValues_data()
{
    QTest::addColumn<QString>("newSsn");
    QTest::newRow("plain") << "200-00-0009";
    QTest::newRow("double quotes") << "12\"3\"4";
    QTest::newRow("single quote") << "O'Neil-1";
    // Each new SSN must be stored verbatim, so rowsOf under newSsn finds exactly the rows moved.
    QTest::newRow("statement in it") << "x\"; DELETE FROM Wages; --";
    QTest::newRow("always true") << "' OR '1'='1";
    // If "SSN" were pasted into the statement text, "WHERE SSN = SSN" would match every row.
    // Bound, it matches only rows holding the literal "SSN", so kOther's rows must still count 1.
    QTest::newRow("a column's name") << "SSN";
}

void TestSsnCascade::movesEveryRowWithBoundValues()
{
    QFETCH(QString, newSsn);
    // Per-table counts of kOld taken before the cascade; a table keyed by SSN holds 1, any other
    // table 2.
    QHash<QString, int> before;
    for (const QString &table : employees::ssnCascadeTables())
        before.insert(table, rowsOf(*m_db, table, kOld));

    employees::cascadeSsn(*m_db, kOld, newSsn);

    for (const QString &table : employees::ssnCascadeTables()) {
        QCOMPARE(rowsOf(*m_db, table, newSsn), before.value(table));
        QCOMPARE(rowsOf(*m_db, table, kOld), 0);
        QCOMPARE(rowsOf(*m_db, table, kOther), 1);
    }
    QCOMPARE(rowsOf(*m_db, QStringLiteral("ApplicantsPerInfo"), kOld), 1);
    QCOMPARE(rowsOf(*m_db, QStringLiteral("Employee"), kOld), 1);
}

void TestSsnCascade::refusesAnSsnTheRowsAlreadyCarry_data()
{
    QTest::addColumn<QString>("table");
    // Rows under an SSN that has no Employee row.
    QTest::newRow("wages of a deleted employee") << "Wages";
    QTest::newRow("COBRA payments") << "CobraPayments";
    QTest::newRow("leave balances") << "Tallies";
}

void TestSsnCascade::refusesAnSsnTheRowsAlreadyCarry()
{
    QFETCH(QString, table);
    const QString orphan = QStringLiteral("300-00-0003");
    // n = 99 keeps the added row's other key values apart from those added in init.
    addRow(*m_db, table, orphan, 99);

    // tableHoldingSsn names the table that already uses that SSN.
    QCOMPARE(employees::tableHoldingSsn(*m_db, orphan), table);
    try {
        employees::cascadeSsn(*m_db, kOld, orphan);
        QFAIL("the cascade merged the employee's rows with rows already there");
    } catch (const data::DatabaseError &e) {
        // The error must be a key violation that names both the SSN and the table.
        QVERIFY(e.isKeyViolation());
        QVERIFY2(e.message().contains(orphan) && e.message().contains(table), qPrintable(e.message()));
    }
    // The existing row survives, and LeaveDetails still holds both kOld rows, so nothing was
    // moved.
    QCOMPARE(rowsOf(*m_db, table, orphan), 1);
    QCOMPARE(rowsOf(*m_db, QStringLiteral("LeaveDetails"), kOld), 2);
}

void TestSsnCascade::failureHalfWayLeavesEveryRow_data()
{
    // Whether an outer Transaction is open on the database while the cascade runs.
    QTest::addColumn<bool>("callersTransaction");
    QTest::newRow("its own transaction") << false;
    QTest::newRow("joining the caller's") << true;
}

void TestSsnCascade::failureHalfWayLeavesEveryRow()
{
    QFETCH(bool, callersTransaction);
    // A table late in the order refuses the change, after the earlier ones have taken it.
    const QStringList tables = employees::ssnCascadeTables();
    // The second-to-last table, so earlier tables have taken the update before this one refuses
    // it. This needs at least two cascade tables.
    const QString late = tables.at(tables.size() - 2);
    // The trigger aborts any update of that table with a message that the catch checks for.
    SqlCommand::exec(*m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN "
                                           "SELECT RAISE(ABORT, 'refused by the test'); END")
                                .arg(SqlCommand::tableSql(late)));
    const QString newSsn = QStringLiteral("200-00-0009");
    try {
        // Declared inside the try, so the outer transaction is destroyed before the checks after
        // the catch run.
        std::optional<data::Transaction> outer;
        if (callersTransaction)
            outer.emplace(*m_db);
        employees::cascadeSsn(*m_db, kOld, newSsn);
        QFAIL("the refused update was not reported");
    } catch (const data::DatabaseError &e) {
        QVERIFY2(e.message().contains(QLatin1String("refused by the test")), qPrintable(e.message()));
    }
    // In every table nothing carries the new SSN and kOld's rows remain: all rows moved or none.
    for (const QString &table : tables) {
        QVERIFY2(rowsOf(*m_db, table, newSsn) == 0, qPrintable(table));
        QVERIFY2(rowsOf(*m_db, table, kOld) > 0, qPrintable(table));
    }
}

QTEST_GUILESS_MAIN(TestSsnCascade)
#include "tst_ssncascade.moc"
