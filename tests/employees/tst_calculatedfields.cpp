// The calculated-fields pass: its rule table over one employee, the wage history's pay types, the "Main
// Location" row, a second pass that writes nothing, and a failure that leaves every row as it was.
#include "TestEnvironment.h"

#include "employees/rules/CalculatedFields.h"
#include "platform/data/Database.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"

#include <QTest>

using namespace kodal;
using namespace kodal::employees;
using data::SqlCommand;
using kodal::test::TestEnvironment;

namespace {

using Row = QVariantHash;
// The single employee used by most tests; the rules and failure tests store and read it by this
// SSN.
const QString kSsn = QStringLiteral("100-00-0001");

// Merges b into a copy of a. On a shared key, b's value wins, as QHash::insert of another hash
// replaces existing values.
Row operator+(Row a, const Row &b)
{
    a.insert(b);
    return a;
}

// A null pointer gives an invalid QVariant, which is stored as NULL and reads back as an empty
// string.
QVariant v(const char *text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// Quotes each column name and adds one "?" per value in the same loop, so columns and bound values
// stay in the hash's iteration order together.
void insert(data::Database &db, const QString &table, const Row &row)
{
    QStringList columns, marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns.append(QLatin1Char('"') + it.key() + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    SqlCommand::exec(db,
                     QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values);
}

// Employees enough that the pass asks for a cancel at least once while it reads; `inOrder`: with the
// values the pass would give them, so it writes none of them.
void addEmployees(data::Database &db, int count, bool inOrder)
{
    // All inserts run in one transaction, so thousands of rows are committed once.
    data::Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        // The SSN is "2" followed by i zero-padded to 8 digits (i = 42 gives "200000042"), unique
        // per row and apart from the "100-00-..." SSNs.
        Row row{{QStringLiteral("SSN"), QStringLiteral("2%1").arg(i, 8, 10, QLatin1Char('0'))},
                {QStringLiteral("LastName"), v("Lee")}};
        // These are the values the rules tests show the pass would derive for a last name alone:
        // names "Lee", pay Hourly, and Main Location.
        if (inOrder)
            row.insert({{QStringLiteral("LastFirstName"), v("Lee")},
                        {QStringLiteral("FirstLastName"), v("Lee")},
                        {QStringLiteral("PayType"), v("Hourly")},
                        {QStringLiteral("Location"), v("Main Location")}});
        insert(db, QStringLiteral("Employee"), row);
    }
    transaction.commit();
}

// The first matching row, or an empty hash when no employee has that SSN.
Row employee(data::Database &db, const QString &ssn)
{
    return SqlCommand::rows(db, QStringLiteral("SELECT * FROM Employee WHERE SSN = ?"), {ssn}).value(0);
}

// Each location as "Name/ID", sorted by name, e.g. "Depot/7", so a whole table compares as one
// list.
QStringList locations(data::Database &db)
{
    QStringList names;
    for (const Row &r : SqlCommand::rows(
             db, QStringLiteral("SELECT LocationName, LocationID FROM Locations ORDER BY LocationName")))
        names.append(r.value(QStringLiteral("LocationName")).toString() + QLatin1Char('/') +
                     r.value(QStringLiteral("LocationID")).toString());
    return names;
}

} // namespace

class TestCalculatedFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void secondPassWritesNothing();
    void wagePayTypes();
    void mainLocation_data();
    void mainLocation();
    void failureLeavesEveryRowAsItWas();
    void onlyTheEmployeesGiven_data();
    void onlyTheEmployeesGiven();
    void joinsTheCallersTransaction();
    void rowChangedByAnotherCopyIsDerivedAsItStands();
    void cancelledPassWritesNothing();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
};

// Each test gets a new environment and database; cleanup releases the database before the
// environment.
void TestCalculatedFields::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
}

void TestCalculatedFields::cleanup()
{
    m_db.reset();
    m_env.reset();
}

