// The rules behind the property and training type windows: an item's full name and the assignments it
// reaches, the company's share of a training fee, the renewal text, and a renamed training type reaching
// the employees' training records.
#include "TestEnvironment.h"

#include "company/rules/PropertyItems.h"
#include "company/rules/TrainingTypes.h"
#include "platform/data/SqlCommand.h"

#include <QTest>

using namespace kodal;
using data::SqlCommand;
using kodal::test::TestEnvironment;

namespace {

// Every row of a table as "tag: values", the tag being the row's Comments.
QMap<QString, QString> snapshot(data::Database &db, const QString &table, const QString &columns)
{
    // Rows are keyed by their Comments tag, and QMap::insert replaces an existing key, so every
    // seeded row needs its own tag or one row would hide another. A NULL is written as "<null>" so
    // that it differs from an empty string; the assignment test relies on this to see an empty new
    // location stored as NULL.
    QMap<QString, QString> rows;
    for (const QVariantHash &row :
         SqlCommand::rows(db, QStringLiteral("SELECT Comments, %1 FROM %2").arg(columns, table))) {
        QStringList values;
        // The column list is split on exactly ", ", so kAssignmentColumns gives four names, and
        // the values join in that order.
        for (const QString &column : columns.split(QStringLiteral(", ")))
            values.append(row.value(column).isNull() ? QStringLiteral("<null>")
                                                     : row.value(column).toString());
        rows.insert(row.value(QStringLiteral("Comments")).toString(), values.join(u'|'));
    }
    return rows;
}

// Walks only the keys of before, in QMap's sorted order, so the result is sorted by tag: the
// expected lists in the data rows must be written in that order, e.g. {"main-1", "main-2"}. A row
// missing from after reads as an empty string and counts as changed; a row only in after is not
// reported.
QStringList changedTags(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList tags;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            tags.append(it.key());
    }
    return tags;
}

// The order here fixes the order of the '|'-joined values that assignmentsOfTheItemOnly compares:
// ID, description, full name, location.
const QString kAssignmentColumns = QStringLiteral("PropertyID, PropertyDescription, FullName, Location");
// Joined as "group|name", the form renameReachesTheTypesRecordsOnly builds from oldGroup and
// newName.
const QString kRecordColumns = QStringLiteral("GroupName, TrainingName");

} // namespace

class TestCompanyReferenceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fullName_data();
    void fullName();
    void assignmentsOfTheItemOnly_data();
    void assignmentsOfTheItemOnly();
    void employerShare_data();
    void employerShare();
    void renewDescription_data();
    void renewDescription();
    void renameReachesTheTypesRecordsOnly_data();
    void renameReachesTheTypesRecordsOnly();

private:
    void addAssignment(const QString &tag, const QVariant &id, const QString &description,
                       const QVariant &location);
    void addRecord(const QString &tag, const QString &group, const QString &name);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
};

