// Importing employees: the fields kept out of the mapping, the question on a row without an SSN, and the
// detail rows every imported employee is given afterwards.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "datatools/import/DetailCompletion.h"
#include "datatools/import/EmployeeImportHooks.h"
#include "employees/rules/CalculatedFields.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>

using kodal::data::SqlCommand;
using kodal::datatools::CompletionResult;
using kodal::datatools::DetailTable;
using kodal::datatools::EmployeeImportHooks;
using kodal::datatools::SkippedEmployee;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;
namespace imp = kodal::import;

namespace {

// The import as it ran before it wrote the calculated fields itself: the pass gave them afterwards.
class UnfilledHooks : public EmployeeImportHooks
{
public:
    // Returning no fields for every call gives, after the separate pass, the reference tables
    // importWritesTheCalculatedFields compares with.
    QStringList filledFields(const QString &, const QStringList &) override { return {}; }
};

} // namespace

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
    void refusedRowSkipsOnlyItsEmployee_data();
    void refusedRowSkipsOnlyItsEmployee();
    void completionCoversEveryEmployeeWithoutRows_data();
    void completionCoversEveryEmployeeWithoutRows();
    void noteNamesTheFirstFew();
    void importWritesTheCalculatedFields_data();
    void importWritesTheCalculatedFields();

private:
    // The file imported with its columns mapped by name.
    imp::ImportSummary importFile(QByteArray file, EmployeeImportHooks &hooks)
    {
        // file is taken by value, so the buffer reads a copy that lives for the whole call.
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        imp::DelimitedReader reader(buffer, imp::DelimitedFormat{});
        // A non-empty result from start ends here with a default summary. A test that expects rows
        // written then fails on its count.
        if (!reader.start().isEmpty())
            return {};
        // Columns are matched by name only to the fields mappableFields offers for Employee, so a
        // hidden field never receives a file column.
        const auto mapping =
            imp::automaticMapping(reader.columns(), imp::mappableFields(QStringLiteral("Employee"), hooks));
        return imp::runImport(*m_db, reader, EmployeeImportHooks::target(), mapping, hooks);
    }
    // Takes the first value of each row's hash, so it only fits queries that return one column.
    // Values are joined with commas, giving strings like "1,3".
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
    // Each of these must be left out of the offered fields.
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
    // Yes skips the SSN-less row and imports row 3, giving "1,3". No ends the import after row 1.
    // Either way skipped is 1, and dataChanged is true because row 1 was written.
    QTest::newRow("Yes skips the row") << int(MessageButton::Yes) << "1,3" << true;
    QTest::newRow("No ends the import") << int(MessageButton::No) << "1" << true;
}

