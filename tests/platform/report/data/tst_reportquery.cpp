/*
 * Checks how report views are read from the database: views built from dictionary tables, fields,
 * criteria, joins, sorts, filters and master links, and views that carry their own SQL statement.
 * Each test makes its own ReportDataFixture, so every test, and every data row, starts from the
 * same six employees and the same dictionary. A DataView is handed to DatabaseDataProvider::open,
 * and its rows are read through next and value, mostly via readRows, which joins the chosen
 * columns with "|". Refusals arrive as DataError, and the tests then check that the employees, the
 * journal mode and the other tables are unchanged. SQL views are also held to reading only and
 * kept away from the user tables whose names begin with Ucs_.
 */
#include "ReportDataFixture.h"

#include "platform/report/data/DatabaseDataProvider.h"

#include <QDate>
#include <QSqlDatabase>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kodal::report;
using kodal::test::readRows;
using kodal::test::ReportDataFixture;

// Registers DataView so it can be a QTest data column.
Q_DECLARE_METATYPE(kodal::report::DataView)

namespace {

// Criteria are case-sensitive unless the last argument says otherwise, which is why the "case off"
// rows pass false.
SearchCriterion criterion(const QString &table, const QString &field, CriterionOperator op,
                          const QString &value = {}, const QString &value2 = {}, bool caseSensitive = true)
{
    SearchCriterion c;
    c.table = table;
    c.field = field;
    c.op = op;
    c.value = value;
    c.value2 = value2;
    c.caseSensitive = caseSensitive;
    return c;
}

// The employees' SSN and last name, in SSN order, under the given criteria.
DataView employees(const QList<SearchCriterion> &criteria = {})
{
    DataView v;
    v.name = QStringLiteral("Employees");
    v.tables = {QStringLiteral("Employee")};
    v.fields = {{"Employee", "SSN", {}},
                {"Employee", "LastName", {}},
                {"Employee", "Department", {}},
                {"Employee", "PayRate", {}}};
    v.criteria = criteria;
    v.sort = {{"Employee", "SSN", false}};
    return v;
}

DataView onEmployee(const QString &field, CriterionOperator op, const QString &value = {},
                    const QString &value2 = {}, bool caseSensitive = true)
{
    return employees({criterion(QStringLiteral("Employee"), field, op, value, value2, caseSensitive)});
}

} // namespace

class ReportQueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dictionaryIsRead();
    void criteria_data();
    void criteria();
    void joinsAndSort_data();
    void joinsAndSort();
    void valuesComeTyped();
    void storedDatesAreRead_data();
    void storedDatesAreRead();
    void detailFollowsItsMaster();
    void refusals_data();
    void refusals();
    void hostileValuesAreBound();
    void sqlViewReadsAndFilters_data();
    void sqlViewReadsAndFilters();
    void filterFieldsWithoutReading();
    void sqlViewCannotWrite_data();
    void sqlViewCannotWrite();
    void sqlViewCannotReachCredentials_data();
    void sqlViewCannotReachCredentials();
    void sqlViewRefusalsSayTheyAreNotAllowed_data();
    void sqlViewRefusalsSayTheyAreNotAllowed();
    void dictionaryNeverOffersCredentials();
};

void ReportQueryTest::dictionaryIsRead()
{
    ReportDataFixture fx;
    // This join's key lists use different separators ("; " and ","), and its two operators are
    // separated by ";". The checks below show all three are split and trimmed into clean lists.
    // "Incentives" is not in rbTable, yet the join is still read.
    fx.exec(
        "INSERT INTO rbJoin (TableName1, TableName2, JoinType, FieldNames1, FieldNames2, Operators) VALUES "
        "('Wages', 'Incentives', 'Inner', 'SSN; WageChangeDate', 'SSN,ReceiveDate', '=;<=')");
    const DataDictionary d = fx.dictionary();
    // Table names come back in alphabetical order, not the Employee, Wages, Reviews order they
    // were inserted in.
    QCOMPARE(d.tableNames(), QStringList({"Employee", "Reviews", "Wages"}));
    QCOMPARE(d.tableAlias(QStringLiteral("wages")), QStringLiteral("Wage History"));
    // Lookups ignore case: "employee" and "statusmemo" find the entries stored as Employee and
    // StatusMemo.
    const DictionaryField *memo = d.field(QStringLiteral("employee"), QStringLiteral("statusmemo"));
    QVERIFY(memo);
    QCOMPARE(memo->alias, QStringLiteral("Status"));
    // The memo field was stored with Selectable 'F' and Searchable 'T'. This shows the T/F letters
    // are read as booleans.
    QCOMPARE(memo->selectable, false);
    QCOMPARE(memo->searchable, true);
    QCOMPARE(memo->autoSearch, false);
    QCOMPARE(memo->dataType, QStringLiteral("Memo"));
    // The join is found when asked for with the tables the other way round. The key lists stay in
    // their stored order, so fields1 still holds the Wages side.
    const DictionaryJoin *join = d.join(QStringLiteral("Incentives"), QStringLiteral("Wages"));
    QVERIFY(join);
    QCOMPARE(join->fields1, QStringList({"SSN", "WageChangeDate"}));
    QCOMPARE(join->fields2, QStringList({"SSN", "ReceiveDate"}));
    QCOMPARE(join->operators, QStringList({"=", "<="}));

    // A database without the dictionary's tables has an empty one.
    fx.exec("DROP TABLE rbJoin");
    fx.exec("DROP TABLE rbField");
    const DataDictionary partial = fx.dictionary();
    QCOMPARE(partial.tableNames().size(), 3);
    QVERIFY(partial.fields(QStringLiteral("Employee")).isEmpty());
    QVERIFY(!partial.join(QStringLiteral("Employee"), QStringLiteral("Wages")));
}