// Builds a new environment and database with the same seeded rows around each test run, so every
// data row starts from these rows unchanged.
void TestCompanyReferenceRules::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // Two identical assignments of one item show that every matching row is rewritten, not just
    // the first, so a match count of 2 is expected.
    addAssignment(QStringLiteral("main-1"), QStringLiteral("T-100"), QStringLiteral("Laptop"),
                  QStringLiteral("Main Office"));
    addAssignment(QStringLiteral("main-2"), QStringLiteral("T-100"), QStringLiteral("Laptop"),
                  QStringLiteral("Main Office"));
    // The same ID and description kept at another location is another item.
    addAssignment(QStringLiteral("plant"), QStringLiteral("T-100"), QStringLiteral("Laptop"),
                  QStringLiteral("Plant B"));
    // A NULL location: the item keyed by ID "T-100" and an empty location must reach this row and
    // no other.
    addAssignment(QStringLiteral("nowhere"), QStringLiteral("T-100"), QStringLiteral("Laptop"), QVariant());
    addAssignment(QStringLiteral("other-id"), QStringLiteral("T-200"), QStringLiteral("Laptop"),
                  QStringLiteral("Main Office"));
    // Both quote kinds in the key and the location check that the values reach SQL as bound
    // values, not as text spliced into the statement.
    addAssignment(QStringLiteral("quotes"), QStringLiteral("O'Neil \"7\""), QStringLiteral("Desk"),
                  QStringLiteral("Dock's"));
    // Values equal to the column names: a query comparing a column with a column instead of a
    // value would match every row.
    addAssignment(QStringLiteral("column-names"), QStringLiteral("PropertyID"), QStringLiteral("Desk"),
                  QStringLiteral("Location"));
    // NULL ID and location: an empty remembered ID must not match this row, as the "no remembered
    // ID" case expects 0 matches.
    addAssignment(QStringLiteral("no-id"), QVariant(), QStringLiteral("Desk"), QVariant());

    // fork-1 and fork-2 are one type held twice; fork-case differs only in letter case and
    // fork-office only in group, so a rename of Safety/Forklift must reach exactly the first two.
    addRecord(QStringLiteral("fork-1"), QStringLiteral("Safety"), QStringLiteral("Forklift"));
    addRecord(QStringLiteral("fork-2"), QStringLiteral("Safety"), QStringLiteral("Forklift"));
    addRecord(QStringLiteral("fork-case"), QStringLiteral("Safety"), QStringLiteral("forklift"));
    addRecord(QStringLiteral("fork-office"), QStringLiteral("Office"), QStringLiteral("Forklift"));
    addRecord(QStringLiteral("ladder"), QStringLiteral("Safety"), QStringLiteral("Ladder"));
    addRecord(QStringLiteral("crew"), QStringLiteral("Bob's \"Crew\""), QStringLiteral("TrainingName"));
}

void TestCompanyReferenceRules::cleanup()
{
    // m_db was opened through m_env, so it is released first.
    m_db.reset();
    m_env.reset();
}

void TestCompanyReferenceRules::addAssignment(const QString &tag, const QVariant &id,
                                              const QString &description, const QVariant &location)
{
    // FullName is built with the same propertyFullName under test, so rows hold the form the rules
    // write; a null ID or location becomes an empty string inside the name while its own column
    // stays NULL, e.g. "T-100 - Laptop []" for "nowhere".
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO PropertyDetails (SSN, PropertyID, PropertyDescription, "
                                    "Location, FullName, Comments) VALUES ('100-00-0001', ?, ?, ?, ?, ?)"),
                     {id, description, location,
                      company::propertyFullName(id.toString(), description, location.toString()), tag});
}

void TestCompanyReferenceRules::addRecord(const QString &tag, const QString &group, const QString &name)
{
    // Every record belongs to one employee, so only group and name tell the rows apart.
    SqlCommand::exec(*m_db,
                     QStringLiteral("INSERT INTO TrainingDetails (SSN, GroupName, TrainingName, Comments) "
                                    "VALUES ('100-00-0001', ?, ?, ?)"),
                     {group, name, tag});
}

void TestCompanyReferenceRules::fullName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("fullName");
    // Formed as "ID - description [location]"; an empty location still keeps its brackets, as the
    // second row shows.
    QTest::newRow("with a location") << "T-100"
                                     << "Laptop"
                                     << "Main Office"
                                     << "T-100 - Laptop [Main Office]";
    QTest::newRow("without one") << "T-100"
                                 << "Laptop"
                                 << ""
                                 << "T-100 - Laptop []";
}

void TestCompanyReferenceRules::fullName()
{
    QFETCH(QString, id);
    QFETCH(QString, description);
    QFETCH(QString, location);
    QTEST(company::propertyFullName(id, description, location), "fullName");
}