// One employee's stored values (columns absent are NULL) and what the pass leaves in the derived columns.
void TestCalculatedFields::rules_data()
{
    QTest::addColumn<Row>("stored");
    QTest::addColumn<Row>("expected");
    const auto names = [](const char *first, const char *init, const char *last) {
        return Row{{QStringLiteral("FirstName"), v(first)},
                   {QStringLiteral("Init"), v(init)},
                   {QStringLiteral("LastName"), v(last)}};
    };
    const auto derived = [](const char *firstLast, const char *lastFirst) {
        return Row{{QStringLiteral("FirstLastName"), v(firstLast)},
                   {QStringLiteral("LastFirstName"), v(lastFirst)}};
    };
    QTest::newRow("no initial") << names("Ann", nullptr, "Lee") << derived("Ann Lee", "Lee, Ann");
    // An initial is followed by a period in both forms: "Ann K. Lee" and "Lee, Ann K.".
    QTest::newRow("initial") << names("Ann", "K", "Lee") << derived("Ann K. Lee", "Lee, Ann K.");
    QTest::newRow("no first name") << names(nullptr, nullptr, "Lee") << derived("Lee", "Lee");
    // With no last name, both forms are the first name and initial alone.
    QTest::newRow("no last name") << names("Ann", "K", nullptr) << derived("Ann K.", "Ann K.");
    QTest::newRow("stale names replaced") << (names("Ann", nullptr, "Lee") + derived("Old Name", "Name, Old"))
                                          << derived("Ann Lee", "Lee, Ann");

    const auto pay = [](const char *type) { return Row{{QStringLiteral("PayType"), v(type)}}; };
    // Only exactly "Salaried" or "Seasonal" gives Salaried. Any other text, including lower-case
    // "salaried" and NULL, becomes Hourly.
    QTest::newRow("pay Salaried") << pay("Salaried") << pay("Salaried");
    QTest::newRow("pay Seasonal") << pay("Seasonal") << pay("Salaried");
    QTest::newRow("pay lower-case salaried") << pay("salaried") << pay("Hourly");
    QTest::newRow("pay Part Time") << pay("Part Time") << pay("Hourly");
    QTest::newRow("pay empty") << pay(nullptr) << pay("Hourly");

    // The months come from the dates, February and December, and replace the stored 5s. Without
    // dates, the next row shows the stored months are left alone.
    QTest::newRow("months from dates")
        << Row{{QStringLiteral("HireDate"), v("2001-02-14")},
               {QStringLiteral("DOB"), v("1970-12-31")},
               {QStringLiteral("HireMonth"), 5},
               {QStringLiteral("BirthMonth"), 5}}
        << Row{{QStringLiteral("HireMonth"), 2}, {QStringLiteral("BirthMonth"), 12}};
    QTest::newRow("months kept without dates")
        << Row{{QStringLiteral("HireMonth"), 5}, {QStringLiteral("BirthMonth"), 7}}
        << Row{{QStringLiteral("HireMonth"), 5}, {QStringLiteral("BirthMonth"), 7}};

    const auto address = [](const char *city, const char *state, const char *zip, const char *csz) {
        return Row{{QStringLiteral("City"), v(city)},
                   {QStringLiteral("State"), v(state)},
                   {QStringLiteral("PostalCode"), v(zip)},
                   {QStringLiteral("CityStateZip"), v(csz)}};
    };
    // A complete address gives "City, ST Zip". If the zip is missing, the next row shows the
    // stored CityStateZip is kept.
    QTest::newRow("address whole") << address("Springfield", "IL", "62704", nullptr)
                                   << Row{{QStringLiteral("CityStateZip"), v("Springfield, IL 62704")}};
    QTest::newRow("address without zip kept") << address("Springfield", "IL", nullptr, "Old, IL 1")
                                              << Row{{QStringLiteral("CityStateZip"), v("Old, IL 1")}};

    QTest::newRow("empty location") << Row{} << Row{{QStringLiteral("Location"), v("Main Location")}};
    QTest::newRow("location kept") << Row{{QStringLiteral("Location"), v("Depot")}}
                                   << Row{{QStringLiteral("Location"), v("Depot")}};
    QTest::newRow("nickname from first name")
        << names("Ann", nullptr, "Lee") << Row{{QStringLiteral("Nickname"), v("Ann")}};
    QTest::newRow("nickname kept") << (names("Ann", nullptr, "Lee") +
                                       Row{{QStringLiteral("Nickname"), v("Annie")}})
                                   << Row{{QStringLiteral("Nickname"), v("Annie")}};
    // With no names, the derived names and the nickname stay NULL, which compares as an empty
    // string.
    QTest::newRow("no names at all") << Row{}
                                     << (derived(nullptr, nullptr) +
                                         Row{{QStringLiteral("Nickname"), v(nullptr)}});
}