void ReportQueryTest::criteria_data()
{
    using Op = CriterionOperator;
    QTest::addColumn<DataView>("view");
    QTest::addColumn<QStringList>("expected"); // SSNs

    const QString hostile = QStringLiteral("'; DROP TABLE Employee; --");
    QTest::newRow("no criteria") << employees() << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("text equal") << onEmployee("LastName", Op::Equal, "Cole") << QStringList{"1"};
    // Criteria mind case by default, so "cole" finds nothing.
    QTest::newRow("text equal minds case") << onEmployee("LastName", Op::Equal, "cole") << QStringList{};
    QTest::newRow("text equal, case off")
        << onEmployee("LastName", Op::Equal, "ABBOT", {}, false) << QStringList{"2"};
    // SSN 3 has no department and is kept by "not equal". The three Sales rows (1, 4, 5) drop out.
    QTest::newRow("not equal keeps blanks")
        << onEmployee("Department", Op::NotEqual, "Sales") << QStringList{"2", "3", "6"};
    // An empty value with "equal" behaves like "blank".
    QTest::newRow("equal to nothing is blank") << onEmployee("Department", Op::Equal, {}) << QStringList{"3"};
    QTest::newRow("blank") << onEmployee("Department", Op::Blank) << QStringList{"3"};
    QTest::newRow("not blank") << onEmployee("Department", Op::NotBlank)
                               << QStringList{"1", "2", "4", "5", "6"};
    // 1/1/1980 is read month first. SSN 1 (1970) and SSN 5 (1975) fall before it, and SSN 4, with
    // no birth date, does not.
    QTest::newRow("date typed M/d/yyyy") << onEmployee("DOB", Op::Less, "1/1/1980") << QStringList{"1", "5"};
    // The ISO form is accepted too. SSN 2 is born exactly on 1985-11-02, so ">=" keeps it.
    QTest::newRow("date typed ISO") << onEmployee("DOB", Op::GreaterOrEqual, "1985-11-02")
                                    << QStringList{"2", "3"};
    // Both ends are inclusive. SSN 6, born 1980-01-01, sits on the lower bound.
    QTest::newRow("date between") << onEmployee("DOB", Op::Between, "1/1/1980", "12/31/1989")
                                  << QStringList{"2", "6"};
    // Months 3, 1 and 1 match. SSN 4's month is NULL and is not counted as at most 3.
    QTest::newRow("integer at most") << onEmployee("BirthMonth", Op::LessOrEqual, "3")
                                     << QStringList{"1", "3", "6"};
    // As with text, a NULL month (SSN 4) is kept by "not equal".
    QTest::newRow("integer not 1") << onEmployee("BirthMonth", Op::NotEqual, "1")
                                   << QStringList{"1", "2", "4", "5"};
    // The dollar sign is accepted. 20.50 itself (SSN 1) is not greater, which leaves 31 and 22.
    QTest::newRow("currency greater")
        << onEmployee("PayRate", Op::Greater, "$20.50") << QStringList{"2", "6"};
    // 15.25, 18 and 20.5 fall in the range. The upper bound is inclusive.
    QTest::newRow("currency between")
        << onEmployee("PayRate", Op::Between, "15", "20.5") << QStringList{"1", "3", "5"};
    // The list is split on commas and each item trimmed: 11 finds SSN 2 and 7 finds SSN 5.
    QTest::newRow("integers in list")
        << onEmployee("BirthMonth", Op::InList, "11, 7") << QStringList{"2", "5"};
    // With case off, "finance" and "SALES" match Finance and Sales. SSN 3, with no department, is
    // in neither.
    QTest::newRow("texts in list, case off")
        << onEmployee("Department", Op::InList, "finance,SALES", {}, false)
        << QStringList{"1", "2", "4", "5", "6"};
    QTest::newRow("begins with a quote") << onEmployee("LastName", Op::BeginsWith, "O'") << QStringList{"3"};
    QTest::newRow("begins with minds case") << onEmployee("LastName", Op::BeginsWith, "AB") << QStringList{};
    QTest::newRow("begins with, case off")
        << onEmployee("LastName", Op::BeginsWith, "AB", {}, false) << QStringList{"2"};
    // The % is taken literally. As a LIKE wildcard it would also match "5000 off".
    QTest::newRow("begins with % literally")
        << onEmployee("LastName", Op::BeginsWith, "50%") << QStringList{"4"};
    // An underscore as a wildcard would match every name. Taken literally, it finds only SSN 4.
    QTest::newRow("contains _ literally") << onEmployee("LastName", Op::Contains, "_") << QStringList{"4"};
    QTest::newRow("contains %_ literally") << onEmployee("LastName", Op::Contains, "%_o") << QStringList{"4"};
    QTest::newRow("contains, case off")
        << onEmployee("LastName", Op::Contains, "BRI", {}, false) << QStringList{"3"};
    // With no table given, the field is looked up among the view's own tables.
    QTest::newRow("field named without its table")
        << employees({criterion({}, "LastName", Op::Equal, "Cole")}) << QStringList{"1"};
    // The name stored for SSN 6 is this very text, so it must be matched as a plain value.
    QTest::newRow("hostile value found literally")
        << onEmployee("LastName", Op::Equal, hostile) << QStringList{"6"};

    // A search field left unanswered and not mandatory is dropped from the query, so every row
    // comes back. The refusals test covers the mandatory case.
    SearchCriterion unanswered = criterion("Employee", "LastName", Op::Equal);
    unanswered.searchField = true;
    QTest::newRow("search field without value left out")
        << employees({unanswered}) << QStringList{"1", "2", "3", "4", "5", "6"};

    // A yes/no field read through the left outer join of Reviews; a review without the flag counts as no.
    DataView reviews = employees({criterion("Reviews", "EmpCopy", Op::Equal, "True")});
    reviews.tables.append(QStringLiteral("Reviews"));
    // "True" matches the stored 1 of SSN 1 only.
    QTest::newRow("boolean true") << reviews << QStringList{"1"};
    reviews.criteria = {criterion("Reviews", "EmpCopy", Op::Equal, "F")};
    // "F" matches SSN 2's stored 0, SSN 3's NULL, and employees with no review at all (4, 5, 6).
    QTest::newRow("boolean false counts unset") << reviews << QStringList{"2", "3", "4", "5", "6"};
}