void TestEmployeeImport::emptySsnAsks()
{
    QFETCH(int, answer);
    QFETCH(QString, written);
    QFETCH(bool, dataChanged);
    EmployeeImportHooks hooks;
    Messages::queueAnswers({MessageButton(answer)});
    // Three rows, the middle one without an SSN, so the question is asked exactly once.
    const imp::ImportSummary s = importFile("SSN,LastName\n1,A\n,B\n3,C\n", hooks);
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
    // Employee 1 has a hire date and a wage row. Employee 2 has an Organization row dated 1999.
    // Employee 3 has no hire date and no department. So each job adds rows for two of the three.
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
    // A fixed time makes the dates and times in the expected strings known in advance.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 11, 12));
    int steps = 0;
    // Each report with done equal to total adds one. Any other report drops the count to -100, so
    // a final 2 means both jobs reported only once each, with done equal to total.
    const auto step = [&steps](int done, int total) { steps = done == total ? steps + 1 : -100; };
    const CompletionResult org = completeDetailRows(*m_db, DetailTable::Organization, now, step);
    const CompletionResult wages = completeDetailRows(*m_db, DetailTable::Wages, now, step);
    QCOMPARE(org.added, 2);
    QCOMPARE(wages.added, 2);
    QCOMPARE(org.skipped.size() + wages.skipped.size(), 0);
    QCOMPARE(steps, 2);
    // Employee 1's row takes its HireDate and the current time. Employee 2 keeps its 1999 row with
    // department Old. Employee 3, with no HireDate, takes the current date and time and has no
    // department.
    QCOMPARE(column(QStringLiteral("SELECT SSN || ' ' || ChangeDate || ' ' || ChangeTime || ' ' || "
                                   "COALESCE(Department, '-') FROM Organization ORDER BY SSN")),
             QStringLiteral("1 2001-05-06 10:11:12 Sales,2 1999-01-01 08:00:00 Old,3 2026-03-04 10:11:12 -"));
    // Employee 1 keeps its Raise row. Employees 2 and 3 get "Hired" rows dated at their HireDate
    // or, for 3, today. PayRate and Supervisor stay NULL. Employee 2's HireDate comes from the
    // Fixture, so it is read back and formatted in ISO form.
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
    // The SSNs contain double quotes, a single quote with a statement separator, and a trailing
    // backslash.
    const QStringList ssns{QStringLiteral("1\" OR \"1\"=\"1"), QStringLiteral("2'; DELETE FROM Wages; --"),
                           QStringLiteral("3\\")};
    for (const QString &ssn : ssns)
        Fixture::addEmployee(*m_db, ssn, QStringLiteral("L"), QStringLiteral("F"));
    // The first SSN already has a Wages row, so Wages gains 2 rows while Organization gains 3.
    SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Wages (SSN, AdjReason) VALUES (?, 'Kept')"),
                     {ssns.at(0)});
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0));
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Organization, now).added, 3);
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Wages, now).added, 2);
    // The Kept row is still there exactly once, and each of the three SSNs has an Organization
    // row.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM Wages WHERE AdjReason = 'Kept'")),
             QStringLiteral("1"));
    QCOMPARE(column(QStringLiteral("SELECT COUNT(DISTINCT SSN) FROM Organization")), QStringLiteral("3"));
}

// A row the database refuses (here a trigger, as a rule an office might add) costs that employee its row
// only: the others are completed, and the refused one is reported with the database's reason.
void TestEmployeeImport::refusedRowSkipsOnlyItsEmployee_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("Organization") << int(DetailTable::Organization)
                                  << "CREATE TRIGGER refuse BEFORE INSERT ON Organization WHEN NEW.SSN = '2' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused for 2'); END";
    QTest::newRow("Wages") << int(DetailTable::Wages)
                           << "CREATE TRIGGER refuse BEFORE INSERT ON Wages WHEN NEW.SSN = '2' "
                              "BEGIN SELECT RAISE(ABORT, 'refused for 2'); END";
}

void TestEmployeeImport::refusedRowSkipsOnlyItsEmployee()
{
    QFETCH(int, table);
    QFETCH(QString, refusal);
    // Three employees; the trigger refuses only inserts for SSN '2'.
    for (const char *ssn : {"1", "2", "3"})
        Fixture::addEmployee(*m_db, QLatin1String(ssn), QStringLiteral("Last") + QLatin1String(ssn),
                             QStringLiteral("First"));
    SqlCommand::exec(*m_db, refusal);
    const QString name =
        table == int(DetailTable::Organization) ? QStringLiteral("Organization") : QStringLiteral("Wages");
    QList<int> steps;
    const CompletionResult result =
        completeDetailRows(*m_db, DetailTable(table), QDateTime::currentDateTime(),
                           [&steps](int done, int) { steps.append(done); });
    QCOMPARE(result.added, 2);
    QCOMPARE(result.skipped.size(), 1);
    QCOMPARE(result.skipped.first().ssn, QStringLiteral("2"));
    // The name is built as "LastName, FirstName". The reason carries the trigger's own message.
    QCOMPARE(result.skipped.first().name, QStringLiteral("Last2, First"));
    QVERIFY2(result.skipped.first().reason.contains(QStringLiteral("refused for 2")),
             qPrintable(result.skipped.first().reason));
    QCOMPARE(column(QStringLiteral("SELECT SSN FROM %1 ORDER BY SSN").arg(name)), QStringLiteral("1,3"));
    // The last report is 3, so the refused employee still counts as worked on.
    QCOMPARE(steps.last(), 3); // every employee of the table was worked on
}