void TestCalculatedFields::rules()
{
    QFETCH(Row, stored);
    QFETCH(Row, expected);
    stored.insert(QStringLiteral("SSN"), kSsn);
    insert(*m_db, QStringLiteral("Employee"), stored);

    updateCalculatedFields(*m_db);

    const Row after = employee(*m_db, kSsn);
    // Only the expected columns are compared. A missing key reads as an invalid QVariant, whose
    // empty string matches a NULL expectation.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(after.value(it.key()).toString(), it.value().toString());
}

void TestCalculatedFields::secondPassWritesNothing()
{
    insert(*m_db, QStringLiteral("Employee"),
           {{QStringLiteral("SSN"), kSsn},
            {QStringLiteral("FirstName"), v("Ann")},
            {QStringLiteral("LastName"), v("Lee")}});
    insert(*m_db, QStringLiteral("Employee"), {{QStringLiteral("SSN"), v("100-00-0002")}});
    insert(*m_db, QStringLiteral("Wages"),
           {{QStringLiteral("SSN"), kSsn}, {QStringLiteral("PayType"), v("Seasonal")}});

    // The first pass writes both employees, because each lacks derived values such as Location. It
    // changes one wage row (Seasonal to Salaried) and adds Main Location.
    const CalculatedFieldsResult first = updateCalculatedFields(*m_db);
    QCOMPARE(first.employees, 2);
    QCOMPARE(first.wages, 1);
    QVERIFY(first.locationAdded);

    // Everything is already derived, so the second pass changes no row and adds no location.
    const CalculatedFieldsResult second = updateCalculatedFields(*m_db);
    QCOMPARE(second.employees, 0);
    QCOMPARE(second.wages, 0);
    QVERIFY(!second.locationAdded);
}

void TestCalculatedFields::wagePayTypes()
{
    const char *stored[] = {"Salaried", "Seasonal", "salaried", "Part Time", nullptr, "Hourly"};
    const char *expected[] = {"Salaried", "Salaried", "Hourly", "Hourly", "Hourly", "Hourly"};
    for (const char *type : stored)
        insert(*m_db, QStringLiteral("Wages"),
               {{QStringLiteral("SSN"), kSsn}, {QStringLiteral("PayType"), v(type)}});

    // Four of the six rows change: Seasonal to Salaried, and lower-case salaried, Part Time and
    // NULL to Hourly. "Salaried" and "Hourly" are already right.
    QCOMPARE(updateCalculatedFields(*m_db).wages, 4);

    QStringList after;
    // Ordered by rowid so the results line up with the insert order of the expected list.
    for (const Row &r : SqlCommand::rows(*m_db, QStringLiteral("SELECT PayType FROM Wages ORDER BY rowid")))
        after.append(r.value(QStringLiteral("PayType")).toString());
    QStringList wanted;
    for (const char *type : expected)
        wanted.append(QString::fromUtf8(type));
    QCOMPARE(after, wanted);
}

// Locations gets "Main Location" when it is empty, or when the pass gave an employee that location and no
// row names it; otherwise it stays as it is.
void TestCalculatedFields::mainLocation_data()
{
    // Every seeded location gets ID "7"; a Main Location added by the pass gets "0001".
    QTest::addColumn<QStringList>("before"); // location names, ID "7"
    QTest::addColumn<QVariant>("employeeLocation");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("empty table, located employee")
        << QStringList() << v("Depot") << QStringList{QStringLiteral("Main Location/0001")};
    QTest::newRow("empty table, no employee location")
        << QStringList() << v(nullptr) << QStringList{QStringLiteral("Main Location/0001")};
    QTest::newRow("other locations, employee without")
        << QStringList{QStringLiteral("Depot")} << v(nullptr)
        << QStringList{QStringLiteral("Depot/7"), QStringLiteral("Main Location/0001")};
    // Depot exists and the employee keeps Depot, so the pass gives no one Main Location and the
    // table is left as it was.
    QTest::newRow("other locations, employee located")
        << QStringList{QStringLiteral("Depot")} << v("Depot") << QStringList{QStringLiteral("Depot/7")};
    QTest::newRow("main location there") << QStringList{QStringLiteral("Main Location")} << v(nullptr)
                                         << QStringList{QStringLiteral("Main Location/7")};
}