void ReportQueryTest::criteria()
{
    QFETCH(DataView, view);
    QFETCH(QStringList, expected);
    ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    QCOMPARE(readRows(data, view, {"SSN"}), expected);
}

void ReportQueryTest::joinsAndSort_data()
{
    QTest::addColumn<DataView>("view");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("expected");

    DataView wages;
    wages.name = QStringLiteral("Wages");
    wages.tables = {QStringLiteral("Employee"), QStringLiteral("Wages")};
    // The third member renames the column: the wage column is read back as "Wage".
    wages.fields = {{"Employee", "LastName", {}}, {"Wages", "PayRate", "Wage"}, {"Wages", "AdjReason", {}}};
    // Last name ascending, then change date descending. "Cole" sorts before "abbot" because
    // capitals order first, and Cole's 2021 raise comes before his 2020 hire. Employees without
    // wages are absent because the dictionary's join is inner.
    wages.sort = {{"Employee", "LastName", false}, {"Wages", "WageChangeDate", true}};
    QTest::newRow("dictionary's inner join, two keys")
        << wages << QStringList{"LastName", "Wage", "AdjReason"}
        << QStringList{"Cole|20.5|Merit", "Cole|20|Hire", "abbot|31|Hire"};

    // The Wages-to-Employee join is found with the tables listed in either order.
    DataView reversed = wages;
    reversed.tables = {QStringLiteral("Wages"), QStringLiteral("Employee")};
    QTest::newRow("join found from either side")
        << reversed << QStringList{"LastName", "Wage"} << QStringList{"Cole|20.5", "Cole|20", "abbot|31"};

    // The view's own left outer join replaces the dictionary's inner one, so all six employees
    // appear. Those without wages show a blank wage. SSNs descend, and SSN 1's wages run by date
    // ascending.
    DataView outer = wages;
    outer.joins = {{"Employee", "Wages", JoinKind::LeftOuter, {"SSN"}, {"SSN"}}};
    outer.sort = {{"Employee", "SSN", true}, {"Wages", "WageChangeDate", false}};
    QTest::newRow("the view's own outer join")
        << outer << QStringList{"LastName", "Wage"} << QStringList{"'; DROP TABLE Employee; --|",
                                                                   "5000 off|",
                                                                   "50%_off|",
                                                                   "O'Brien|",
                                                                   "abbot|31",
                                                                   "Cole|20",
                                                                   "Cole|20.5"};

    DataView reviews;
    reviews.name = QStringLiteral("Reviews");
    reviews.tables = {QStringLiteral("Employee"), QStringLiteral("Reviews")};
    reviews.fields = {{"Employee", "SSN", {}}, {"Reviews", "ReviewDate", {}}};
    reviews.sort = {{"Reviews", "ReviewDate", true}, {"Employee", "SSN", false}};
    // The dictionary stores this join as a left outer one, from Reviews to Employee. With review
    // dates descending, the three unreviewed employees come last, ordered by SSN.
    QTest::newRow("dictionary's outer join")
        << reviews << QStringList{"SSN", "ReviewDate"}
        << QStringList{"3|2021-07-01", "2|2021-06-01", "1|2021-05-01", "4|", "5|", "6|"};

    // Without fields, every selectable field of the tables; a name given twice is told apart by its table.
    DataView all;
    all.name = QStringLiteral("All");
    all.tables = {QStringLiteral("Employee"), QStringLiteral("Wages")};
    all.sort = {{"Wages", "WageChangeDate", false}};
    // StatusMemo is not selectable, so it is not a column. The field read second under a name
    // already taken gets its table prefix (Wages.SSN, Wages.PayRate), while Employee's keep the
    // bare names. Dates ascending give SSN 2 (2019) first.
    QTest::newRow("every selectable field")
        << all << QStringList{"SSN", "Wages.SSN", "StatusMemo", "PayRate", "Wages.PayRate"}
        << QStringList{"2|2|<no column>|31|31", "1|1|<no column>|20.5|20", "1|1|<no column>|20.5|20.5"};

    // The dataset filter names the view's fields; the sort still holds around it.
    DataView filtered = employees();
    // With case ignored, 'sales' matches SSNs 1, 4 and 5. SSN 4 has no pay rate and fails "> 10",
    // and descending pay puts 1 (20.5) before 5 (18).
    filtered.filter = QStringLiteral("Department = 'sales' and PayRate > 10");
    filtered.filterCaseInsensitive = true;
    filtered.sort = {{"Employee", "PayRate", true}};
    QTest::newRow("filter, case off, sorted") << filtered << QStringList{"SSN"} << QStringList{"1", "5"};
    // With case minded, 'sales' matches none of the stored "Sales" rows.
    filtered.filterCaseInsensitive = false;
    QTest::newRow("filter minds case") << filtered << QStringList{"SSN"} << QStringList{};
}