// Every employee without rows is completed, not only those of the import that just ran: an employee left
// without them (by an import killed between its commit and its completion, or from long ago) gets them too,
// and nobody gets a second one.
void TestEmployeeImport::completionCoversEveryEmployeeWithoutRows_data()
{
    QTest::addColumn<int>("employees"); // already there, half of them with both rows
    QTest::newRow("a few") << 4;
    QTest::newRow("more than a block") << 45000;
}

void TestEmployeeImport::completionCoversEveryEmployeeWithoutRows()
{
    QFETCH(int, employees);
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                           "WHERE i + 1 < ?) ");
    // The shared CTE binds the count, so n runs 0 to employees-1. With 4, the SSNs are old-000000
    // to old-000003.
    SqlCommand::exec(*m_db,
                     numbers + QStringLiteral("INSERT INTO Employee (SSN, LastName) "
                                              "SELECT printf('old-%06d', i), 'Old' FROM n"),
                     {employees});
    for (const QString &table : {QStringLiteral("Organization"), QStringLiteral("Wages")}) {
        // Only odd i get rows, in both tables. With 4 employees, old-000001 and old-000003 have
        // rows; old-000000 and old-000002 have none.
        SqlCommand::exec(*m_db,
                         numbers + QStringLiteral("INSERT INTO %1 (SSN) SELECT printf('old-%06d', i) "
                                                  "FROM n WHERE i % 2 = 1")
                                       .arg(table),
                         {employees});
    }
    // The import that was killed after it committed: its employees were never completed.
    EmployeeImportHooks hooks;
    // The first import of two employees runs no completion, leaving them without rows like the
    // killed import did.
    QCOMPARE(importFile("SSN,LastName\nk-1,A\nk-2,B\n", hooks).written, 2);
    // The next import, and its completion.
    QCOMPARE(importFile("SSN,LastName\n10,C\n11,D\n", hooks).written, 2);
    // The even SSNs plus the four imported ones. With 4 employees: (4+1)/2 + 4 = 6. With 45000:
    // 22500 + 4 = 22504.
    const int without = (employees + 1) / 2 + 4;
    QList<int> steps;
    const auto step = [&steps](int done, int) { steps.append(done); };
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Organization, now, step).added, without);
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Wages, now, step).added, without);
    for (const QString &table : {QStringLiteral("Organization"), QStringLiteral("Wages")}) {
        // Afterwards every employee has exactly one row in each table: none missing and none
        // doubled.
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM Employee e WHERE (SELECT COUNT(*) FROM %1 d "
                                       "WHERE d.SSN = e.SSN) <> 1")
                            .arg(table)),
                 QStringLiteral("0"));
    }
    // The bar moved through the employees and ended at the last one, in each job.
    QCOMPARE(steps.count(employees + 4), 2);
    // Checks that the values in the first half of the recorded steps never go back.
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cbegin() + steps.size() / 2));
    QCOMPARE(completeDetailRows(*m_db, DetailTable::Organization, now).added, 0);
}

void TestEmployeeImport::noteNamesTheFirstFew()
{
    QList<SkippedEmployee> skipped;
    // Seven Wages entries, SSN 1 without a name, then one Organization entry for SSN 2: eight
    // entries for seven distinct employees.
    for (int i = 1; i <= 7; ++i)
        skipped.append({QString::number(i), i == 1 ? QString() : QStringLiteral("L%1, F").arg(i),
                        DetailTable::Wages, QStringLiteral("refused")});
    skipped.append({QStringLiteral("2"), {}, DetailTable::Organization, QStringLiteral("too long")});
    // The note counts the seven employees and lists six lines, each entry of SSNs 1 to 5. It sums
    // up the two left, SSNs 6 and 7, as "... and 2 more". An entry without a name shows the SSN
    // alone. Lines end with CR LF, the last one without.
    QCOMPARE(kodal::datatools::skippedEmployeesNote(skipped),
             QStringLiteral("7 employees were left without detail rows: the database refused them.\r\n"
                            "1, no Wages row: refused\r\n2 (L2, F), no Wages row: refused\r\n"
                            "3 (L3, F), no Wages row: refused\r\n4 (L4, F), no Wages row: refused\r\n"
                            "5 (L5, F), no Wages row: refused\r\n2, no Organization row: too long\r\n"
                            "... and 2 more."));
    // No skipped employees gives an empty note.
    QCOMPARE(kodal::datatools::skippedEmployeesNote({}), QString());
}