void TestCalculatedFields::mainLocation()
{
    QFETCH(QStringList, before);
    QFETCH(QVariant, employeeLocation);
    QFETCH(QStringList, after);
    for (const QString &name : before)
        insert(*m_db, QStringLiteral("Locations"),
               {{QStringLiteral("LocationName"), name}, {QStringLiteral("LocationID"), v("7")}});
    insert(*m_db, QStringLiteral("Employee"),
           {{QStringLiteral("SSN"), kSsn}, {QStringLiteral("Location"), employeeLocation}});

    updateCalculatedFields(*m_db);

    QCOMPARE(locations(*m_db), after);
}

void TestCalculatedFields::failureLeavesEveryRowAsItWas()
{
    insert(*m_db, QStringLiteral("Employee"),
           {{QStringLiteral("SSN"), kSsn},
            {QStringLiteral("FirstName"), v("Ann")},
            {QStringLiteral("LastName"), v("Lee")}});
    insert(*m_db, QStringLiteral("Wages"),
           {{QStringLiteral("SSN"), kSsn}, {QStringLiteral("PayType"), v("Seasonal")}});
    // The wages come after the employees: the employee rows are written when the refusal comes.
    SqlCommand::exec(*m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Wages "
                                           "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    // Taken before the pass, so the rollback can be compared column for column.
    const Row before = employee(*m_db, kSsn);

    // The trigger makes the pass throw DatabaseError. The employee row must be unchanged, no
    // location may be added, and no transaction may be left open.
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, updateCalculatedFields(*m_db));

    QCOMPARE(employee(*m_db, kSsn), before);
    QVERIFY(locations(*m_db).isEmpty());
    QVERIFY(!m_db->inTransaction());
}

// The import passes only the employees it wrote: the others, and their wage rows, stay as they are.
void TestCalculatedFields::onlyTheEmployeesGiven_data()
{
    // If true, the scope is the rowid range from the first given SSN to the last; otherwise it is
    // the SSN list itself.
    QTest::addColumn<bool>("byRowIds"); // given as the range of their row ids
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("written"); // the employees that get their derived names
    const QString a = QStringLiteral("100-00-0001"), b = QStringLiteral("100-00-0002"),
                  c = QStringLiteral("100-00-0003");
    QTest::newRow("one of three") << false << QStringList{b} << QStringList{b};
    QTest::newRow("two of three") << false << QStringList{a, c} << QStringList{a, c};
    // An SSN no employee has is skipped, so only c is written and counted.
    QTest::newRow("an SSN nobody has") << false << QStringList{QStringLiteral("999-99-9999"), c} << QStringList{c};
    // An empty SSN list writes no employee at all.
    QTest::newRow("none") << false << QStringList() << QStringList();
    QTest::newRow("row ids of the last two") << true << QStringList{b, c} << QStringList{b, c};
    QTest::newRow("row ids of the first") << true << QStringList{a} << QStringList{a};
}

void TestCalculatedFields::onlyTheEmployeesGiven()
{
    QFETCH(bool, byRowIds);
    QFETCH(QStringList, given);
    QFETCH(QStringList, written);
    const QStringList all{QStringLiteral("100-00-0001"), QStringLiteral("100-00-0002"),
                          QStringLiteral("100-00-0003")};
    for (const QString &ssn : all) {
        insert(*m_db, QStringLiteral("Employee"),
               {{QStringLiteral("SSN"), ssn},
                {QStringLiteral("FirstName"), v("Ann")},
                {QStringLiteral("LastName"), v("Lee")}});
        insert(*m_db, QStringLiteral("Wages"),
               {{QStringLiteral("SSN"), ssn}, {QStringLiteral("PayType"), v("Seasonal")}});
    }

    CalculatedFieldsScope scope;
    if (byRowIds) {
        const auto rowId = [this](const QString &ssn) {
            return SqlCommand::scalar(*m_db, QStringLiteral("SELECT rowid FROM Employee WHERE SSN = ?"), {ssn})
                .toLongLong();
        };
        // The employees were inserted a, b, c, so a range from b's rowid to c's covers just those
        // two. A single SSN makes both ends the same row.
        scope.rowIds = std::pair{rowId(given.constFirst()), rowId(given.constLast())};
    } else {
        scope.ssns = given;
    }
    const CalculatedFieldsResult result = updateCalculatedFields(*m_db, scope);

    // Each written employee has one wage row, so both counts equal the number of employees
    // written.
    QCOMPARE(result.employees, written.size());
    QCOMPARE(result.wages, written.size());
    for (const QString &ssn : all) {
        const bool passed = written.contains(ssn);
        QCOMPARE(employee(*m_db, ssn).value(QStringLiteral("LastFirstName")).toString(),
                 passed ? QStringLiteral("Lee, Ann") : QString());
        QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT PayType FROM Wages WHERE SSN = ?"), {ssn})
                     .toString(),
                 passed ? QStringLiteral("Salaried") : QStringLiteral("Seasonal"));
    }
}