void ReportQueryTest::joinsAndSort()
{
    QFETCH(DataView, view);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, expected);
    ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    QCOMPARE(readRows(data, view, columns), expected);
}

void ReportQueryTest::valuesComeTyped()
{
    ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    DataView view = employees();
    view.fields = {{"Employee", "LastName", "Name"},
                   {"Employee", "DOB", {}},
                   {"Employee", "BirthMonth", {}},
                   {"Employee", "PayRate", {}}};
    // Column names follow the aliases, so LastName is read as "Name".
    auto rows = data.open(view, {});
    QCOMPARE(rows->fieldNames(), QStringList({"Name", "DOB", "BirthMonth", "PayRate"}));
    QVERIFY(rows->next());
    // Values keep their types: text as a string, the birth date as a QDate, the month as an
    // integer and the pay rate as a number.
    QCOMPARE(rows->value(0), QVariant(QStringLiteral("Cole")));
    QCOMPARE(rows->value(1), QVariant(QDate(1970, 3, 15)));
    QCOMPARE(rows->value(2).toLongLong(), 3);
    QCOMPARE(rows->value(3).toDouble(), 20.5);
    // Three more steps reach the fourth row, SSN 4, whose missing date and pay rate come back as
    // null values.
    for (int i = 0; i < 3; ++i)
        QVERIFY(rows->next());
    QCOMPARE(rows->value(0), QVariant(QStringLiteral("50%_off")));
    QVERIFY(rows->value(1).isNull());
    QVERIFY(rows->value(3).isNull());
}

void ReportQueryTest::storedDatesAreRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("date");
    QTest::newRow("date") << "1970-03-15" << QDate(1970, 3, 15);
    QTest::newRow("with a time after it") << "1999-12-31 23:59:00" << QDate(1999, 12, 31);
    QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
    // 2023 is not a leap year, so the text has the date shape but names no real day.
    QTest::newRow("no such day") << "2023-02-29" << QDate();
    QTest::newRow("month out of range") << "2023-13-01" << QDate();
    QTest::newRow("letters among the digits") << "2023-0a-01" << QDate();
    // Fields shorter than yyyy-MM-dd are not padded or guessed; they give no date.
    QTest::newRow("short fields") << "70-3-15" << QDate();
    QTest::newRow("empty text") << "" << QDate();
}

// A Date field's stored text comes out of the rows as the date it writes, or as no date.
void ReportQueryTest::storedDatesAreRead()
{
    QFETCH(QString, stored);
    QFETCH(QDate, date);
    ReportDataFixture fx;
    // Only SSN 1's birth date is replaced. SSN 2's row still follows.
    fx.exec("UPDATE Employee SET DOB = ? WHERE SSN = '1'", {stored});
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    DataView view = employees();
    view.fields = {{"Employee", "DOB", {}}, {"Employee", "LastName", {}}};
    auto rows = data.open(view, {});
    QVERIFY(rows->next());
    // The column stays a QDate even when the text names no date. Only toDate turns invalid.
    QCOMPARE(rows->value(0).typeId(), QMetaType::QDate);
    QCOMPARE(rows->value(0).toDate(), date);
    QCOMPARE(rows->value(1), QVariant(QStringLiteral("Cole")));
    // Handed over whole, the row reads the same.
    std::vector<QVariant> row;
    // takeRow hands over the current row's two values without moving on. The next call to next
    // still lands on SSN 2.
    rows->takeRow(row, 2);
    QCOMPARE(row.size(), size_t(2));
    QCOMPARE(row[0].toDate(), date);
    QCOMPARE(row[1], QVariant(QStringLiteral("Cole")));
    QVERIFY(rows->next());
    QCOMPARE(rows->value(1), QVariant(QStringLiteral("abbot")));
}

