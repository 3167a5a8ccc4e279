// Running an import into a real table: the hooks in their order per row, the rows that fail and why, keys
// that must be mapped and must not repeat, and a cancelled import keeping only whole rows.
#include "TestEnvironment.h"

#include "platform/data/SqlCommand.h"
#include "platform/import/ImportRun.h"

#include <QBuffer>
#include <QTest>

using namespace kodal::import;
using kodal::data::FieldType;
using kodal::data::SqlCommand;
using kodal::test::TestEnvironment;

namespace {

// It logs every field assignment and every before and after event in the order they arrive. It can
// drop one row or make the database fail at one SSN.
class RecordingHooks : public ImportHooks
{
public:
    QStringList log;
    QString cancelRowAt; // the SSN value whose row the before-write hook drops
    QString failAt;      // the SSN value at which the database fails, as a full disk would

    // PayType is hidden, so it never appears among the mappable fields.
    bool hideField(const QString &, const QString &field) override
    {
        return field == QLatin1String("PayType");
    }
    // value is passed by reference and could be changed, but here it is only logged. The SSN is
    // kept because beforePost receives no row data.
    void beforeFieldAssign(const QString &field, FieldType, int, QString &value) override
    {
        log.append(field + QLatin1Char('=') + value);
        if (field == QLatin1String("SSN"))
            m_ssn = value;
    }
    // The second flag is ignored. Throwing DatabaseError here stands for a failure of the database
    // partway through the file.
    void beforePost(bool &cancelRow, bool &) override
    {
        log.append(QStringLiteral("before"));
        if (!failAt.isEmpty() && m_ssn == failAt)
            throw kodal::data::DatabaseError(kodal::data::DatabaseError::Kind::General,
                                             QStringLiteral("disk full"));
        // The flag is assigned for every row, so a drop asked for on one row does not carry over
        // to the next.
        cancelRow = !cancelRowAt.isEmpty() && m_ssn == cancelRowAt;
    }
    // The logs in hooksRunInOrder show this runs only for rows that were written, and never for a
    // dropped row.
    void afterPost(bool &) override { log.append(QStringLiteral("after")); }

private:
    QString m_ssn;
};

// Fills the hidden PayType of each row from its SSN, raises its last name, and notes the commit.
class FillingHooks : public RecordingHooks
{
public:
    // This member is never set in the tests shown.
    kodal::data::Database *database = nullptr;
    QStringList mapped;

    // The order of the mapped fields is kept, because fillFields receives its values by position
    // in that order. PayType is the single filled field, so it is filled[0].
    QStringList filledFields(const QString &, const QStringList &fields) override
    {
        mapped = fields;
        return {QStringLiteral("PayType")};
    }
    // LastName is upper-cased in place and PayType becomes "P-" followed by the SSN. For example
    // the row SSN 1, LastName a becomes LastName A and PayType P-1.
    void fillFields(QVariantList &values, QVariantList &filled) override
    {
        const qsizetype last = mapped.indexOf(QLatin1String("LastName"));
        values[last] = values.at(last).toString().toUpper();
        filled[0] = QStringLiteral("P-") + values.at(mapped.indexOf(QLatin1String("SSN"))).toString();
    }
    // The entry records whether the hook ran while the import's transaction was still open.
    void beforeCommit(kodal::data::Database &db) override
    {
        log.append(db.inTransaction() ? QStringLiteral("commit in transaction") : QStringLiteral("commit"));
    }
};

// SSN is the field that must be mapped, as unmappedKeyIsRefused checks. SSN and EmployeeID are the
// fields whose values may not repeat, either within the file or against rows already in the table.
ImportTarget employeeTarget()
{
    return ImportTarget{QStringLiteral("Employee"),
                        {QStringLiteral("SSN")},
                        {QStringLiteral("SSN"), QStringLiteral("EmployeeID")}};
}

} // namespace

// Every test imports into the Employee table of a fresh database that holds the one existing row
// 900 Old E9.
class TestImportRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hooksRunInOrder();
    void rows_data();
    void rows();
    void unmappedKeyIsRefused();
    void cancelKeepsWholeRows();
    void databaseFailureLeavesNothing();
    void hiddenFieldsAreNotMapped();
    void filledFieldsAreWrittenWithTheRow();

private:
    // The default progress callback is empty, so only cancelKeepsWholeRows passes one.
    ImportSummary run(const QByteArray &bytes, RecordingHooks &hooks,
                      const std::function<bool(qint64)> &progress = {});
    QString employees() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<kodal::data::Database> m_db;
};

void TestImportRun::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // This existing row gives the repeated-key cases a clash with data already in the table, and
    // it is the "untouched" tail of the expected tables.
    SqlCommand::exec(
        *m_db,
        QStringLiteral("INSERT INTO Employee (SSN, LastName, EmployeeID) VALUES ('900', 'Old', 'E9')"));
}

void TestImportRun::cleanup()
{
    m_db.reset();
    m_env.reset();
}