// Inside the import's transaction the pass's rows go with it: rolled back, nothing of the pass stays.
void TestCalculatedFields::joinsTheCallersTransaction()
{
    insert(*m_db, QStringLiteral("Employee"), {{QStringLiteral("SSN"), kSsn}, {QStringLiteral("LastName"), v("Lee")}});
    {
        // The outer transaction is never committed. The pass writes inside it and leaves it open,
        // and when the scope ends its writes and the added location are gone.
        data::Transaction outer(*m_db);
        CalculatedFieldsScope scope;
        scope.ssns = QStringList{kSsn};
        QCOMPARE(updateCalculatedFields(*m_db, scope).employees, 1);
        QVERIFY(m_db->inTransaction());
        QCOMPARE(employee(*m_db, kSsn).value(QStringLiteral("LastFirstName")).toString(), QStringLiteral("Lee"));
    }
    QVERIFY(!m_db->inTransaction());
    QVERIFY(employee(*m_db, kSsn).value(QStringLiteral("LastFirstName")).isNull());
    QVERIFY(locations(*m_db).isEmpty());
}

// Another copy changes an employee while the pass looks through the rows without the write lock: what the
// pass writes is derived from the row as that copy left it, never from what the pass saw before.
void TestCalculatedFields::rowChangedByAnotherCopyIsDerivedAsItStands()
{
    // Rows in order first, so the change comes while the pass is still looking for a row to write.
    addEmployees(*m_db, 5000, true);
    insert(*m_db, QStringLiteral("Employee"),
           {{QStringLiteral("SSN"), kSsn}, {QStringLiteral("FirstName"), v("Ann")}, {QStringLiteral("LastName"), v("Lee")}});
    insert(*m_db, QStringLiteral("Employee"),
           {{QStringLiteral("SSN"), v("100-00-0002")}, {QStringLiteral("LastName"), v("Cole")}});
    // A second connection to the same database, acting as the other copy that changes the row.
    auto other = m_env->openDatabase();
    bool changed = false;
    CalculatedFieldsScope scope;
    // On the first call only, the other connection renames Ann Lee to Wu. Returning false lets the
    // pass go on.
    scope.cancelled = [&] {
        if (!changed)
            SqlCommand::exec(*other, QStringLiteral("UPDATE Employee SET LastName = 'Wu' WHERE SSN = ?"), {kSsn});
        changed = true;
        return false;
    };
    updateCalculatedFields(*m_db, scope);

    QVERIFY(changed);
    // The derived name "Wu, Ann" is built from the row as the other copy left it. Cole, untouched,
    // gets just "Cole".
    QCOMPARE(employee(*m_db, kSsn).value(QStringLiteral("LastName")).toString(), QStringLiteral("Wu"));
    QCOMPARE(employee(*m_db, kSsn).value(QStringLiteral("LastFirstName")).toString(), QStringLiteral("Wu, Ann"));
    QCOMPARE(employee(*m_db, QStringLiteral("100-00-0002")).value(QStringLiteral("LastFirstName")).toString(),
             QStringLiteral("Cole"));
}

void TestCalculatedFields::cancelledPassWritesNothing()
{
    // None of these rows are in order, so every one would be written if the pass went through.
    addEmployees(*m_db, 5000, false);
    CalculatedFieldsScope scope;
    // Cancel is requested at the first check. The pass throws Abort, and no derived name or
    // location may remain.
    scope.cancelled = [] { return true; };

    QVERIFY_THROWS_EXCEPTION(data::Abort, updateCalculatedFields(*m_db, scope));

    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Employee WHERE LastFirstName IS NOT NULL"))
                 .toInt(),
             0);
    QVERIFY(locations(*m_db).isEmpty());
}

QTEST_MAIN(TestCalculatedFields)
#include "tst_calculatedfields.moc"
