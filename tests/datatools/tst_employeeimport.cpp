// Importing employees: the fields kept out of the mapping, the question on a row without an SSN, and the
// detail rows every imported employee is given afterwards.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "datatools/import/DetailCompletion.h"
#include "datatools/import/EmployeeImportHooks.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QBuffer>
#include <QTest>

using kodal::data::SqlCommand;
using kodal::datatools::CompletionResult;
using kodal::datatools::DetailTable;
using kodal::datatools::EmployeeImportHooks;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;
namespace imp = kodal::import;

class TestEmployeeImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hiddenFields();
    void emptySsnAsks_data();
    void emptySsnAsks();
    void completion();
    void completionOfHostileSsns();

private:
    QString column(const QString &sql) const
    {
        QStringList out;
        for (const auto &row : SqlCommand::rows(*m_db, sql))
            out.append(row.begin().value().toString());
        return out.join(QLatin1Char(','));
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<kodal::data::Database> m_db;
};

void TestEmployeeImport::init()
{
    Messages::setTestMode(true);
    Messages::clearShown();
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
}

void TestEmployeeImport::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestEmployeeImport::hiddenFields()
{
    EmployeeImportHooks hooks;
    QStringList offered;
    for (const auto &c : imp::mappableFields(QStringLiteral("Employee"), hooks))
        offered.append(c.name);
    for (const char *hidden : {"BirthMonth", "CityStateZip", "LastFirstName", "Location", "PayType",
                               "UserFld1", "UserFld8", "VisaType", "TermDate", "StatusMemo"})
        QVERIFY2(!offered.contains(QLatin1String(hidden)), hidden);
    for (const char *shown :
         {"SSN", "LastName", "FirstName", "EmployeeID", "HireDate", "PayRate", "Department"})
        QVERIFY2(offered.contains(QLatin1String(shown)), shown);
    // Exactly 35 of the table's columns are hidden.
    QCOMPARE(offered.size() + 35,
             kodal::data::SchemaCatalog::instance().table(QStringLiteral("Employee"))->columns.size());
}

void TestEmployeeImport::emptySsnAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("dataChanged");
    QTest::newRow("Yes skips the row") << int(MessageButton::Yes) << "1,3" << true;
    QTest::newRow("No ends the import") << int(MessageButton::No) << "1" << true;
}

void TestEmployeeImport::emptySsnAsks()
{
    QFETCH(int, answer);
    QFETCH(QString, written);
    QFETCH(bool, dataChanged);
    QByteArray file("SSN,LastName\n1,A\n,B\n3,C\n");
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    imp::DelimitedReader reader(buffer, imp::DelimitedFormat{});
    QVERIFY(reader.start().isEmpty());
    EmployeeImportHooks hooks;
    Messages::queueAnswers({MessageButton(answer)});
    const auto mapping =
        imp::automaticMapping(reader.columns(), imp::mappableFields(QStringLiteral("Employee"), hooks));
    const imp::ImportSummary s = imp::runImport(*m_db, reader, EmployeeImportHooks::target(), mapping, hooks);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(
        Messages::shown().first().text,
        QStringLiteral(
            "\nRecord contains no data in the \"SSN\" field and will be skipped.\nContinue with import?"));
    QCOMPARE(s.skipped, 1);
    QCOMPARE(column(QStringLiteral("SELECT SSN FROM Employee ORDER BY SSN")), written);
    QCOMPARE(hooks.dataChanged(), dataChanged);
}

void TestEmployeeImport::completion()
{
    Fixture::addEmployee(*m_db, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("X"),
                         QStringLiteral("Sales"));
    Fixture::addEmployee(*m_db, QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("Y"),
                         QStringLiteral("Shop"));
    Fixture::addEmployee(*m_db, QStringLiteral("3"), QStringLiteral("C"), QStringLiteral("Z"));
    SqlCommand::exec(*m_db, QStringLiteral("UPDATE Employee SET HireDate = NULL WHERE SSN = '3'"));
    SqlCommand::exec(*m_db, QStringLiteral("UPDATE Employee SET HireDate = '2001-05-06', PayRate = 12.5, "
                                           "PayType = 'Salaried', Supervisor = 'Sue' WHERE SSN = '1'"));
    Fixture::addOrganization(*m_db, QStringLiteral("2"), QStringLiteral("1999-01-01"),
                             QStringLiteral("08:00:00"), QStringLiteral("Old"));
    SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Wages (SSN, WageChangeDate, AdjReason) VALUES ('1', "
                                           "'1998-01-01', 'Raise')"));
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 11, 12));
    int steps = 0;
    const auto step = [&steps](int done, int total) { steps = done == total ? steps + 1 : -100; };
    const CompletionResult org = completeDetailRows(*m_db, DetailTable::Organization, now, step);
    const CompletionResult wages = completeDetailRows(*m_db, DetailTable::Wages, now, step);
    QCOMPARE(org.added, 2);
    QCOMPARE(wages.added, 2);
    QCOMPARE(org.incomplete + wages.incomplete, 0);
    QCOMPARE(steps, 2);
    QCOMPARE(column(QStringLiteral("SELECT SSN || ' ' || ChangeDate || ' ' || ChangeTime || ' ' || "
                                   "COALESCE(Department, '-') FROM Organization ORDER BY SSN")),
             QStringLiteral("1 2001-05-06 10:11:12 Sales,2 1999-01-01 08:00:00 Old,3 2026-03-04 10:11:12 -"));
    QCOMPARE(
        column(QStringLiteral(
            "SELECT SSN || ' ' || WageChangeDate || ' ' || AdjReason || ' ' || "
            "COALESCE(PayRate, '-') || ' ' || COALESCE(Supervisor, '-') FROM Wages ORDER BY SSN")),
        QStringLiteral("1 1998-01-01 Raise - -,2 %1 Hired - -,3 2026-03-04 Hired - -")
            .arg(SqlCommand::scalar(*m_db, QStringLiteral("SELECT HireDate FROM Employee WHERE SSN = '2'"))
                     .toDate()
                     .toString(Qt::ISODate)));
    // Again: nobody gets a second row.
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Organization, now).added, 0);
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Wages, now).added, 0);
}

// SSNs that would break a statement built as text are completed like any other.
void TestEmployeeImport::completionOfHostileSsns()
{
    const QStringList ssns{QStringLiteral("1\" OR \"1\"=\"1"), QStringLiteral("2'; DELETE FROM Wages; --"),
                           QStringLiteral("3\\")};
    for (const QString &ssn : ssns)
        Fixture::addEmployee(*m_db, ssn, QStringLiteral("L"), QStringLiteral("F"));
    SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Wages (SSN, AdjReason) VALUES (?, 'Kept')"),
                     {ssns.at(0)});
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0));
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Organization, now).added, 3);
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Wages, now).added, 2);
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM Wages WHERE AdjReason = 'Kept'")),
             QStringLiteral("1"));
    QCOMPARE(column(QStringLiteral("SELECT COUNT(DISTINCT SSN) FROM Organization")), QStringLiteral("3"));
}

QTEST_MAIN(TestEmployeeImport)
#include "tst_employeeimport.moc"
