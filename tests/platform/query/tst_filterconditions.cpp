// The conditions of the filter panel as filter texts: each text is run through the one parser on a few known
// employees, so a text that reads but selects the wrong rows fails as well as one that does not read. Filter
// files give back what was saved.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/FilterParser.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/query/ConditionPanel.h"
#include "platform/query/FilterConditions.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kodal::query;
using kodal::data::FilterParser;
using kodal::data::Query;
using kodal::data::SqlCommand;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

namespace {

// Builds a condition on the named field with the fifth member passed as true. The rows that test
// an unticked condition build one here and then set `enabled` to false, so a condition taken
// straight from here counts in the filter text.
Condition when(const char *field, Operator op, const QString &value, const QString &value2 = {})
{
    return Condition{QLatin1String(field), op, value, value2, true};
}

// Builds a group by moving the lists in. When no subgroups are given the group is flat, as most
// rows below need.
ConditionGroup group(Link link, QList<Condition> conditions, QList<ConditionGroup> groups = {})
{
    return ConditionGroup{link, std::move(conditions), std::move(groups)};
}

// A filter file of `count` conditions on one field, in a group nested `depth` levels below the root.
QByteArray filterFileOf(int count, const char *op, int depth)
{
    // Each condition gets its own pair of values (A0/B0, A1/B1, ...), so a "between" row carries
    // both bounds and no two conditions are alike.
    QJsonArray conditions;
    for (int i = 0; i < count; ++i)
        conditions.append(QJsonObject{{QStringLiteral("field"), QStringLiteral("City")},
                                      {QStringLiteral("op"), QLatin1String(op)},
                                      {QStringLiteral("value"), QStringLiteral("A%1").arg(i)},
                                      {QStringLiteral("value2"), QStringLiteral("B%1").arg(i)}});
    // The innermost group joins its conditions with "all" and holds the conditions themselves. The
    // wrappers added below hold only groups.
    QJsonObject group{{QStringLiteral("link"), QStringLiteral("all")}, {QStringLiteral("conditions"), conditions}};
    // Each pass wraps the previous object as the single subgroup of an "any" group. With depth 2
    // the result is any → any → all, which puts the conditions two levels below the root.
    for (int level = 0; level < depth; ++level)
        group = QJsonObject{{QStringLiteral("link"), QStringLiteral("any")},
                            {QStringLiteral("groups"), QJsonArray{group}}};
    // Format and version go only on the outermost object. The "another kind of file" row lacks the
    // format and the "newer version" row carries 9, and both are refused, so 1 is the version
    // these files must carry to be read.
    group.insert(QStringLiteral("format"), QStringLiteral("Kodal filter"));
    group.insert(QStringLiteral("version"), 1);
    return QJsonDocument(group).toJson();
}

} // namespace

// QtTest calls init before each test function, and before each data row of a data-driven one, and
// calls cleanup after it. So every row starts from a freshly filled database.
class TestFilterConditions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void textSelectsTheRows_data();
    void textSelectsTheRows();
    void filterFileRoundTrip();
    void unreadableFilterFile_data();
    void unreadableFilterFile();
    void filterFileAtTheLimits();
    void panelEditsAndGivesBack();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<kodal::data::Database> m_db;
};

void TestFilterConditions::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // Abbot (Finance), Baker (no department), Cole (Sales), Drake (sales), O'Neil (Shipping).
    Fixture::addStaff(*m_db);
    // Abbot and Drake share a hire date in 1999 and two exemptions. The date, the number and the
    // "before 2000/2005" rows below all rest on these values.
    SqlCommand::exec(*m_db, QStringLiteral("UPDATE Employee SET HireDate = '1999-06-30', Exemptions = 2 "
                                           "WHERE LastName IN ('Abbot', 'Drake')"));
    // Cole is the only one hired after 2005, which the "date after" row relies on.
    SqlCommand::exec(*m_db,
                     QStringLiteral("UPDATE Employee SET HireDate = '2010-01-05' WHERE LastName = 'Cole'"));
}