void TestCompanyReferenceRules::assignmentsOfTheItemOnly_data()
{
    QTest::addColumn<QString>("oldId");
    QTest::addColumn<QString>("oldLocation");
    QTest::addColumn<QString>("newId");
    QTest::addColumn<QString>("newDescription");
    QTest::addColumn<QString>("newLocation");
    QTest::addColumn<QStringList>("changed");
    // Rows that already hold the values are written too: they are the item's assignments all the same.
    QTest::addColumn<int>("matched");
    // The item is keyed by old ID and old location together: "plant" and "nowhere" share ID T-100
    // yet stay untouched.
    QTest::newRow("moved to another location") << "T-100"
                                               << "Main Office"
                                               << "T-100"
                                               << "Laptop"
                                               << "Plant C" << QStringList{"main-1", "main-2"} << 2;
    QTest::newRow("renamed: its description and ID") << "T-100"
                                                     << "Main Office"
                                                     << "T-101"
                                                     << "Notebook"
                                                     << "Main Office" << QStringList{"main-1", "main-2"} << 2;
    // An empty old location matches the NULL location of "nowhere"; "no-id" also has a NULL
    // location but not this ID.
    QTest::newRow("an item without a location") << "T-100"
                                                << ""
                                                << "T-100"
                                                << "Notebook"
                                                << "" << QStringList{"nowhere"} << 1;
    // The new ID carries SQL text; it must be stored literally, in the one row it targets.
    QTest::newRow("quotes in the key and the values") << "O'Neil \"7\""
                                                      << "Dock's"
                                                      << "X\" OR 1=1 --"
                                                      << "Desk's"
                                                      << "Dock \"B\"" << QStringList{"quotes"} << 1;
    QTest::newRow("column names as values") << "PropertyID"
                                            << "Location"
                                            << "PropertyID"
                                            << "FullName"
                                            << "Location" << QStringList{"column-names"} << 1;
    // "plant" already holds these values and its FullName computes the same, so the snapshot shows
    // no change while the match count is still 1.
    QTest::newRow("nothing changed but the comment: same values written") << "T-100"
                                                                          << "Plant B"
                                                                          << "T-100"
                                                                          << "Laptop"
                                                                          << "Plant B" << QStringList{} << 1;
    QTest::newRow("no remembered ID: nothing changes") << ""
                                                       << ""
                                                       << "T-300"
                                                       << "Desk"
                                                       << "" << QStringList{} << 0;
    QTest::newRow("an ID no item has") << "T-999"
                                       << "Main Office"
                                       << "T-300"
                                       << "Desk"
                                       << "" << QStringList{} << 0;
}

void TestCompanyReferenceRules::assignmentsOfTheItemOnly()
{
    QFETCH(QString, oldId);
    QFETCH(QString, oldLocation);
    QFETCH(QString, newId);
    QFETCH(QString, newDescription);
    QFETCH(QString, newLocation);
    QFETCH(QStringList, changed);
    const auto before = snapshot(*m_db, QStringLiteral("PropertyDetails"), kAssignmentColumns);
    // The full name is derived from the new values here, as the window would pass it.
    const company::PropertyValues now{newId, newDescription, newLocation,
                                      company::propertyFullName(newId, newDescription, newLocation)};
    const int count = company::carryIntoAssignments(*m_db, oldId, oldLocation, now);
    const auto after = snapshot(*m_db, QStringLiteral("PropertyDetails"), kAssignmentColumns);
    // Exactly the expected tags may change, so any row outside the item that is touched fails
    // here.
    QCOMPARE(changedTags(before, after), changed);
    for (const QString &tag : changed) {
        // An empty new location is expected stored as NULL; e.g. "an item without a location" must
        // read "T-100|Notebook|T-100 - Notebook []|<null>".
        const QString location = newLocation.isEmpty() ? QStringLiteral("<null>") : newLocation;
        QCOMPARE(after.value(tag), QStringList({newId, newDescription, now.fullName, location}).join(u'|'));
    }
    // The count is of rows matched, not rows whose values changed.
    QTEST(count, "matched");
}

