// A database error told to the user in words that name the record and the field, the database's own
// text kept as the last line.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/ErrorWords.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

// Each test opens Employee on a database filled with the staff fixture, with the current record
// set to the employee whose SSN is 100-00-0002.
class TestErrorWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void wordsNameTheRecordAndField_data();
    void wordsNameTheRecordAndField();
    void refusedSaveOfARealRow();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Table> m_employees;
};

void TestErrorWords::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    Fixture::addStaff(*m_db);
    m_employees = std::make_unique<Table>();
    m_employees->setDatabase(m_db.get());
    m_employees->setTableName(QStringLiteral("Employee"));
    m_employees->open();
    // The expected words in the data rows take their values from this located record, so if locate
    // failed the messages would name another row.
    QVERIFY(m_employees->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0002")}));
}

void TestErrorWords::cleanup()
{
    m_employees.reset();
    m_db.reset();
    m_env.reset();
}

void TestErrorWords::wordsNameTheRecordAndField_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("words");
    // Each row passes a code and driver text to DatabaseError::classify, and the first line of the
    // message must read as given; the codes are only used as the rows state them.
    QTest::newRow("duplicate key") << "2067"
                                   << "UNIQUE constraint failed: Employee.SSN"
                                   << "An employee with SSN 100-00-0002 already exists.";
    // A constraint over two columns names both, in the order the driver text lists them, with each
    // value taken from the current record.
    QTest::newRow("duplicate of two columns")
        << "2067"
        << "UNIQUE constraint failed: Employee.LastName, Employee.FirstName"
        << "An employee with LastName Abbot and FirstName Ben already exists.";
    QTest::newRow("duplicate primary key") << "1555"
                                           << "UNIQUE constraint failed: Employee.SSN"
                                           << "An employee with SSN 100-00-0002 already exists.";
    QTest::newRow("missing value") << "1299"
                                   << "NOT NULL constraint failed: Employee.SSN"
                                   << "The employee's SSN must be filled in.";
    // Driver text that names no constraint and column gives only the general sentence about the
    // record, with the driver's text still kept as the detail.
    QTest::newRow("a trigger's own text") << "1811"
                                          << "The table holds one row, which cannot be deleted"
                                          << "The employee could not be saved.";
    // A column that the table does not have (Other.Code) cannot be given a value, so the general
    // sentence is used instead of naming a field.
    QTest::newRow("a column the row does not have") << "2067"
                                                    << "UNIQUE constraint failed: Other.Code"
                                                    << "The employee could not be saved.";
}

void TestErrorWords::wordsNameTheRecordAndField()
{
    QFETCH(QString, code);
    QFETCH(QString, driverText);
    const DatabaseError error = DatabaseError::classify(code, driverText);
    const QString told = describeSaveError(error, *m_employees, QStringLiteral("employee"));
    // The message is put through Messages::normalizedText before it is split on '\n', so the first
    // and last lines can be compared whatever line breaks the raw text uses.
    const QStringList lines = kodal::ui::Messages::normalizedText(told).split(u'\n');
    QTEST(lines.first(), "words");
    // The last line is always "Detail: " followed by the driver text unchanged, including for the
    // general sentence.
    QCOMPARE(lines.last(), QStringLiteral("Detail: ") + driverText);
}

void TestErrorWords::refusedSaveOfARealRow()
{
    // The row being saved, not the one stored, gives the value.
    m_employees->append();
    // The value named must be 100-00-0003 from the row being inserted, not 100-00-0002 from the
    // record that was current before the append.
    m_employees->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0003"));
    m_employees->fieldByName(u"LastName")->setValue(QStringLiteral("Twin"));
    QString told;
    // If post() does not throw, told stays empty and the startsWith check below fails.
    try {
        m_employees->post();
    } catch (const DatabaseError &error) {
        told = describeSaveError(error, *m_employees, QStringLiteral("employee"));
    }
    // The unsaved insert is cancelled so the table is back in Browse before cleanup runs.
    m_employees->cancel();
    // The raw message keeps a blank line between the words and the detail, written as "\r\n\r\n".
    QVERIFY(told.startsWith(QStringLiteral("An employee with SSN 100-00-0003 already exists.\r\n\r\nDetail: ")));
    QVERIFY(told.contains(QStringLiteral("UNIQUE constraint failed: Employee.SSN")));
}

QTEST_MAIN(TestErrorWords)
#include "tst_errorwords.moc"