ImportSummary TestImportRun::run(const QByteArray &bytes, RecordingHooks &hooks,
                                 const std::function<bool(qint64)> &progress)
{
    // The data is copied for the same reason as in the reader tests: QBuffer needs a QByteArray it
    // can point at.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    DelimitedReader reader(buffer, DelimitedFormat{});
    // A file the reader refuses gives an empty summary, and no import is run.
    if (!reader.start().isEmpty())
        return {};
    // Columns are matched automatically against the fields the hooks leave visible, so PayType can
    // never be mapped.
    const auto mapping =
        automaticMapping(reader.columns(), mappableFields(QStringLiteral("Employee"), hooks));
    return runImport(*m_db, reader, employeeTarget(), mapping, hooks, progress);
}

QString TestImportRun::employees() const
{
    // Empty or null values print as nothing, so the row 900 with no date and no pay rate reads
    // "900 Old  " with two trailing spaces.
    QStringList out;
    for (const auto &row :
         SqlCommand::rows(*m_db, QStringLiteral("SELECT SSN, LastName, HireDate, PayRate FROM Employee "
                                                "ORDER BY SSN")))
        out.append(QStringLiteral("%1 %2 %3 %4")
                       .arg(row.value("SSN").toString(), row.value("LastName").toString(),
                            row.value("HireDate").toDate().toString(Qt::ISODate),
                            row.value("PayRate").toString()));
    return out.join(QStringLiteral(", "));
}

void TestImportRun::hooksRunInOrder()
{
    RecordingHooks hooks;
    // The row with SSN 2 is dropped by the before-write hook.
    hooks.cancelRowAt = QStringLiteral("2");
    // The file lists LastName before SSN, yet the log shows SSN assigned first, because fields are
    // assigned in table order.
    run("LastName,SSN\nA,1\nB,2\nC,3\n", hooks);
    // Mapped fields in table order, each assigned before the row is checked; a dropped row is not written.
    QCOMPARE(hooks.log.join(QLatin1Char(' ')),
             QStringLiteral(
                 "SSN=1 LastName=A before after SSN=2 LastName=B before SSN=3 LastName=C before after"));
    // Rows 1 and 3 are written; the dropped row 2 is neither written nor counted as a failure in
    // this check.
    QCOMPARE(employees(), QStringLiteral("1 A  , 3 C  , 900 Old  "));
}

void TestImportRun::rows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("table");

    const QString untouched = QStringLiteral("900 Old  ");
    // 2/3/2001 is read month first as 2001-02-03. "1,234.50" is quoted because of its comma, and
    // $12.999 is stored as 13.
    QTest::newRow("dates and numbers")
        << QByteArray("SSN,LastName,HireDate,PayRate\n1,A,2/3/2001,\"1,234.50\"\n2,B,2001-02-28,$12.999\n")
        << "read 2 written 2 skipped 0 failed 0 |"
        << "1 A 2001-02-03 1234.5, 2 B 2001-02-28 13, " + untouched;
    // Each failing row is reported with its line and the field's reason, and only row 4, D, is
    // written.
    QTest::newRow("bad values")
        << QByteArray("SSN,LastName,HireDate,PayRate\n1,A,2/30/2001,1\n2,B,,\"1,23\"\n3,C,,x\n4,D,,7\n")
        << "read 4 written 1 skipped 0 failed 3 |2 HireDate: \"2/30/2001\" is no day of the calendar|3 "
           "PayRate: "
           "\"1,23\" is not a number|4 PayRate: \"x\" is not a number"
        << "4 D  7, " + untouched;
    QTest::newRow("repeated keys")
        << QByteArray("SSN,LastName,EmployeeID\n1,A,E1\n1,B,E2\n2,C,E1\n900,D,\n3,E,E9\n4,F,\n5,G,\n")
        << "read 7 written 3 skipped 0 failed 4 |3 SSN \"1\" is already in the table|4 EmployeeID \"E1\" is "
           "already "
           "in the table|5 SSN \"900\" is already in the table|6 EmployeeID \"E9\" is already in the table"
        << "1 A  , 4 F  , 5 G  , " + untouched;
    QTest::newRow("empty key and too long")
        << QByteArray("SSN,LastName\n,A\n1,ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ\n2,\"x\ny\"\n3,a,b\n")
        << "read 4 written 1 skipped 0 failed 3 |2 SSN is empty|3 LastName: "
           "\"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ\" "
           "is longer than 32 characters|6 3 fields where the header has 2"
        << "2 x\ny  , " + untouched;
}

// Each failure prints as "<line> <reason>", joined after the counts.
void TestImportRun::rows()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, summary);
    QFETCH(QString, table);
    RecordingHooks hooks;
    const ImportSummary s = run(file, hooks);
    QStringList failures;
    for (const RowFailure &f : s.failures)
        failures.append(QStringLiteral("%1 %2").arg(f.line).arg(f.reason));
    QCOMPARE(QStringLiteral("read %1 written %2 skipped %3 failed %4 |")
                     .arg(s.read)
                     .arg(s.written)
                     .arg(s.skipped)
                     .arg(s.failed) +
                 failures.join(QLatin1Char('|')),
             summary);
    QCOMPARE(employees(), table);
}