void TestCompanyReferenceRules::employerShare_data()
{
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("employeePay");
    QTest::addColumn<double>("employerPay");
    // The company pays cost minus the employee's part: 150 - 50 = 100. An overpayment stays
    // negative (150 - 200 = -50), but a course costing 0 always yields 0, even when the employee
    // paid 25.
    QTest::newRow("the company pays the rest") << 150.0 << 50.0 << 100.0;
    QTest::newRow("the employee pays more than the fee") << 150.0 << 200.0 << -50.0;
    QTest::newRow("the employee pays it all") << 80.0 << 80.0 << 0.0;
    QTest::newRow("a free course") << 0.0 << 0.0 << 0.0;
    QTest::newRow("a free course the employee pays for") << 0.0 << 25.0 << 0.0;
    // 100.1 - 0.2 is not exactly 99.9 in doubles; QTEST compares doubles with qFuzzyCompare, so
    // the tiny difference passes.
    QTest::newRow("cents") << 100.1 << 0.2 << 99.9;
}

void TestCompanyReferenceRules::employerShare()
{
    QFETCH(double, cost);
    QFETCH(double, employeePay);
    QTEST(company::employerShare(cost, employeePay), "employerPay");
}

void TestCompanyReferenceRules::renewDescription_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("text");
    // Zero and negative months give "Not renewable", 1 the singular "Every month", above 1 "Every
    // N month(s)".
    QTest::newRow("0") << 0 << "Not renewable";
    QTest::newRow("1") << 1 << "Every month";
    QTest::newRow("6") << 6 << "Every 6 month(s)";
    QTest::newRow("12") << 12 << "Every 12 month(s)";
    QTest::newRow("below 0") << -3 << "Not renewable";
}

void TestCompanyReferenceRules::renewDescription()
{
    QFETCH(int, months);
    QTEST(company::renewDescription(months), "text");
}

void TestCompanyReferenceRules::renameReachesTheTypesRecordsOnly_data()
{
    QTest::addColumn<QString>("oldGroup");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("renamed") << "Safety"
                             << "Forklift"
                             << "Forklift Basics" << QStringList{"fork-1", "fork-2"};
    // The old name matches by exact case: "forklift" reaches fork-case only, not fork-1 or fork-2.
    QTest::newRow("a type spelled in other letter case") << "Safety"
                                                         << "forklift"
                                                         << "Fork Lift" << QStringList{"fork-case"};
    // A change of letter case alone is still written.
    QTest::newRow("only the letter case changed") << "Safety"
                                                  << "Ladder"
                                                  << "LADDER" << QStringList{"ladder"};
    QTest::newRow("quotes and a column's name") << "Bob's \"Crew\""
                                                << "TrainingName"
                                                << "GroupName" << QStringList{"crew"};
    // The same name gives a count of 0 and no change, although two rows match, unlike
    // carryIntoAssignments, which counts unchanged rows too.
    QTest::newRow("not renamed") << "Safety"
                                 << "Forklift"
                                 << "Forklift" << QStringList{};
    QTest::newRow("no remembered name") << "Safety"
                                        << ""
                                        << "Forklift" << QStringList{};
}

void TestCompanyReferenceRules::renameReachesTheTypesRecordsOnly()
{
    QFETCH(QString, oldGroup);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QStringList, changed);
    const auto before = snapshot(*m_db, QStringLiteral("TrainingDetails"), kRecordColumns);
    // The group is passed as both old and new group, so only the name changes; the returned count
    // must equal the number of rows that changed.
    QCOMPARE(company::renameTrainingRecords(*m_db, oldGroup, oldName, oldGroup, newName), changed.size());
    const auto after = snapshot(*m_db, QStringLiteral("TrainingDetails"), kRecordColumns);
    QCOMPARE(changedTags(before, after), changed);
    for (const QString &tag : changed)
        QCOMPARE(after.value(tag), oldGroup + u'|' + newName);
}

QTEST_MAIN(TestCompanyReferenceRules)
#include "tst_companyreferencerules.moc"
