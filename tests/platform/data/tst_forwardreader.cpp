// The forward reader gives each value as the database stores it, whichever way it reads: straight from the
// SQLite statement, or through the driver when a bound value is of a kind only the driver binds.
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/ForwardReader.h"
#include "platform/data/SqlCommand.h"

#include <QDate>
#include <QTest>

using namespace kodal::data;
using kodal::test::TestEnvironment;

class TestForwardReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void storedValues_data();
    void storedValues();
    void badStatementIsRefused();
    void rerunReadsWithOtherValues_data();
    void rerunReadsWithOtherValues();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestForwardReader::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
}

void TestForwardReader::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestForwardReader::storedValues_data()
{
    QTest::addColumn<QVariant>("bound");
    QTest::newRow("bound as text: straight from SQLite") << QVariant(QStringLiteral("2001-01-01"));
    QTest::newRow("bound as a date: through the driver") << QVariant(QDate(2001, 1, 1));
}

// Two rows, read forward: every kind of stored value, text beyond ASCII as its UTF-8 bytes.
void TestForwardReader::storedValues()
{
    QFETCH(QVariant, bound);
    ForwardReader reader(*m_db,
                         QStringLiteral("SELECT 42 AS i, 2.5 AS r, 'Øster' AS t, x'00ff' AS b, NULL AS n, "
                                        "? AS p UNION ALL SELECT -7, 0.1, '', x'', NULL, 'x'"),
                         {bound});
    QCOMPARE(reader.columnCount(), 6);
    QVERIFY(reader.next());
    QCOMPARE(reader.kind(0), ForwardReader::Kind::Integer);
    QCOMPARE(reader.integer(0), 42);
    QCOMPARE(reader.bytes(0), QByteArrayView("42"));
    QCOMPARE(reader.kind(1), ForwardReader::Kind::Real);
    QCOMPARE(reader.real(1), 2.5);
    QCOMPARE(reader.kind(2), ForwardReader::Kind::Text);
    QCOMPARE(reader.bytes(2), QByteArrayView("\xC3\x98ster"));
    QCOMPARE(reader.value(2), QVariant(QStringLiteral("Øster")));
    QCOMPARE(reader.kind(3), ForwardReader::Kind::Blob);
    QCOMPARE(reader.value(3), QVariant(QByteArray("\x00\xff", 2)));
    QCOMPARE(reader.kind(4), ForwardReader::Kind::Null);
    QVERIFY(reader.value(4).isNull());
    QCOMPARE(reader.value(5).toString(), QStringLiteral("2001-01-01"));
    QVERIFY(reader.next());
    QCOMPARE(reader.integer(0), -7);
    QCOMPARE(reader.bytes(2), QByteArrayView(""));
    // Empty text, not NULL: bound again, it finds the row it came from.
    QCOMPARE(reader.kind(2), ForwardReader::Kind::Text);
    QVERIFY(!reader.value(2).toString().isNull());
    QVERIFY(!reader.next());
}

void TestForwardReader::badStatementIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             ForwardReader(*m_db, QStringLiteral("SELECT * FROM NoSuchTable")));
}

void TestForwardReader::rerunReadsWithOtherValues_data()
{
    storedValues_data();
}

// One statement read for each of several keys, on a connection that is no Database component.
void TestForwardReader::rerunReadsWithOtherValues()
{
    QFETCH(QVariant, bound);
    SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Employee (SSN, HireDate) VALUES ('1', '2001-01-01'), "
                                           "('2', '2002-02-02'), ('3', '2001-01-01')"));
    ForwardReader reader(m_db->connection(),
                         QStringLiteral("SELECT SSN FROM Employee WHERE HireDate = ? ORDER BY SSN"), {bound});
    QStringList first;
    while (reader.next())
        first << reader.value(0).toString();
    QCOMPARE(first, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    reader.rerun({QStringLiteral("2002-02-02")});
    QVERIFY(reader.next());
    QCOMPARE(reader.value(0).toString(), QStringLiteral("2"));
    // A new run in the middle of a read starts from the first row.
    reader.rerun({bound});
    QVERIFY(reader.next());
    QCOMPARE(reader.value(0).toString(), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestForwardReader)
#include "tst_forwardreader.moc"