void TestFilterConditions::cleanup()
{
    // The database opened from the environment is released first, so its connection closes before
    // the environment that opened it is torn down.
    m_db.reset();
    m_env.reset();
}

void TestFilterConditions::textSelectsTheRows_data()
{
    QTest::addColumn<ConditionGroup>("conditions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // Wraps a single condition in an "all" group. A group of one prints as the bare comparison,
    // with no link words.
    const auto one = [](Condition c) { return group(Link::All, {std::move(c)}); };
    // The value "cole" still finds Cole, because textSelectsTheRows switches the query's filter to
    // ignore case.
    QTest::newRow("equal") << one(when("LastName", Operator::Equal, "cole")) << "LastName = 'cole'"
                           << QStringList{"Cole"};
    // Baker, who has no department, counts as not equal to Sales. Drake's "sales" is left out
    // because case is ignored.
    QTest::newRow("not equal keeps the empty department")
        << one(when("Department", Operator::NotEqual, "Sales")) << "Department <> 'Sales'"
        << QStringList{"Abbot", "Baker", "O'Neil"};
    // A string comparison: "Cole" sorts after "C", so only Abbot and Baker fall below it.
    QTest::newRow("less") << one(when("LastName", Operator::Less, "C")) << "LastName < 'C'"
                          << QStringList{"Abbot", "Baker"};
    // Unlike "less", the boundary value itself is kept, which adds Cole.
    QTest::newRow("less or equal") << one(when("LastName", Operator::LessOrEqual, "Cole"))
                                   << "LastName <= 'Cole'" << QStringList{"Abbot", "Baker", "Cole"};
    QTest::newRow("greater") << one(when("LastName", Operator::Greater, "Drake")) << "LastName > 'Drake'"
                             << QStringList{"O'Neil"};
    QTest::newRow("greater or equal") << one(when("LastName", Operator::GreaterOrEqual, "Drake"))
                                      << "LastName >= 'Drake'" << QStringList{"Drake", "O'Neil"};
    // A prefix is written as an equal comparison whose value ends in a star.
    QTest::newRow("starts with") << one(when("LastName", Operator::StartsWith, "ba")) << "LastName = 'ba*'"
                                 << QStringList{"Baker"};
    // This negates a prefix. Cole (Sales) and Drake (sales) both drop out because case is ignored,
    // and Baker's empty department is kept.
    QTest::newRow("does not start with") << one(when("Department", Operator::NotStartsWith, "sa"))
                                         << "Department <> 'sa*'" << QStringList{"Abbot", "Baker", "O'Neil"};
    // A between pair becomes a parenthesised pair of >= and <= comparisons, written in the
    // M/d/yyyy form the user typed. Abbot and Drake (1999) and Cole (2010) fall outside the range.
    QTest::newRow("between dates") << one(when("HireDate", Operator::Between, "1/1/2000", "12/31/2009"))
                                   << "(HireDate >= '1/1/2000' and HireDate <= '12/31/2009')"
                                   << QStringList{"Baker", "O'Neil"};
    QTest::newRow("date after") << one(when("HireDate", Operator::Greater, "2/14/2001"))
                                << "HireDate > '2/14/2001'" << QStringList{"Cole"};
    // The number is quoted like text in the filter, yet it still selects the two rows whose
    // exemptions were set to 2.
    QTest::newRow("number") << one(when("Exemptions", Operator::GreaterOrEqual, "2")) << "Exemptions >= '2'"
                            << QStringList{"Abbot", "Drake"};
    // A quote inside the value is doubled: O'Neil becomes 'O''Neil'.
    QTest::newRow("quote in the value") << one(when("LastName", Operator::Equal, "O'Neil"))
                                        << "LastName = 'O''Neil'" << QStringList{"O'Neil"};
    // The quote is doubled before the star is appended, so "o'" becomes 'o''*' and the star stays
    // the prefix marker.
    QTest::newRow("quote in a prefix")
        << one(when("LastName", Operator::StartsWith, "o'")) << "LastName = 'o''*'" << QStringList{"O'Neil"};
    // An empty value is written as a bare NULL with no quotes, so "equal" selects only the row
    // with no department.
    QTest::newRow("empty value is NULL")
        << one(when("Department", Operator::Equal, "")) << "Department = NULL" << QStringList{"Baker"};
    QTest::newRow("not empty") << one(when("Department", Operator::NotEqual, "")) << "Department <> NULL"
                               << QStringList{"Abbot", "Cole", "Drake", "O'Neil"};
    // A star typed as part of the value is escaped with a backslash (the C++ literal "\\*" is one
    // backslash), so it matches only a literal star. No name has one, so no rows come back.
    QTest::newRow("a typed star is a star")
        << one(when("LastName", Operator::Equal, "Co*")) << "LastName = 'Co\\*'" << QStringList{};
    // "All" joins with "and". Cole is in Sales but was hired in 2010, so only Drake passes both
    // tests.
    QTest::newRow("all") << group(Link::All, {when("Department", Operator::Equal, "sales"),
                                              when("HireDate", Operator::Less, "1/1/2000")})
                         << "Department = 'sales' and HireDate < '1/1/2000'" << QStringList{"Drake"};
    QTest::newRow("any") << group(Link::Any, {when("LastName", Operator::Equal, "Cole"),
                                              when("Department", Operator::Equal, "Finance")})
                         << "LastName = 'Cole' or Department = 'Finance'" << QStringList{"Abbot", "Cole"};
    // "None" negates the "or" of its conditions. This drops Cole and Drake (sales in either case)
    // and Baker (no department).
    QTest::newRow("none") << group(Link::None, {when("Department", Operator::Equal, "Sales"),
                                                when("Department", Operator::Equal, "")})
                          << "not (Department = 'Sales' or Department = NULL)"
                          << QStringList{"Abbot", "O'Neil"};
    // "Not all" negates the "and" of its conditions. Only Cole meets both, so only Cole is
    // dropped.
    QTest::newRow("not all") << group(Link::NotAll, {when("Department", Operator::Equal, "Sales"),
                                                     when("LastName", Operator::Equal, "Cole")})
                             << "not (Department = 'Sales' and LastName = 'Cole')"
                             << QStringList{"Abbot", "Baker", "Drake", "O'Neil"};
    // A subgroup is printed after the parent's own conditions, in parentheses, and joined by the
    // parent's link.
    QTest::newRow("group inside a group")
        << group(Link::All, {when("HireDate", Operator::Less, "1/1/2005")},
                 {group(Link::Any, {when("Department", Operator::Equal, "Finance"),
                                    when("Department", Operator::Equal, "")})})
        << "HireDate < '1/1/2005' and (Department = 'Finance' or Department = NULL)"
        << QStringList{"Abbot", "Baker"};
    // An unticked condition leaves no trace in the text, not even a dangling "and", and the
    // remaining prefix condition selects the three S departments.
    Condition unticked = when("LastName", Operator::Equal, "Cole");
    unticked.enabled = false;
    QTest::newRow("an unticked condition filters nothing")
        << group(Link::All, {unticked, when("Department", Operator::StartsWith, "S")}) << "Department = 'S*'"
        << QStringList{"Cole", "Drake", "O'Neil"};
    // An empty group gives empty text. textSelectsTheRows then turns filtering off, so every row
    // comes back.
    QTest::newRow("no conditions") << ConditionGroup{} << ""
                                   << QStringList{"Abbot", "Baker", "Cole", "Drake", "O'Neil"};
}

// The same text is checked twice: against the expected string, then run through the query's own
// filter parser. A text that parses but selects the wrong rows fails too.
void TestFilterConditions::textSelectsTheRows()
{
    QFETCH(ConditionGroup, conditions);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(filterText(conditions), text);

    std::unique_ptr<Query> q = Fixture::employeeQuery(*m_db);
    q->setFilterCaseInsensitive(true);
    q->setFilter(text);
    // Filtering is turned on only for non-empty text, which lets the "no conditions" row read the
    // whole table.
    q->setFiltered(!text.isEmpty());
    q->open();
    QStringList found;
    // The names are collected in the order the query gives them, and QCOMPARE on the lists checks
    // that order as well as membership.
    for (q->first(); !q->eof(); q->next())
        found.append(q->fieldByName(u"LastName")->asString());
    QCOMPARE(found, names);
}

void TestFilterConditions::filterFileRoundTrip()
{
    // Double quotes in the value have to survive the file's own escaping. The condition is
    // unticked to check that the enabled flag is saved too.
    Condition unticked = when("City", Operator::NotStartsWith, "New \"York\"");
    unticked.enabled = false;
    // The root is "not all", with one subgroup holding a between pair and one empty "none" group.
    // The empty group checks that a group with nothing in it is kept rather than dropped.
    const ConditionGroup saved =
        group(Link::NotAll, {when("LastName", Operator::Equal, "O'Neil"), unticked},
              {group(Link::Any, {when("HireDate", Operator::Between, "1/1/2000", "2/1/2000")}),
               group(Link::None, {})});
    const QString path = m_env->path(QStringLiteral("Filters/mine.flt"));
    // The folder is created first, so the save writes into a directory that already exists.
    QDir().mkpath(m_env->path(QStringLiteral("Filters")));
    saveFilterFile(path, saved);
    // The whole tree is compared, including links, both values, the enabled flags and the empty
    // subgroup.
    QCOMPARE(loadFilterFile(path), saved);
    // The values name the people it finds: the file is its owner's alone, as the settings are.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
}

// Every row must make loadFilterFile throw FilterFileError with the file's path in its message.
void TestFilterConditions::unreadableFilterFile_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("LastName = 'Cole'");
    QTest::newRow("another kind of file") << QByteArray("{\"link\": \"all\"}");
    // The structure is valid apart from an operator name the loader does not know.
    QTest::newRow("unknown operator")
        << QByteArray("{\"format\": \"Kodal filter\", \"version\": 1, \"link\": \"all\", "
                      "\"conditions\": [{\"field\": \"City\", \"op\": \"like\"}]}");
    QTest::newRow("newer version") << QByteArray(
        "{\"format\": \"Kodal filter\", \"version\": 9, \"link\": \"all\"}");
    // Refused when read, before the panel builds a row for each condition.
    QTest::newRow("thousands of conditions") << filterFileOf(10000, "eq", 0);
    // One equal condition past the parser's limit on comparisons.
    QTest::newRow("one comparison over the limit") << filterFileOf(FilterParser::maxComparisons + 1, "eq", 0);
    // A between counts as two comparisons, so maxComparisons / 2 + 1 of them goes over. With a
    // limit of 100, for instance, 51 betweens make 102 comparisons.
    QTest::newRow("between counts twice") << filterFileOf(FilterParser::maxComparisons / 2 + 1, "between", 0);
    // maxNesting + 1 wrapping levels puts the conditions one level deeper than allowed.
    QTest::newRow("groups nested too deep") << filterFileOf(1, "eq", FilterParser::maxNesting + 1);
    // 5 MiB of spaces.
    QTest::newRow("far too large to be ours") << QByteArray(5 * 1024 * 1024, ' ');
}