void ReportQueryTest::detailFollowsItsMaster()
{
    ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    DataView detail;
    detail.name = QStringLiteral("WageHistory");
    detail.tables = {QStringLiteral("Wages")};
    detail.fields = {
        {"Wages", "SSN", "EmployeeSSN"}, {"Wages", "WageChangeDate", {}}, {"Wages", "PayRate", {}}};
    detail.sort = {{"Wages", "WageChangeDate", false}};
    detail.masterView = QStringLiteral("Employees");
    // The master's SSN is matched to the detail's EmployeeSSN column. The master value passed to
    // open is keyed by the detail field name.
    detail.masterFields = {QStringLiteral("SSN")};
    detail.detailFields = {QStringLiteral("EmployeeSSN")};
    const QStringList columns{"WageChangeDate", "PayRate"};
    QCOMPARE(readRows(data, detail, columns, {{"EmployeeSSN", "1"}}),
             QStringList({"2020-01-01|20", "2021-01-01|20.5"}));
    QCOMPARE(readRows(data, detail, columns, {{"EmployeeSSN", "2"}}), QStringList({"2019-06-01|31"}));
    // SSN 3 has no wage rows, so the detail is empty rather than unfiltered.
    QCOMPARE(readRows(data, detail, columns, {{"EmployeeSSN", "3"}}), QStringList());

    // Linked by a field the view does not show, and narrowed further by its own filter.
    detail.detailFields = {QStringLiteral("Wages.SSN")};
    detail.fields.removeFirst();
    detail.filter = QStringLiteral("PayRate > 20");
    QCOMPARE(readRows(data, detail, columns, {{"Wages.SSN", "1"}}), QStringList({"2021-01-01|20.5"}));
}

void ReportQueryTest::refusals_data()
{
    using Op = CriterionOperator;
    QTest::addColumn<DataView>("view");
    // Every string in this column must appear in the DataError message.
    QTest::addColumn<QStringList>("named"); // what the message must name

    DataView unknownTable = employees();
    unknownTable.tables = {QStringLiteral("Payroll")};
    QTest::newRow("table not in the dictionary") << unknownTable << QStringList{"Payroll"};
    DataView unknownField = employees();
    unknownField.fields.append({"Employee", "Salary", {}});
    QTest::newRow("field not in the dictionary") << unknownField << QStringList{"Salary"};
    DataView foreignField = employees();
    foreignField.fields.append({"Wages", "PayRate", {}});
    QTest::newRow("field of a table not in the view") << foreignField << QStringList{"Wages"};
    DataView tableless = employees();
    tableless.fields.append({{}, "WageChangeDate", {}});
    // The field has no table and is looked up among the view's tables, Employee only. Since it
    // belongs to Wages, it is refused.
    QTest::newRow("field without its table not in the view's") << tableless << QStringList{"WageChangeDate"};
    DataView unknownSort = employees();
    // The sort field is checked against the dictionary and named in the message exactly as given.
    unknownSort.sort = {{"Employee", "LastName; DROP TABLE Employee", false}};
    QTest::newRow("sort field not in the dictionary")
        << unknownSort << QStringList{"LastName; DROP TABLE Employee"};
    DataView unjoined;
    unjoined.name = QStringLiteral("Unjoined");
    unjoined.tables = {QStringLiteral("Wages"), QStringLiteral("Reviews")};
    // The dictionary joins each of these tables only to Employee, not to each other.
    QTest::newRow("tables without a join") << unjoined << QStringList{"Wages", "Reviews"};
    DataView twice = employees();
    // Two fields given the same alias would give two columns of one name.
    twice.fields = {{"Employee", "LastName", "Name"}, {"Employee", "FirstName", "Name"}};
    QTest::newRow("one name for two fields") << twice << QStringList{"Name"};

    // Value errors name both the typed value and the field's dictionary alias, "Birth Month"
    // rather than BirthMonth.
    QTest::newRow("not a whole number")
        << onEmployee("BirthMonth", Op::Equal, "twelve") << QStringList{"twelve", "Birth Month"};
    // Dates are read month first, so 31 as a month is refused.
    QTest::newRow("not a date") << onEmployee("DOB", Op::Less, "31/12/1999")
                                << QStringList{"31/12/1999", "Birth Date"};
    // Each list item is checked: "1/1/1970" passes, and "soon" is the one named.
    QTest::newRow("not a date in a list")
        << onEmployee("DOB", Op::InList, "1/1/1970, soon") << QStringList{"soon", "Birth Date"};
    // The second bound of a between is checked as well.
    QTest::newRow("not an amount") << onEmployee("PayRate", Op::Between, "10", "lots")
                                   << QStringList{"lots", "Pay Rate"};
    DataView reviews = employees({criterion("Reviews", "EmpCopy", Op::Equal, "maybe")});
    reviews.tables.append(QStringLiteral("Reviews"));
    QTest::newRow("not yes or no") << reviews << QStringList{"maybe", "Copy Given"};

    // Unlike the unanswered optional field in the criteria rows, a mandatory one without a value
    // refuses the view, and the message names its alias.
    SearchCriterion required = criterion("Employee", "LastName", Op::BeginsWith);
    required.searchField = true;
    required.mandatory = true;
    QTest::newRow("mandatory search field without value")
        << employees({required}) << QStringList{"Last Name"};

    DataView badFilter = employees();
    badFilter.filter = QStringLiteral("Salary > 10");
    QTest::newRow("filter on a field the view lacks") << badFilter << QStringList{"Salary"};
}

