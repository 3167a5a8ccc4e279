// Pick lists: the list a lookup box uses, the capitalisation of typed values, adding a typed value to the
// shared lookup table, and what a refused value leaves behind.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "forms/PickLists.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBLookupCombo.h"

#include <QTest>

using namespace kodal;
using namespace kodal::employees;
using namespace kodal::forms;
using data::SqlCommand;
using test::TestEnvironment;
using ui::Messages;

// Qt Test runs init before and cleanup after every test function and every data row, so each case
// starts with the same seeded Lookups table and nothing added by one case is seen by the next.
class TestPickLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void capitalization_data();
    void capitalization();
    void listOfTheBox_data();
    void listOfTheBox();
    void typedValueJoinsTheList_data();
    void typedValueJoinsTheList();
    void refusedValueLeavesTheTableBrowsing();

private:
    // Builds a lookup box the way a form would: it edits the given field of the employee query
    // through qsEmployee and lists from tsLookups. The object name is set because the expectations
    // below show that the list a box gets depends on its name as well as its field. The caller
    // owns the returned widget.
    std::unique_ptr<widgets::DBLookupCombo> box(const QString &name, const QString &field);
    // Counts the Lookups rows with this ItemLink and ItemName by asking the database directly, so
    // the answer does not depend on how tLookups is filtered or positioned at the time.
    int rowsOf(const QString &list, const QString &value);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmployeeDataModule> m_dm;
};

void TestPickLists::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Test mode is set before anything can raise a message, and the record of shown messages is
    // emptied, so the checks on Messages::shown() count only this case's messages.
    Messages::setTestMode(true);
    Messages::clearShown();
    {
        // The braces end db's lifetime before the data module is created below.
        auto db = m_env->openDatabase();
        test::Fixture::addStaff(*db);
        // Pairs of ItemLink and ItemName. The expectations rely on the decoys: Mexico is stored
        // under lower-case "country" yet appears in the citizenship list, while "Wrong" under
        // "Citizenship" and under "cboBoss" must never appear, which shows those boxes list by
        // another link than their own name. McAllen is the listed spelling that the typed
        // "mcallen" must resolve to.
        const QList<std::pair<const char *, const char *>> items = {
            {"Country", "United States"}, {"Country", "Canada"},      {"country", "Mexico"},
            {"Citizenship", "Wrong"},     {"Supervisor", "Ann Cole"}, {"cboBoss", "Wrong"},
            {"States", "Ohio"},           {"City", "McAllen"}};
        // QLatin1String is enough here since every seeded string is plain ASCII.
        for (const auto &[link, name] : items)
            SqlCommand::exec(*db, QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES (?, ?)"),
                             {QLatin1String(link), QLatin1String(name)});
    }
    // The module is built only after the rows are written, so its datasets open on the seeded
    // data.
    m_dm = std::make_unique<EmployeeDataModule>();
    m_dm->openAllDatasets();
}

void TestPickLists::cleanup()
{
    // The typed-value cases write into a field of qEmployee, and that pending change is cancelled
    // before the module goes. The guard skips this when no module was built.
    if (m_dm)
        m_dm->qEmployee->cancelUpdates();
    // The data module is released before the environment it was opened in.
    m_dm.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

std::unique_ptr<widgets::DBLookupCombo> TestPickLists::box(const QString &name, const QString &field)
{
    auto combo = std::make_unique<widgets::DBLookupCombo>();
    combo->setObjectName(name);
    combo->setDataSource(m_dm->qsEmployee);
    combo->setDataField(field);
    combo->setListSource(m_dm->tsLookups);
    return combo;
}

int TestPickLists::rowsOf(const QString &list, const QString &value)
{
    return SqlCommand::scalar(
               *m_dm->Database1,
               QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemLink = ? AND ItemName = ?"),
               {list, value})
        .toInt();
}

// Each row pairs what the user types with what is kept. A word starts after a blank or a comma,
// and only its first letter is raised: "mcDONALD" keeps "DONALD" as typed. Apostrophes and hyphens
// start no word, so "o'neil-smith" becomes "O'neil-smith". Leading and doubled blanks stay, and
// empty text stays empty.
void TestPickLists::capitalization_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("words") << "new york"
                           << "New York";
    QTest::newRow("after a comma") << "smith,jones"
                                   << "Smith,Jones";
    QTest::newRow("rest as typed") << "mcDONALD"
                                   << "McDONALD";
    QTest::newRow("several blanks") << "  two  blanks"
                                    << "  Two  Blanks";
    QTest::newRow("not after other marks") << "o'neil-smith"
                                           << "O'neil-smith";
    QTest::newRow("letters beyond ASCII") << "émile zola"
                                          << "Émile Zola";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPickLists::capitalization()
{
    QFETCH(QString, typed);
    QTEST(capitalizeWords(typed), "kept");
}

// Rows give a box's name and field and the items its list must hold. The citizenship box takes the
// Country items whatever the case of their link. cboBoss takes the Supervisor items by its field,
// not by its own name. States takes items by its name, not by its State field. Visa_Type has
// nothing listed, and its list must come out empty rather than showing every row.
void TestPickLists::listOfTheBox_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("citizenship box lists countries")
        << "Citizenship"
        << "Citizenship" << QStringList{"Canada", "Mexico", "United States"};
    QTest::newRow("supervisor box by its column") << "cboBoss"
                                                  << "Supervisor" << QStringList{"Ann Cole"};
    QTest::newRow("other boxes by their own name") << "States"
                                                   << "State" << QStringList{"Ohio"};
    QTest::newRow("a box with a list of no items") << "Visa_Type"
                                                   << "VisaType" << QStringList{};
}