// A file sitting exactly on both limits, maxComparisons conditions at maxNesting levels, must
// load. This is the counterpart to the over-the-limit rows.
void TestFilterConditions::filterFileAtTheLimits()
{
    const QString path = m_env->path(QStringLiteral("full.flt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(filterFileOf(FilterParser::maxComparisons, "eq", FilterParser::maxNesting));
    f.close();
    ConditionGroup root = loadFilterFile(path);
    int depth = 0;
    // Each wrapper holds exactly one group, and the innermost holds none. Counting steps down the
    // first-group chain therefore gives the number of wrapping levels, which must equal
    // maxNesting.
    for (; !root.groups.isEmpty(); ++depth)
        root = root.groups.constFirst();
    QCOMPARE(depth, FilterParser::maxNesting);
}

void TestFilterConditions::unreadableFilterFile()
{
    QFETCH(QByteArray, contents);
    const QString path = m_env->path(QStringLiteral("odd.flt"));
    // Nothing is written for the empty "missing" row, so the path does not exist. The QFile closes
    // when the block ends, so the contents are on disk before the load.
    if (!contents.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    try {
        loadFilterFile(path);
        // Reaching this line means the load returned normally, which fails the row.
        QFAIL("the file was taken");
    } catch (const FilterFileError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
}

void TestFilterConditions::panelEditsAndGivesBack()
{
    ConditionPanel panel;
    panel.setFields({{"LastName", kodal::data::FieldType::Text}, {"HireDate", kodal::data::FieldType::Date}});
    const ConditionGroup shown =
        group(Link::Any, {when("LastName", Operator::Equal, "O'Neil")},
              {group(Link::All, {when("HireDate", Operator::Between, "1/1/2000", "2/1/2000")})});
    // The spy is attached before the conditions are set, so any signal from loading them would be
    // counted. Zero means setting the conditions from code is silent.
    QSignalSpy changed(&panel, &ConditionPanel::conditionChanged);
    panel.setConditions(shown);
    panel.show();
    QCOMPARE(panel.conditions(), shown);
    QCOMPARE(changed.size(), 0);

    // The user adds a row, picks a field and an operator and types a value.
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("AddConditionBtn")), Qt::LeftButton);
    // One root condition plus one nested condition plus the added row gives three field combos.
    // QTRY_COMPARE keeps polling until the count matches or it times out.
    QTRY_COMPARE(panel.findChildren<QComboBox *>(QStringLiteral("FieldCombo")).size(), 3);
    // Only the root group's direct ConditionRow children are searched, so the nested group's row
    // is not picked. The last one is the row just added.
    QWidget *row = panel.findChild<QWidget *>(QStringLiteral("RootGroup"))
                       ->findChildren<QWidget *>(QStringLiteral("ConditionRow"), Qt::FindDirectChildrenOnly)
                       .last();
    row->findChild<QComboBox *>(QStringLiteral("FieldCombo"))->setCurrentText(QStringLiteral("LastName"));
    auto *op = row->findChild<QComboBox *>(QStringLiteral("OperatorCombo"));
    op->setCurrentIndex(op->findText(QStringLiteral("starts with")));
    QTest::keyClicks(row->findChild<QLineEdit *>(QStringLiteral("ValueEdit")), QStringLiteral("Co"));
    // The field, the operator and two keystrokes each report a change. The check uses ">=" because
    // the combos may emit more than once.
    QVERIFY(changed.size() >= 4);
    // The new row follows the root's existing condition, and the subgroup comes after both. The
    // subgroup's parentheses wrap the between pair's own, giving the double brackets.
    QCOMPARE(panel.filterText(), QStringLiteral("LastName = 'O''Neil' or LastName = 'Co*' or "
                                                "((HireDate >= '1/1/2000' and HireDate <= '2/1/2000'))"));

    // Removing the first row leaves the others.
    changed.clear();
    // The first remove button belongs to the O'Neil row, and removing it emits one change.
    QTest::mouseClick(panel.findChildren<QToolButton *>(QStringLiteral("RemoveBtn")).first(), Qt::LeftButton);
    QCOMPARE(changed.size(), 1);
    // The nested group is not in the root's condition list, so one condition is left. It holds the
    // raw value "Co", without the star the filter text adds.
    QCOMPARE(panel.conditions().conditions.size(), 1);
    QCOMPARE(panel.conditions().conditions.first().value, QStringLiteral("Co"));
}

QTEST_MAIN(TestFilterConditions)
#include "tst_filterconditions.moc"