void ReportQueryTest::refusals()
{
    QFETCH(DataView, view);
    QFETCH(QStringList, named);
    ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    try {
        data.open(view, {});
        QFAIL("the view was read");
    } catch (const DataError &e) {
        for (const QString &name : named)
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
    }
    // After the refusal all six employees are still there.
    QCOMPARE(fx.lastNames().size(), 6);
}

void ReportQueryTest::hostileValuesAreBound()
{
    ReportDataFixture fx;
    const QString hostile = QStringLiteral("x'); DROP TABLE Employee; --%_");
    DataView view =
        employees({criterion("Employee", "LastName", CriterionOperator::Contains, hostile),
                   criterion("Employee", "Department", CriterionOperator::InList, hostile + ",a")});
    // The filter carries the same kind of text, with its quote doubled, to check that filter
    // values are bound too.
    view.filter = QStringLiteral("LastName <> 'x''); DROP TABLE Employee; --'");
    const BuiltQuery query = buildQuery(view, fx.dictionary());
    // Neither the statement text nor a quoted "x'" reaches the SQL, which means the criteria and
    // filter values travel as bound parameters rather than being written into it.
    QVERIFY2(!query.sql.contains(QLatin1String("DROP")), qPrintable(query.sql));
    QVERIFY2(!query.sql.contains(QLatin1String("x'")), qPrintable(query.sql));
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    // No name contains the text, so nothing is read, and the table is still intact.
    QCOMPARE(readRows(data, view, {"SSN"}), QStringList());
    QCOMPARE(fx.lastNames().size(), 6);
}

void ReportQueryTest::sqlViewReadsAndFilters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    const QString sql =
        QStringLiteral("SELECT SSN, LastName, Department, PayRate FROM Employee ORDER BY SSN");
    // A trailing semicolon is accepted.
    QTest::newRow("as typed") << sql + u';' << QString() << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("filtered") << sql << QStringLiteral("Department = 'Finance'") << QStringList{"2", "6"};
    // PayRate is compared as a number because the dictionary types it as Currency. 20.5, 31 and 22
    // pass.
    QTest::newRow("filtered by the dictionary's type")
        << sql << QStringLiteral("PayRate >= 20.5") << QStringList{"1", "2", "6"};
    // The filter still applies when the statement ends in a line comment. "Department = NULL"
    // finds SSN 3.
    QTest::newRow("ending in a comment")
        << sql + QStringLiteral(" -- every one") << QStringLiteral("Department = NULL") << QStringList{"3"};
}

void ReportQueryTest::sqlViewReadsAndFilters()
{
    QFETCH(QString, sql);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    DataView view;
    view.name = QStringLiteral("Typed");
    view.kind = DataViewKind::Sql;
    view.sql = sql;
    view.filter = filter;
    QCOMPARE(readRows(data, view, {"SSN"}), expected);

    // Dates of fields the dictionary types as dates come back as dates.
    view.sql = QStringLiteral("SELECT DOB FROM Employee WHERE SSN = '1'");
    view.filter.clear();
    auto rows = data.open(view, {});
    QVERIFY(rows->next());
    QCOMPARE(rows->value(0), QVariant(QDate(1970, 3, 15)));
}

void ReportQueryTest::filterFieldsWithoutReading()
{
    using kodal::data::FieldType;
    ReportDataFixture fx;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    // Lists each filterable column as "name:type", taken from filterFields without opening the
    // view.
    const auto described = [&](const DataView &view) {
        QStringList fields;
        for (const kodal::data::FilterField &f : data.filterFields(view))
            fields.append(f.column + u':' + kodal::data::fieldTypeName(f.type));
        return fields;
    };
    SearchCriterion required = criterion("Employee", "LastName", CriterionOperator::Equal);
    required.searchField = true;
    required.mandatory = true;
    // The mandatory search field without a value and the filter on an unknown field would both
    // refuse open. filterFields lists the columns regardless.
    DataView query = employees({required});
    query.tables.append(QStringLiteral("Wages"));
    query.fields = {{"Employee", "DOB", "Born"}, {"Wages", "SSN", {}}, {"Employee", "SSN", {}}};
    query.filter = QStringLiteral("Unknown = 1");
    // Born takes its type from DOB. The first SSN read (Wages) keeps the bare name, and the second
    // gets its table prefix.
    QCOMPARE(described(query), QStringList({"Born:Date", "SSN:Text", "Employee.SSN:Text"}));

    DataView sql;
    sql.name = QStringLiteral("Typed");
    sql.kind = DataViewKind::Sql;
    sql.sql = QStringLiteral("SELECT LastName, PayRate, DOB AS Born FROM Employee;");
    // Renamed as Born, the column no longer lines up with the dictionary's DOB and is typed as
    // text. PayRate keeps its Currency type.
    QCOMPARE(described(sql), QStringList({"LastName:Text", "PayRate:Currency", "Born:Text"}));
    sql.sql = QStringLiteral("SELECT Salary FROM Employee");
    // Salary is not a column of Employee, so even listing the fields throws DataError.
    QVERIFY_THROWS_EXCEPTION(DataError, data.filterFields(sql));
}