void TestImportRun::unmappedKeyIsRefused()
{
    // The only mapping is LastName from column 0, which leaves the required SSN unmapped.
    const QList<FieldMapping> noSsn{{QStringLiteral("LastName"), 0}};
    QVERIFY(checkMapping(noSsn, employeeTarget()).contains(QLatin1String("\"SSN\" must be mapped")));
    // An empty mapping is refused before the required fields are checked.
    QVERIFY(checkMapping({}, employeeTarget()).contains(QLatin1String("No source column")));
    // Mapping SSN alone is enough for checkMapping to return an empty string.
    QVERIFY(checkMapping({{QStringLiteral("SSN"), 0}}, employeeTarget()).isEmpty());
}

// Cancelling in the middle keeps the rows written so far, each whole, and nothing after them.
void TestImportRun::cancelKeepsWholeRows()
{
    // There are 1000 rows with SSNs 1001 to 2000, all with a last name and the same hire date.
    QByteArray file("SSN,LastName,HireDate\n");
    for (int i = 1; i <= 1000; ++i)
        file.append(QStringLiteral("%1,N%1,1/1/2000\n").arg(1000 + i).toLatin1());
    RecordingHooks hooks;
    // The progress callback answers false, asking to cancel.
    const ImportSummary s = run(file, hooks, [](qint64) { return false; });
    QVERIFY(s.cancelled);
    // The test expects exactly 255 rows to be written before the cancel takes effect.
    QCOMPARE(s.written, 255);
    // All 255 written rows must be complete, with a name and the converted date. With the existing
    // row 900 that makes 256 rows in total.
    QCOMPARE(SqlCommand::scalar(*m_db,
                                QStringLiteral("SELECT COUNT(*) FROM Employee WHERE LastName IS NOT NULL AND "
                                               "HireDate = '2000-01-01' AND SSN >= '1001'"))
                 .toInt(),
             255);
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt(), 256);
}

// A failure of the database itself in the middle of the file takes back every row of the import.
void TestImportRun::databaseFailureLeavesNothing()
{
    RecordingHooks hooks;
    hooks.failAt = QStringLiteral("3");
    // The throw in beforePost for the third row propagates out of runImport. Rows 1 and 2, already
    // written, must be taken back with it.
    QVERIFY_THROWS_EXCEPTION(kodal::data::DatabaseError, run("SSN,LastName\n1,A\n2,B\n3,C\n4,D\n", hooks));
    QCOMPARE(employees(), QStringLiteral("900 Old  "));
}

void TestImportRun::hiddenFieldsAreNotMapped()
{
    RecordingHooks hooks;
    QStringList names;
    for (const auto &c : mappableFields(QStringLiteral("Employee"), hooks))
        names.append(c.name);
    QVERIFY(names.contains(QLatin1String("SSN")));
    QVERIFY(!names.contains(QLatin1String("PayType")));
    // "Pay Type" matches nothing because PayType is hidden. "last_name" and "ssn" match regardless
    // of case and underscore, and the mapping comes back in table order, SSN first.
    const auto mapping =
        automaticMapping({QStringLiteral("Pay Type"), QStringLiteral("last_name"), QStringLiteral("ssn")},
                         mappableFields(QStringLiteral("Employee"), hooks));
    QStringList mapped;
    for (const FieldMapping &m : mapping)
        mapped.append(QStringLiteral("%1<-%2").arg(m.field).arg(m.column));
    QCOMPARE(mapped.join(QLatin1Char(' ')), QStringLiteral("SSN<-2 LastName<-1"));
}

// The fields the hooks fill in go into the row's one write, with the mapped values as the hooks left them;
// a row that fails gets nothing written, and the hooks have the last word inside the transaction.
void TestImportRun::filledFieldsAreWrittenWithTheRow()
{
    FillingHooks hooks;
    // The row with an empty SSN fails, so two rows are written, each with its LastName upper-cased
    // and its PayType filled.
    const ImportSummary s = run("SSN,LastName\n1,a\n,b\n3,c\n", hooks);
    QCOMPARE(s.written, 2);
    QStringList rows;
    for (const auto &row : SqlCommand::rows(
             *m_db, QStringLiteral("SELECT SSN, LastName, PayType FROM Employee WHERE SSN <> '900' ORDER BY SSN")))
        rows.append(row.value("SSN").toString() + QLatin1Char(' ') + row.value("LastName").toString() +
                    QLatin1Char(' ') + row.value("PayType").toString());
    QCOMPARE(rows, (QStringList{QStringLiteral("1 A P-1"), QStringLiteral("3 C P-3")}));
    // beforeCommit runs once, after every row event, while the transaction is still open.
    QCOMPARE(hooks.log.last(), QStringLiteral("commit in transaction"));
    QCOMPARE(hooks.log.count(QStringLiteral("commit in transaction")), 1);
}

QTEST_MAIN(TestImportRun)
#include "tst_importrun.moc"