// filterLookups is expected to narrow tLookups itself, so walking the whole table gives exactly
// the box's list. The names are sorted because the table's row order is not part of the
// expectation.
void TestPickLists::listOfTheBox()
{
    QFETCH(QString, boxName);
    QFETCH(QString, field);
    auto combo = box(boxName, field);
    filterLookups(combo.get(), m_dm->tLookups);
    QStringList items;
    data::Table &lookups = *m_dm->tLookups;
    for (lookups.first(); !lookups.eof(); lookups.next())
        items << lookups.fieldByName(u"ItemName")->asString();
    items.sort();
    QTEST(items, "items");
}

// Rows give the box, its field, the typed text, the ItemLink the value must be stored under, the
// text the box and field must end up with, and how many Lookups rows are added. Worked case:
// "mcallen" capitalises to "Mcallen", which differs from the listed "McAllen", so the match
// against listed items ignores case and the box takes the listed spelling without adding a row;
// "CANADA" likewise becomes "Canada". Job_Title is stored under the box name, not under the
// JobTitle field.
void TestPickLists::typedValueJoinsTheList_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("added");
    QTest::newRow("city") << "City"
                          << "City"
                          << "san jose"
                          << "City"
                          << "San Jose" << 1;
    QTest::newRow("citizenship") << "cboCitizen"
                                 << "Citizenship"
                                 << "new zealand"
                                 << "Country"
                                 << "New Zealand" << 1;
    QTest::newRow("supervisor") << "cboBoss"
                                << "Supervisor"
                                << "dee fox"
                                << "Supervisor"
                                << "Dee Fox" << 1;
    QTest::newRow("box name") << "Job_Title"
                              << "JobTitle"
                              << "clerk,typist"
                              << "Job_Title"
                              << "Clerk,Typist" << 1;
    QTest::newRow("listed in other case") << "cboCitizen"
                                          << "Citizenship"
                                          << "CANADA"
                                          << "Country"
                                          << "Canada" << 0;
    QTest::newRow("listed, capitalised differently") << "City"
                                                     << "City"
                                                     << "mcallen"
                                                     << "City"
                                                     << "McAllen" << 0;
    QTest::newRow("empty text") << "City"
                                << "City"
                                << ""
                                << "City"
                                << "" << 0;
}

void TestPickLists::typedValueJoinsTheList()
{
    QFETCH(QString, boxName);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, list);
    QFETCH(QString, shown);
    QFETCH(int, added);
    auto combo = box(boxName, field);
    // The list the box shows while the user types in it.
    filterLookups(combo.get(), m_dm->tLookups);
    // Counting over the whole Lookups table catches a row stored under any link, not just the
    // expected one.
    const int before =
        SqlCommand::scalar(*m_dm->Database1, QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt();

    addLookupItem(combo.get(), m_dm->tLookups, typed);

    QCOMPARE(SqlCommand::scalar(*m_dm->Database1, QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(),
             before + added);
    // A non-empty result must be listed exactly once, so a value that is already listed is not
    // stored a second time. Empty typed text is skipped here since nothing is stored for it.
    if (!shown.isEmpty())
        QCOMPARE(rowsOf(list, shown), 1);
    // The box and the employee field both end with the stored spelling, tLookups is left browsing
    // rather than mid-insert, and no row shows a message.
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(m_dm->qEmployee->fieldByName(field)->asString(), shown);
    QCOMPARE(m_dm->tLookups->state(), data::Dataset::State::Browse);
    QCOMPARE(Messages::shown().size(), 0);
}

// A trigger makes the database refuse one value, so the insert made by addLookupItem fails. The
// typed "bad value" is capitalised to "Bad Value" before it is stored, which is why the trigger
// matches the capitalised form.
void TestPickLists::refusedValueLeavesTheTableBrowsing()
{
    SqlCommand::exec(
        *m_dm->Database1,
        QStringLiteral("CREATE TRIGGER NoBadValue BEFORE INSERT ON Lookups WHEN new.ItemName = 'Bad Value' "
                       "BEGIN SELECT RAISE(ABORT, 'this value is not allowed'); END"));
    auto combo = box(QStringLiteral("City"), QStringLiteral("City"));
    filterLookups(combo.get(), m_dm->tLookups);
    // The row count of the filtered list before the refusal, used to show that the failed insert
    // leaves no extra row behind.
    const int listed = m_dm->tLookups->recordCount();

    // On refusal addLookupItem returns false. tLookups is back in Browse with its old count,
    // nothing is stored, the box still shows the capitalised text, and exactly one message carries
    // the database's own words.
    QCOMPARE(addLookupItem(combo.get(), m_dm->tLookups, QStringLiteral("bad value")), false);
    QCOMPARE(m_dm->tLookups->state(), data::Dataset::State::Browse);
    QCOMPARE(m_dm->tLookups->recordCount(), listed);
    QCOMPARE(rowsOf(QStringLiteral("City"), QStringLiteral("Bad Value")), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("Bad Value"));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().text.contains(QLatin1String("this value is not allowed")),
             qPrintable(Messages::shown().first().text));

    // The shared table takes the next value as usual.
    QCOMPARE(addLookupItem(combo.get(), m_dm->tLookups, QStringLiteral("good value")), true);
    QCOMPARE(rowsOf(QStringLiteral("City"), QStringLiteral("Good Value")), 1);
    // The table's count grows by one, so the new row shows in tLookups itself under the City
    // filter, not only in the database.
    QCOMPARE(m_dm->tLookups->recordCount(), listed + 1);
}

// QTEST_MAIN supplies main for this class. The .moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