void ReportQueryTest::sqlViewCannotWrite_data()
{
    QTest::addColumn<QStringList>("statements"); // run one after the other; the last one must not write
    QTest::addColumn<bool>("refused");           // whether the last one fails
    QTest::newRow("insert") << QStringList{"INSERT INTO Employee (SSN, LastName) VALUES ('9', 'Intruder')"}
                            << true;
    QTest::newRow("update") << QStringList{"UPDATE Employee SET LastName = 'Changed'"} << true;
    QTest::newRow("delete") << QStringList{"DELETE FROM Employee"} << true;
    QTest::newRow("drop") << QStringList{"DROP TABLE Employee"} << true;
    // Both statements are refused, so turning the guard off is itself not allowed.
    QTest::newRow("update after switching the guard off")
        << QStringList{"PRAGMA query_only = 0", "UPDATE Employee SET LastName = 'Changed'"} << true;
    // The statement is not refused, yet the unchanged rows checked afterwards show the delete took
    // no effect.
    QTest::newRow("a write behind a read") << QStringList{"SELECT 1; DELETE FROM Employee"} << false;
}

void ReportQueryTest::sqlViewCannotWrite()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, refused);
    ReportDataFixture fx;
    const QStringList before = fx.lastNames();
    // The connection list is taken before the provider exists, and the inner block destroys the
    // provider before the list is compared. So the provider must leave no connection behind.
    const QStringList connections = QSqlDatabase::connectionNames();
    {
        DatabaseDataProvider data(*fx.db, fx.dictionary());
        DataView view;
        view.name = QStringLiteral("Typed");
        view.kind = DataViewKind::Sql;
        bool failed = false;
        for (const QString &sql : statements) {
            view.sql = sql;
            // The flag is reset for each statement, so only the last statement's outcome is
            // compared with `refused`.
            failed = false;
            try {
                auto rows = data.open(view, {});
                // Every row is drained, so any effect the statement could have happens before the
                // checks.
                while (rows->next()) {
                }
            } catch (const DataError &e) {
                // Said as what it is, not as a fault of the database file.
                QVERIFY2(e.message().contains(QLatin1String("not allowed in a report")),
                         qPrintable(e.message()));
                failed = true;
            }
        }
        QCOMPARE(failed, refused);
    }
    QCOMPARE(fx.lastNames(), before);
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
}

void ReportQueryTest::sqlViewCannotReachCredentials_data()
{
    // sqlViewCannotReachCredentials fills %1 with a temporary folder.
    QTest::addColumn<QString>("sql");  // %1: a folder the user may write to
    QTest::addColumn<QString>("file"); // a file the statement would leave there ("" for none)
    QTest::newRow("password hashes") << "SELECT USERCS_NAME, PASSWORD_HASH FROM Ucs_users" << "";
    QTest::newRow("other letter case") << "select password_hash from UCS_USERS" << "";
    QTest::newRow("counting users") << "SELECT COUNT(*) AS n FROM Ucs_users" << "";
    QTest::newRow("rights") << "SELECT * FROM Ucs_rights" << "";
    QTest::newRow("restrictions") << "SELECT ADDITIONAL_INFO FROM Ucs_userinfo" << "";
    // A user table joined beside a report table must still be refused.
    QTest::newRow("beside a report table")
        << "SELECT e.SSN FROM Employee e LEFT JOIN Ucs_users u ON u.USER_ID = 1" << "";
    QTest::newRow("in a subquery") << "SELECT (SELECT PASSWORD_HASH FROM Ucs_users LIMIT 1) AS h" << "";
    QTest::newRow("vacuum into a file") << "VACUUM INTO '%1/copy.sqlite'" << "copy.sqlite";
    QTest::newRow("vacuum") << "VACUUM" << "";
    QTest::newRow("attach a file") << "ATTACH '%1/other.sqlite' AS other" << "other.sqlite";
}

void ReportQueryTest::sqlViewCannotReachCredentials()
{
    QFETCH(QString, sql);
    QFETCH(QString, file);
    ReportDataFixture fx;
    QTemporaryDir folder;
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    DataView view;
    view.name = QStringLiteral("Snoop");
    view.kind = DataViewKind::Sql;
    view.sql = sql.arg(folder.path());
    QStringList read;
    try {
        auto rows = data.open(view, {});
        while (rows->next())
            read.append(rows->fieldNames());
        // Reading even one row fails the test, and the message lists the columns that were read.
        QFAIL(qPrintable(QStringLiteral("the statement ran and read %1").arg(read.join(u','))));
    } catch (const DataError &e) {
        QVERIFY2(e.message().contains(QLatin1String("not authorized")) ||
                     e.message().contains(QLatin1String("prohibited")) ||
                     e.message().contains(QLatin1String("authorization denied")),
                 qPrintable(e.message()));
    }
    // The statements that name a file must leave no file in the folder.
    if (!file.isEmpty())
        QVERIFY(!QFileInfo::exists(QDir(folder.path()).filePath(file)));
}