// The import writes every row whole, with the calculated fields the pass would give it and the "Main
// Location" row it needs: the pass over the imported rows then finds nothing, and the tables hold what
// an import followed by the pass left in them.
void TestEmployeeImport::importWritesTheCalculatedFields_data()
{
    QTest::addColumn<QStringList>("locations"); // in Locations before the import
    QTest::newRow("no location") << QStringList();
    QTest::newRow("another location") << QStringList{QStringLiteral("Depot")};
    QTest::newRow("main location there") << QStringList{QStringLiteral("Main Location")};
}

void TestEmployeeImport::importWritesTheCalculatedFields()
{
    QFETCH(QStringList, locations);
    // Four rows with more and more blanks: names, nickname, city and postal code present or
    // missing. Dates come both as month/day/year and ISO. Row 4 has nothing but an SSN.
    const QByteArray file = "SSN,LastName,FirstName,Init,Nickname,City,State,PostalCode,HireDate,DOB\n"
                            "1,Lee,Ann,K,,Springfield,IL,62704,2/14/2001,12/31/1970\n"
                            "2,Cole,,,,Springfield,IL,,,\n"
                            "3,,Bo,,Bobby,,,,2001-03-01,\n"
                            "4,,,,,,,,,\n";
    // Collects every Employee row and then every Locations row, so the comparison covers both
    // whole tables.
    const auto tables = [this] {
        QList<QVariantHash> rows = SqlCommand::rows(*m_db, QStringLiteral("SELECT * FROM Employee ORDER BY SSN"));
        rows += SqlCommand::rows(*m_db, QStringLiteral("SELECT * FROM Locations ORDER BY LocationName"));
        return rows;
    };
    // Empties Employee and Locations and puts back the row's locations, each with LocationID '7'.
    // Both runs start from the same tables.
    const auto start = [&] {
        SqlCommand::exec(*m_db, QStringLiteral("DELETE FROM Employee"));
        SqlCommand::exec(*m_db, QStringLiteral("DELETE FROM Locations"));
        for (const QString &name : locations)
            SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Locations (LocationName, LocationID) VALUES (?, '7')"),
                             {name});
    };
    // The pass is limited to the row-id range the import reports for its own rows.
    const auto pass = [this](const imp::ImportSummary &s) {
        kodal::employees::CalculatedFieldsScope scope;
        scope.rowIds = std::pair{s.firstRowId, s.lastRowId};
        return kodal::employees::updateCalculatedFields(*m_db, scope);
    };

    start();
    UnfilledHooks unfilled;
    // Reference: an import that fills nothing, then the pass, which changes all 4 employees.
    QCOMPARE(pass(importFile(file, unfilled)).employees, 4);
    const QList<QVariantHash> passed = tables();

    start();
    EmployeeImportHooks hooks;
    const imp::ImportSummary s = importFile(file, hooks);
    QCOMPARE(s.written, 4);
    // The real import alone leaves Employee and Locations exactly as import plus pass did, for
    // each starting set of locations.
    QCOMPARE(tables(), passed);
    const kodal::employees::CalculatedFieldsResult again = pass(s);
    // A pass over the same rows now finds no employee to change and adds no location.
    QCOMPARE(again.employees, 0);
    QVERIFY(!again.locationAdded);
}

QTEST_MAIN(TestEmployeeImport)
#include "tst_employeeimport.moc"
