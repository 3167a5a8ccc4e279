/*
 * Checks that RowReader and SqlCommand::rows give column values converted through the table's
 * field types: dates from stored text, logicals from 0/1, and null for empty text. Column names
 * are matched without regard to case, and expression columns come back as stored. It also checks
 * the Transaction guard: an inner guard on the same database or bare connection joins the outer
 * one, so only the outermost commit or failure decides. init adds one leave row for 100-00-0001,
 * which the counts in the transaction test start from.
 */
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"

#include <QDate>
#include <QSqlDatabase>
#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

// Rows read by name come as the fields give them; the transaction guard keeps a multi-row write whole.
class TestRowReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesConvertThroughTheFieldTypes_data();
    void valuesConvertThroughTheFieldTypes();
    void unknownColumnIsRefused();
    void innerGuardJoinsTheOuterTransaction_data();
    void innerGuardJoinsTheOuterTransaction();

private:
    int leaveRows();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestRowReader::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // LeaveDate is written as text and LeaveType as a null string. Excused is the number 1, which
    // the reader must return as true.
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveDate, LeaveType, Amount, Excused) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {QStringLiteral("100-00-0001"), QStringLiteral("2001-02-14"), QString(), 7.5, 1});
}

void TestRowReader::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestRowReader::valuesConvertThroughTheFieldTypes_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("date from its stored text") << "LeaveDate" << QVariant(QDate(2001, 2, 14));
    QTest::newRow("logical from 0/1") << "Excused" << QVariant(true);
    QTest::newRow("number") << "Amount" << QVariant(7.5);
    QTest::newRow("empty text is no value") << "LeaveType" << QVariant();
    QTest::newRow("column named in another case") << "leavedate" << QVariant(QDate(2001, 2, 14));
    // Stored is an expression with no table column behind it, so no field type converts it and the
    // text comes back unchanged.
    QTest::newRow("an expression comes as stored") << "Stored" << QVariant(QStringLiteral("2001-02-14"));
}

void TestRowReader::valuesConvertThroughTheFieldTypes()
{
    QFETCH(QString, column);
    QFETCH(QVariant, expected);
    RowReader rows(*m_db,
                   QStringLiteral("SELECT *, LeaveDate || '' AS Stored FROM LeaveDetails WHERE SSN = ?"),
                   {QStringLiteral("100-00-0001")});
    QVERIFY(rows.next());
    const QVariant value = rows.value(column);
    // Nullness is compared first. For non-null values the type is compared as well, so the text
    // "2001-02-14" cannot pass where a QDate is expected.
    QCOMPARE(value.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }
    QVERIFY(!rows.next());
    // The look-up of a few rows at once gives the same values.
    const QList<QVariantHash> all =
        SqlCommand::rows(*m_db, QStringLiteral("SELECT LeaveDate, Excused FROM LeaveDetails"));
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().value(QStringLiteral("LeaveDate")), QVariant(QDate(2001, 2, 14)));
    QCOMPARE(all.first().value(QStringLiteral("Excused")), QVariant(true));
}

void TestRowReader::unknownColumnIsRefused()
{
    RowReader rows(*m_db, QStringLiteral("SELECT SSN FROM LeaveDetails"));
    QVERIFY(rows.next());
    // Amount is a column of the table but not of this SELECT, so asking for it by name throws.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, rows.value(u"Amount"));
}

int TestRowReader::leaveRows()
{
    return SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM LeaveDetails")).toInt();
}

void TestRowReader::innerGuardJoinsTheOuterTransaction_data()
{
    QTest::addColumn<bool>("outerCommits");
    QTest::newRow("outer commits") << true;
    QTest::newRow("outer fails after the inner committed") << false;
}

// A routine that guards its own writes may run inside a caller's transaction: its commit leaves the whole
// to the caller, whose failure takes the routine's writes back too. The same holds on a bare connection.
void TestRowReader::innerGuardJoinsTheOuterTransaction()
{
    QFETCH(bool, outerCommits);
    const QString insert =
        QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveType) VALUES ('100-00-0002', 'Sick')");
    try {
        Transaction outer(*m_db);
        SqlCommand::exec(*m_db, insert);
        {
            // The inner guard joins the outer transaction, so its commit does not make the two
            // inserts permanent. The throw then leaves the outer guard uncommitted, and both
            // inserts are taken back.
            Transaction inner(*m_db);
            SqlCommand::exec(*m_db, insert);
            inner.commit();
        }
        if (!outerCommits)
            throw DatabaseError(DatabaseError::Kind::General, QStringLiteral("failed"));
        outer.commit();
    } catch (const DatabaseError &) {
    }
    // One row from init plus two inserts makes 3 when the outer guard commits, and 1 when it does
    // not.
    QCOMPARE(leaveRows(), outerCommits ? 3 : 1);

    // The same steps run on the bare QSqlDatabase. This adds two more rows (5) when committing, or
    // leaves 1 when both rounds fail.
    QSqlDatabase connection = m_db->connection();
    try {
        Transaction outer(connection);
        SqlCommand::exec(connection, insert);
        {
            Transaction inner(connection);
            SqlCommand::exec(connection, insert);
            inner.commit();
        }
        if (!outerCommits)
            throw DatabaseError(DatabaseError::Kind::General, QStringLiteral("failed"));
        outer.commit();
    } catch (const DatabaseError &) {
    }
    QCOMPARE(leaveRows(), outerCommits ? 5 : 1);
}

QTEST_GUILESS_MAIN(TestRowReader)
#include "tst_rowreader.moc"