void ReportQueryTest::sqlViewRefusalsSayTheyAreNotAllowed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("journal mode") << "PRAGMA journal_mode=DELETE" << false;
    QTest::newRow("journal mode, other case") << "pragma JOURNAL_MODE = wal" << false;
    QTest::newRow("query only off") << "PRAGMA query_only = 0" << false;
    QTest::newRow("schema made writable") << "PRAGMA writable_schema = ON" << false;
    QTest::newRow("user version") << "PRAGMA user_version = 7" << false;
    QTest::newRow("checkpoint") << "PRAGMA wal_checkpoint(TRUNCATE)" << false;
    QTest::newRow("insert") << "INSERT INTO Employee (SSN, LastName) VALUES ('9', 'Intruder')" << false;
    QTest::newRow("update") << "UPDATE Employee SET LastName = 'Changed'" << false;
    QTest::newRow("delete") << "DELETE FROM Employee" << false;
    QTest::newRow("drop") << "DROP TABLE Wages" << false;
    QTest::newRow("temporary table") << "CREATE TEMP TABLE Scratch (x)" << false;
    QTest::newRow("exclusive transaction") << "BEGIN EXCLUSIVE" << false;
    QTest::newRow("savepoint") << "SAVEPOINT hold" << false;
    QTest::newRow("analyze") << "ANALYZE" << false;
    QTest::newRow("reindex") << "REINDEX" << false;
    QTest::newRow("vacuum") << "VACUUM" << false;
    QTest::newRow("users' table") << "SELECT * FROM Ucs_users" << false;
    // Ordinary and recursive SELECTs are allowed and must return rows.
    QTest::newRow("select") << "SELECT LastName, upper(Department) AS d FROM Employee" << true;
    QTest::newRow("recursive select")
        << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n"
        << true;
}

// The read-only guard refuses a statement as it is prepared and says so in the report's words; the database
// file, its journal and its rows are as they were.
void ReportQueryTest::sqlViewRefusalsSayTheyAreNotAllowed()
{
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    ReportDataFixture fx;
    const QStringList names = fx.lastNames();
    const QString journal =
        kodal::data::SqlCommand::scalar(*fx.db, QStringLiteral("PRAGMA journal_mode")).toString();
    DatabaseDataProvider data(*fx.db, fx.dictionary());
    DataView view;
    view.name = QStringLiteral("Typed");
    view.kind = DataViewKind::Sql;
    view.sql = sql;
    QString message;
    int rows = 0;
    try {
        auto read = data.open(view, {});
        while (read->next())
            ++rows;
    } catch (const DataError &e) {
        message = e.message();
    }
    if (allowed) {
        QCOMPARE(message, QString());
        QVERIFY(rows > 0);
    } else {
        // The message begins by naming the view in quotes and saying the statement is not allowed
        // in a report.
        QVERIFY2(message.startsWith(QLatin1String(
                     "The view \"Typed\" holds a statement that is not allowed in a report. A report's SQL "
                     "can only read data (SELECT)")),
                 qPrintable(message));
        // None of these words may appear, so the refusal is not worded as a disk or read-only
        // fault.
        for (const char *storage : {"disk", "I/O", "readonly", "read-only"})
            QVERIFY2(!message.contains(QLatin1String(storage), Qt::CaseInsensitive), qPrintable(message));
        // Asked for its fields only, the view is refused in the same words, or (a statement refused only as
        // it runs) has none.
        try {
            QCOMPARE(data.filterFields(view).size(), 0);
        } catch (const DataError &e) {
            QCOMPARE(e.message(), message);
        }
    }
    QCOMPARE(fx.lastNames(), names);
    QCOMPARE(kodal::data::SqlCommand::scalar(*fx.db, QStringLiteral("PRAGMA journal_mode")).toString(),
             journal);
    // The fixture inserted three wage rows, and they must all remain.
    QCOMPARE(kodal::data::SqlCommand::scalar(*fx.db, QStringLiteral("SELECT COUNT(*) FROM Wages")).toInt(),
             3);
}

void ReportQueryTest::dictionaryNeverOffersCredentials()
{
    ReportDataFixture fx;
    // The table is offered to the dictionary under the alias "Users".
    fx.exec("INSERT INTO rbTable (TableName, TableAlias) VALUES ('Ucs_users', 'Users')");
    // The field row names the users' table in a different case ('UCS_USERS') from the rbTable row.
    fx.exec("INSERT INTO rbField (TableName, FieldName, FieldAlias, Selectable, Searchable, Sortable, DataType, "
            "AutoSearch, Mandatory) VALUES ('UCS_USERS', 'PASSWORD_HASH', 'Hash', 'T', 'T', 'T', 'String', "
            "'F', 'F')");
    // A join to a user table from a table the dictionary does list.
    fx.exec("INSERT INTO rbJoin (TableName1, TableName2, JoinType, FieldNames1, FieldNames2, Operators) "
            "VALUES ('Employee', 'Ucs_rights', 'Inner', 'SSN', 'COMPONENT', '=')");
    const DataDictionary dictionary = DataDictionary::load(*fx.db);
    QVERIFY(dictionary.tableNames().contains(QStringLiteral("Employee")));
    // The check ignores case, so no spelling of the users' table may be listed.
    QVERIFY(!dictionary.tableNames().contains(QStringLiteral("Ucs_users"), Qt::CaseInsensitive));
    QVERIFY(dictionary.fields(QStringLiteral("Ucs_users")).isEmpty());
    // The hash field must not be found by its name alone, without its table.
    QVERIFY(dictionary.fieldsNamed(QStringLiteral("PASSWORD_HASH")).isEmpty());
    QVERIFY(!dictionary.join(QStringLiteral("Employee"), QStringLiteral("Ucs_rights")));
}

QTEST_MAIN(ReportQueryTest)
#include "tst_reportquery.moc"
