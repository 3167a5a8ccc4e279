/*
 * Checks that PreparedStatement stores each bound value exactly as a plain QSqlQuery binding on
 * the same connection does, keeps bound values across runs, and reports row ids and changed-row
 * counts. It also checks that refused rows raise a DatabaseError of the right kind. Each test gets
 * a fresh environment, a database and a temporary table t from init, and cleanup releases them
 * afterwards. Results are read back through stored, which gives both SQLite's storage class and
 * the quoted value, so a value kept as text and the same value kept as a number do not compare
 * equal.
 */
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/SqlCommand.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

using namespace kodal::data;
using kodal::test::TestEnvironment;

// A prepared statement stores every value exactly as the driver's own binding does, and fails as it does.
class TestPreparedStatement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesAreStoredAsTheDriverStoresThem_data();
    void valuesAreStoredAsTheDriverStoresThem();
    void boundValuesStayAndRunsReport();
    void refusedRowFailsAndLeavesNoReadOpen();

private:
    QString stored(const QString &key);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestPreparedStatement::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // The key k is a primary key, so a second insert with the same key is refused. Column v has no
    // declared type, so SQLite keeps each bound value in whatever storage class the binding gives
    // it. Column w is NOT NULL, so a missing value is refused.
    SqlCommand::exec(*m_db, QStringLiteral("CREATE TEMP TABLE t (k TEXT PRIMARY KEY, v, w TEXT NOT NULL)"));
}

void TestPreparedStatement::cleanup()
{
    // The database is released before the environment it was opened from, which is the reverse of
    // the order in init.
    m_db.reset();
    m_env.reset();
}

// The stored kind and value of a row, as SQLite writes them.
QString TestPreparedStatement::stored(const QString &key)
{
    // The result looks like "integer:42", "text:'x'" or "null:NULL".
    return SqlCommand::scalar(*m_db, QStringLiteral("SELECT typeof(v) || ':' || quote(v) FROM t WHERE k = ?"),
                              {key})
        .toString();
}

void TestPreparedStatement::valuesAreStoredAsTheDriverStoresThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QStringLiteral("Ann \u00e9\u4e2d"));
    // An empty but non-null QString and a null QString are separate rows, so each kind of binding
    // is compared on its own.
    QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("no value") << QVariant();
    QTest::newRow("whole number") << QVariant(42);
    QTest::newRow("logical") << QVariant(true);
    // 1 << 40 is 1099511627776, which does not fit in 32 bits.
    QTest::newRow("long number") << QVariant(qint64(1) << 40);
    QTest::newRow("fraction") << QVariant(1234.5);
    // Three bytes with a zero byte in the middle, so a binding that stopped at the zero would
    // store fewer bytes.
    QTest::newRow("bytes") << QVariant(QByteArray("a\0b", 3));
    QTest::newRow("date") << QVariant(QDate(2001, 2, 14));
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2001, 2, 14), QTime(9, 5, 7, 12)));
    QTest::newRow("unsigned") << QVariant(7u);
}

void TestPreparedStatement::valuesAreStoredAsTheDriverStoresThem()
{
    QFETCH(QVariant, value);
    // Both inserts use the same statement text and differ only in the key, so the two stored
    // results can be compared directly.
    PreparedStatement insert(*m_db, QStringLiteral("INSERT INTO t (k, v, w) VALUES (?, ?, 'x')"));
    insert.bind(0, QStringLiteral("ours"));
    insert.bind(1, value);
    insert.exec();
    QSqlQuery driver(m_db->connection());
    QVERIFY(driver.prepare(QStringLiteral("INSERT INTO t (k, v, w) VALUES (?, ?, 'x')")));
    driver.bindValue(0, QStringLiteral("driver's"));
    driver.bindValue(1, value);
    QVERIFY(driver.exec());
    QCOMPARE(stored(QStringLiteral("ours")), stored(QStringLiteral("driver's")));
}

// A value bound once is used by every later run; each run reports its own row id and changed rows.
void TestPreparedStatement::boundValuesStayAndRunsReport()
{
    PreparedStatement insert(*m_db, QStringLiteral("INSERT INTO t (k, v, w) VALUES (?, ?, ?)"));
    // Only position 0 is bound again inside the loop. Positions 1 and 2 are bound once here and
    // must still hold 5 and "x" on both runs.
    insert.bind(1, 5);
    insert.bind(2, QStringLiteral("x"));
    for (const QString &key : {QStringLiteral("a"), QStringLiteral("b")}) {
        insert.bind(0, key);
        insert.exec();
        QCOMPARE(insert.rowsAffected(), 1);
        // The id reported by the run must match the rowid that SQLite gave the row just inserted.
        QCOMPARE(
            insert.lastInsertId(),
            SqlCommand::scalar(*m_db, QStringLiteral("SELECT rowid FROM t WHERE k = ?"), {key}).toLongLong());
    }
    QCOMPARE(stored(QStringLiteral("b")), QStringLiteral("integer:5"));
    PreparedStatement update(*m_db, QStringLiteral("UPDATE t SET v = ?"));
    update.bind(0, 6);
    update.exec();
    // The UPDATE has no WHERE clause, so it changes both rows "a" and "b".
    QCOMPARE(update.rowsAffected(), 2);
    PreparedStatement find(*m_db, QStringLiteral("SELECT 1 FROM t WHERE k = ?"));
    find.bind(0, QStringLiteral("a"));
    // The SELECT finds the row for "a" but none for "z", which is bound into the same statement.
    QVERIFY(find.execFindsRow());
    find.bind(0, QStringLiteral("z"));
    QVERIFY(!find.execFindsRow());
}

// A key that repeats and a missing required value fail the run with their kind; the statement then runs
// again, and a look-up that found a row keeps no read open that would hold back the commit.
void TestPreparedStatement::refusedRowFailsAndLeavesNoReadOpen()
{
    Transaction transaction(*m_db);
    PreparedStatement insert(*m_db, QStringLiteral("INSERT INTO t (k, w) VALUES (?, ?)"),
                             QStringLiteral("Saving the row"));
    insert.bind(0, QStringLiteral("a"));
    insert.bind(1, QStringLiteral("x"));
    insert.exec();
    try {
        insert.exec();
        QFAIL("a repeated key was written");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::KeyViolation);
        QVERIFY(e.message().startsWith(QStringLiteral("Saving the row\n")));
        QVERIFY(e.message().contains(QStringLiteral("UNIQUE constraint failed")));
    }
    insert.bind(0, QStringLiteral("b"));
    insert.bind(1, QVariant());
    try {
        insert.exec();
        QFAIL("a missing required value was written");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::Validation);
    }
    insert.bind(1, QStringLiteral("y"));
    insert.exec();
    PreparedStatement find(*m_db, QStringLiteral("SELECT k FROM t"));
    QVERIFY(find.execFindsRow());
    transaction.commit();
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
    QVERIFY(!m_db->inTransaction());
}

QTEST_GUILESS_MAIN(TestPreparedStatement)
#include "tst_preparedstatement.moc"
