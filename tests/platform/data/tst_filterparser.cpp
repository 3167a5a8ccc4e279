/*
 * Checks FilterParser::toSql, which turns a user's filter text into an SQL condition and named
 * bindings, looking each field name up through a callback that returns a column and its type. An
 * in-memory SQLite connection, built once for the whole case, holds two read-only tables:
 * Employee, with null, blank, quoted, non-ASCII and injection-like values, and People, with values
 * that differ only in case or hold LIKE wildcards, indexed without case. Most tests paste the
 * condition into a SELECT, bind the values by name through select() and compare the sorted Ids,
 * then check m_sqlError so that a statement the database rejects also fails. Other tests check
 * where and why text is refused, which index the query plan uses, how prefixes keep two filters
 * apart, and that the parser's size limits stay below this SQLite build's own.
 */
#include "platform/data/FilterParser.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

#include <sqlite3.h>

using namespace kodal::data;

namespace {

// A named connection, added in initTestCase and removed in cleanupTestCase, so this case never
// touches the application's default connection.
const QString connectionName = QStringLiteral("tst_filterparser");

// Looks names up case-insensitively, as a table does, with one name that needs brackets.
std::optional<FilterField> employeeField(const QString &name)
{
    // Keys are lower case; "last name" holds a space and so can only be typed in brackets, as the
    // "name in brackets" row does, and maps to the same LastName column.
    static const QHash<QString, FilterField> fields{
        {QStringLiteral("id"), {QStringLiteral("Id"), FieldType::AutoInc}},
        {QStringLiteral("lastname"), {QStringLiteral("LastName"), FieldType::Text}},
        {QStringLiteral("last name"), {QStringLiteral("LastName"), FieldType::Text}},
        {QStringLiteral("department"), {QStringLiteral("Department"), FieldType::Text}},
        {QStringLiteral("hiredate"), {QStringLiteral("HireDate"), FieldType::Date}},
        {QStringLiteral("exempt"), {QStringLiteral("Exempt"), FieldType::Boolean}},
        {QStringLiteral("salary"), {QStringLiteral("Salary"), FieldType::Currency}},
        {QStringLiteral("zip"), {QStringLiteral("Zip"), FieldType::Text}},
    };
    // The name typed is lowered before the lookup, so "LASTNAME" and "lastname" both find
    // LastName; a name not listed returns nullopt, which the parser reports as an unknown field.
    const auto found = fields.constFind(name.toLower());
    if (found == fields.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

class tst_FilterParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void matchesRows_data();
    void matchesRows();
    void refusesText_data();
    void refusesText();
    void ignoresCaseAsTheDatabaseFoldsIt_data();
    void ignoresCaseAsTheDatabaseFoldsIt();
    void indexBuiltWithoutCaseFindsMatches_data();
    void indexBuiltWithoutCaseFindsMatches();
    void prefixesKeepTwoFiltersApart();
    void limitsHoldInTheDatabase_data();
    void limitsHoldInTheDatabase();
    void limitsStayWithinThisDatabaseBuild();

private:
    // Runs a statement and returns the first column of every row as sorted ints, or an empty list
    // with m_sqlError set when the statement cannot be prepared or run.
    QList<int> select(const QString &sql, const QList<QPair<QString, QVariant>> &bindings);

    QSqlDatabase m_db;
    // Set by select() on failure and cleared on each call; an empty result is also a valid match
    // list, so tests check this text separately.
    QString m_sqlError;
};

void tst_FilterParser::initTestCase()
{
    // One in-memory database serves every test in the case; none of them writes, so the rows below
    // hold for all of them.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError().text()));
    QSqlQuery query(m_db);
    QVERIFY(
        query.exec(QStringLiteral("CREATE TABLE Employee (Id INTEGER PRIMARY KEY, LastName TEXT, "
                                  "Department TEXT, HireDate TEXT, Exempt INTEGER, Salary REAL, Zip TEXT)")));
    QVERIFY(query.prepare(QStringLiteral("INSERT INTO Employee VALUES (?, ?, ?, ?, ?, ?, ?)")));
    // A null QVariant is bound as SQL NULL, so Adams has no department, zip or exempt flag, while
    // row 6 has an empty department, which is not the same stored value.
    const QVariant null;
    // Dates are stored as yyyy-MM-dd text; filters written as M/d/yyyy must still match them, as
    // in HireDate = '2/14/2001' finding rows 1 and 7.
    const QList<QVariantList> rows{
        {1, "Smith", "A", "2001-02-14", 1, 52000, "02134"},
        {2, "O'Neil", "O'Neil", "1999-07-01", 0, 38500.5, "10001"},
        {3, "Adams", null, "2001-02-15", null, 41000, null},
        {4, "smithers", "Sales", null, 1, null, "60601"},
        {5, QString::fromUtf8("\xc3\x98ster"), "Sales", "2005-12-31", 0, 61000, "94105"},
        {6, "Smith*", "", "2010-01-01", 0, 30000, "2134"}, // '' written by an older program
        {7, "x' or '1'='1", "Shipping", "2001-02-14", 1, 45000, null},
    };
    for (const QVariantList &row : rows) {
        for (const QVariant &value : row)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // The same columns with values that differ only in case, in letters the database does not fold, and with
    // LIKE's own wildcards; the text columns are indexed without case, as a list that filters by them is.
    QVERIFY(
        query.exec(QStringLiteral("CREATE TABLE People (Id INTEGER PRIMARY KEY, LastName TEXT, "
                                  "Department TEXT, HireDate TEXT, Exempt INTEGER, Salary REAL, Zip TEXT)")));
    // The COLLATE NOCASE indexes match the way a case-blind filter compares, and
    // indexBuiltWithoutCaseFindsMatches checks that the plan searches through them.
    QVERIFY(
        query.exec(QStringLiteral("CREATE INDEX People_Department ON People (Department COLLATE NOCASE)")));
    QVERIFY(query.exec(QStringLiteral("CREATE INDEX People_LastName ON People (LastName COLLATE NOCASE)")));
    QVERIFY(query.prepare(QStringLiteral("INSERT INTO People (Id, LastName, Department) VALUES (?, ?, ?)")));
    const QList<QVariantList> people{
        {1, "Smith", "Sales"},
        {2, "smithers", "SALES"},
        {3, QString::fromUtf8("\xc3\x98ster"), "sales"}, // Øster
        {4, QString::fromUtf8("\xc3\xb8ster"), null},    // øster
        {5, "50%_off", ""},
        {6, "50%Xoff", "Salesforce"},
        {7,
         QString::fromUtf8("\xc3\x85"
                           "dams"),
         "Shipping"}, // Ådams
        {8,
         QString::fromUtf8("\xc3\x85"
                           "DAMS"),
         QString::fromUtf8("S\xc3\xa4les")}, // ÅDAMS, Säles
        {9, "back\\slash", "Shipping"},
    };
    for (const QVariantList &row : people) {
        for (const QVariant &value : row)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
}

void tst_FilterParser::cleanupTestCase()
{
    // The connection is closed and this object cleared before removeDatabase, since Qt warns when
    // a connection is removed while a QSqlDatabase still refers to it.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

QList<int> tst_FilterParser::select(const QString &sql, const QList<QPair<QString, QVariant>> &bindings)
{
    m_sqlError.clear();
    QSqlQuery query(m_db);
    if (!query.prepare(sql)) {
        m_sqlError = query.lastError().text() + QStringLiteral(" in ") + sql;
        return {};
    }
    // Values are bound by the names the parser chose, so the order of bindings does not matter.
    for (const auto &[name, value] : bindings)
        query.bindValue(name, value);
    if (!query.exec()) {
        m_sqlError = query.lastError().text() + QStringLiteral(" in ") + sql;
        return {};
    }
    QList<int> ids;
    while (query.next())
        ids << query.value(0).toInt();
    // Sorted, so the expected lists can be written in Id order whatever order the database returns
    // rows in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void tst_FilterParser::matchesRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QList<int>>("ids");

    // All seven Employee rows, which blank text and a filter that every row satisfies must both
    // return.
    const QList<int> all{1, 2, 3, 4, 5, 6, 7};
    // Blank text gives an empty condition, and matchesRows then leaves out the WHERE clause
    // entirely.
    QTest::newRow("blank text sets no filter") << "  " << false << all;
    QTest::newRow("equal text") << "LastName = 'Smith'" << false << QList<int>{1};
    QTest::newRow("doubled quote") << "LastName = 'O''Neil'" << false << QList<int>{2};
    QTest::newRow("injection stays a value") << "LastName = 'x'' or ''1''=''1'" << false << QList<int>{7};
    QTest::newRow("restriction keeps no department")
        << "(Department <> 'A') and (Department <> 'O''Neil')" << false << QList<int>{3, 4, 5, 6, 7};
    // Rows 3 (NULL) and 6 ('') are kept: not equal also matches a missing value, unlike plain SQL
    // <>, where a NULL column drops the row.
    QTest::newRow("not equal keeps null") << "Department <> 'Sales'" << false << QList<int>{1, 2, 3, 6, 7};
    QTest::newRow("not inverts equality")
        << "not (Department = 'Sales')" << false << QList<int>{1, 2, 3, 6, 7};
    // Rows 1 and 7 are on 2001-02-14, row 2 is earlier, and row 4 has no date; not of "later than"
    // keeps the row without a date as well.
    QTest::newRow("not inverts ordering") << "not HireDate > '2/14/2001'" << false << QList<int>{1, 2, 4, 7};
    QTest::newRow("date as M/d/yyyy") << "HireDate = '2/14/2001'" << false << QList<int>{1, 7};
    QTest::newRow("date with zeros") << "HireDate >= '02/15/2001'" << false << QList<int>{3, 5, 6};
    QTest::newRow("date as yyyy-MM-dd") << "HireDate < '2001-02-15'" << false << QList<int>{1, 2, 7};
    QTest::newRow("prefix exact case") << "LastName = 'Smi*'" << false << QList<int>{1, 6};
    QTest::newRow("prefix any case") << "LastName = 'SMI*'" << true << QList<int>{1, 4, 6};
    QTest::newRow("prefix negated keeps null")
        << "Department <> 'Sal*'" << false << QList<int>{1, 2, 3, 6, 7};
    QTest::newRow("escaped star is a star") << "LastName = 'Smith\\*'" << false << QList<int>{6};
    // A lone star matches any value that is not blank, so row 3 (NULL) and row 6 ('') are left
    // out, and its negation returns just those two.
    QTest::newRow("lone star: any value") << "Department = '*'" << false << QList<int>{1, 2, 4, 5, 7};
    QTest::newRow("lone star negated") << "Department <> '*'" << false << QList<int>{3, 6};
    QTest::newRow("text = NULL") << "Department = NULL" << false << QList<int>{3, 6};
    QTest::newRow("text = ''") << "Department = ''" << false << QList<int>{3, 6};
    QTest::newRow("text <> NULL") << "Department <> null" << false << QList<int>{1, 2, 4, 5, 7};
    QTest::newRow("text <> ''") << "Department <> ''" << false << QList<int>{1, 2, 4, 5, 7};
    QTest::newRow("text > '' is not blank") << "Department > ''" << false << QList<int>{1, 2, 4, 5, 7};
    // Nothing sorts below the empty string, so the negation keeps every row, blank and NULL
    // included.
    QTest::newRow("not text < '': every row") << "not Department < ''" << true << all;
    QTest::newRow("date = NULL") << "HireDate = NULL" << false << QList<int>{4};
    QTest::newRow("date <> NULL") << "HireDate <> NULL" << false << QList<int>{1, 2, 3, 5, 6, 7};
    QTest::newRow("exact case") << "Department = 'sales'" << false << QList<int>{};
    // With caseInsensitive set, both the field name and the value match in any case: rows 4 and 5
    // hold "Sales".
    QTest::newRow("any case") << "department = 'sales'" << true << QList<int>{4, 5};
    QTest::newRow("any case, value as stored")
        << QString::fromUtf8("LastName = '\xc3\x98ster'") << true << QList<int>{5};
    // and binds tighter than or: (Department = 'Sales' and not exempt) gives row 5, and or
    // LastName = 'Smith' adds row 1.
    QTest::newRow("and before or") << "Department = 'Sales' and Exempt = False or LastName = 'Smith'" << false
                                   << QList<int>{1, 5};
    QTest::newRow("or after and") << "LastName = 'Adams' or Department = 'Sales' and Exempt = True" << false
                                  << QList<int>{3, 4};
    QTest::newRow("parentheses first")
        << "(LastName = 'Adams' or Department = 'Sales') and Exempt = True" << false << QList<int>{4};
    QTest::newRow("keywords in any case")
        << "NOT Exempt = TRUE AND Salary > 40000" << false << QList<int>{3, 5};
    // A quoted boolean is read as a boolean: 'false' finds the rows stored as 0, and row 3 with
    // NULL is not among them.
    QTest::newRow("boolean quoted") << "Exempt = 'false'" << false << QList<int>{2, 5, 6};
    QTest::newRow("boolean as 1") << "Exempt = 1" << false << QList<int>{1, 4, 7};
    QTest::newRow("boolean <> keeps null") << "Exempt <> True" << false << QList<int>{2, 3, 5, 6};
    // A quoted number for a Currency field is compared as a number: 38500.5 and 30000 are below
    // 40000, and row 4 with NULL drops out.
    QTest::newRow("quoted number") << "Salary < '40000'" << false << QList<int>{2, 6};
    QTest::newRow("decimals") << "Salary > 38500.25" << false << QList<int>{1, 2, 3, 5, 7};
    // No space is needed around the operator, and the minus sign belongs to the number; only row
    // 4, with no salary, is left out.
    QTest::newRow("sign") << "Salary>-1" << false << QList<int>{1, 2, 3, 5, 6, 7};
    // A number given for a Text field keeps its leading zero as written, so it matches "02134"
    // (row 1) and not "2134" (row 6).
    QTest::newRow("number for text, as written") << "Zip = 02134" << false << QList<int>{1};
    QTest::newRow("name in brackets") << "[Last Name] = 'Adams'" << false << QList<int>{3};
    // The prefix is "0213" followed by 50000 fours, 50004 characters before the star; the
    // statement must still run and simply match nothing.
    QTest::newRow("any case, prefix longer than a pattern the database takes")
        << QStringLiteral("Zip = '0213%1*'").arg(QString(50000, u'4')) << true << QList<int>{};

    // One text comparison and ten numeric ones, each with its own placeholder; no salary is 1 to
    // 10, so only Adams (row 3) matches.
    QStringList many{QStringLiteral("LastName = 'Adams'")};
    for (int i = 1; i <= 10; ++i)
        many << QStringLiteral("Salary = %1").arg(i);
    QTest::newRow("eleven placeholders") << many.join(QStringLiteral(" or ")) << false << QList<int>{3};
}

void tst_FilterParser::matchesRows()
{
    QFETCH(QString, filter);
    QFETCH(bool, caseInsensitive);
    QFETCH(QList<int>, ids);

    FilterOptions options;
    options.caseInsensitive = caseInsensitive;
    const FilterSql sql = FilterParser::toSql(filter, employeeField, options);
    QString statement = QStringLiteral("SELECT Id FROM Employee");
    if (!sql.condition.isEmpty())
        statement += QStringLiteral(" WHERE ") + sql.condition;
    QCOMPARE(select(statement, sql.bindings), ids);
    // Checked after the comparison so that the SQL error is reported even when the empty result
    // happens to equal an expected empty list.
    QVERIFY2(m_sqlError.isEmpty(), qPrintable(m_sqlError));
}

void tst_FilterParser::refusesText_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");

    // Positions are 1-based: "Department =" is 12 characters, so the missing value is reported at
    // 13, just past the end.
    QTest::newRow("value missing at the end") << "Department =" << 13 << ""
                                              << "a value was expected after '='";
    QTest::newRow("value missing before and") << "Department = and Salary > 1" << 14 << ""
                                              << "a value was expected";
    QTest::newRow("text not quoted") << "Department = Sales" << 14 << ""
                                     << "single quotes ('Sales')";
    QTest::newRow("operator missing") << "Department 'A'" << 12 << ""
                                      << "an operator";
    QTest::newRow("field missing after and") << "Department = 'A' and" << 21 << ""
                                             << "a field name was expected";
    // The field name is missing at the very first character, position 1.
    QTest::newRow("field missing") << "= 'A'" << 1 << ""
                                   << "a field name was expected";
    QTest::newRow("unclosed parenthesis") << "(Department = 'A'" << 18 << ""
                                          << "'(' at position 1 is not closed";
    QTest::newRow("unmatched parenthesis") << "Department = 'A')" << 17 << ""
                                           << "no matching '('";
    QTest::newRow("trailing text") << "Department = 'A' Salary > 1" << 18 << ""
                                   << "'Salary' was not expected";
    QTest::newRow("unclosed quote") << "LastName = 'Smith" << 12 << ""
                                    << "not closed";
    // The second quote closes 'O', so the text goes on with Neil at position 15: "LastName = 'O'"
    // is 14 characters.
    QTest::newRow("quote not doubled") << "LastName = 'O'Neil'" << 15 << ""
                                       << "'Neil' was not expected";
    QTest::newRow("double quotes") << "LastName = \"Smith\"" << 12 << ""
                                   << "single quotes";
    QTest::newRow("stray character") << "Salary > 1 # 2" << 12 << ""
                                     << "'#'";
    QTest::newRow("unclosed bracket") << "[Last Name = 'x'" << 1 << ""
                                      << "closing ]";
    QTest::newRow("not alone") << "not" << 4 << ""
                               << "a field name was expected after 'not'";
    // An unknown field fills fieldName with the name as typed, and its message names the field
    // rather than a position.
    QTest::newRow("unknown field") << "Nickname = 'x'" << 1 << "Nickname"
                                   << "Field 'Nickname' is not a column of this table.";
    QTest::newRow("unknown field later") << "Salary > 1 or nickname = 'x'" << 15 << "nickname"
                                         << "nickname";
    QTest::newRow("no such date") << "HireDate = '2/30/2001'" << 12 << "HireDate"
                                  << "'2/30/2001' is not a valid date";
    QTest::newRow("date not quoted") << "HireDate > 2001" << 12 << "HireDate"
                                     << "M/d/yyyy";
    QTest::newRow("not a number") << "Salary = 'lots'" << 10 << "Salary"
                                  << "takes a number";
    QTest::newRow("not a boolean") << "Exempt = 'maybe'" << 10 << "Exempt"
                                   << "True or False";
    QTest::newRow("NULL ordered") << "Department < NULL" << 12 << ""
                                  << "only be compared with = or <>";
    // Each '(' opens one level, so the refused one is number maxNesting + 1, which is also its
    // position; the message gives the limit as 20 levels.
    QTest::newRow("nested too deep") << QString(150, u'(') + QStringLiteral("Salary > 1") + QString(150, u')')
                                     << FilterParser::maxNesting + 1 << ""
                                     << "nested more than 20 levels";
    // Each "not " is four characters and one level, so the first not beyond the limit starts at 4
    // * maxNesting + 1.
    QTest::newRow("45 nested not") << QStringLiteral("not ").repeated(45) + QStringLiteral("Salary > 1")
                                   << 4 * FilterParser::maxNesting + 1 << ""
                                   << "nested more than 20 levels";
    QStringList terms;
    for (int i = 0; i < 999; ++i)
        terms << QStringLiteral("Salary = %1").arg(i % 10);
    // "Salary = 0 or " is 14 characters long, so comparison n starts at 14 * (n - 1) + 1.
    QTest::newRow("999 comparisons") << terms.join(QStringLiteral(" or "))
                                     << 14 * FilterParser::maxComparisons + 1 << ""
                                     << "at most 500 comparisons";
}

void tst_FilterParser::refusesText()
{
    QFETCH(QString, filter);
    QFETCH(int, position);
    QFETCH(QString, field);
    QFETCH(QString, message);

    try {
        FilterParser::toSql(filter, employeeField);
        QFAIL("the filter text was accepted");
    } catch (const FilterError &error) {
        QCOMPARE(error.position(), position);
        QCOMPARE(error.fieldName(), field);
        QCOMPARE(error.kind(), DatabaseError::Kind::Validation);
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        // Only refusals that name no field are expected to state their position in the message
        // text.
        if (field.isEmpty())
            QVERIFY2(error.message().contains(QStringLiteral("position %1:").arg(position)),
                     qPrintable(error.message()));
    }
}

// The record restriction and the user's filter go into one statement over an aliased table.
void tst_FilterParser::ignoresCaseAsTheDatabaseFoldsIt_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("ids");

    // ASCII letters match in any case; other letters only as typed, since the database folds no others.
    QTest::newRow("equal") << "Department = 'sales'" << QList<int>{1, 2, 3};
    // Matching ignores case for ASCII letters: rows 4 (NULL) and 5 ('') stay, as with Employee,
    // and row 8's "Säles" is not folded to "sales", so it stays too.
    QTest::newRow("not equal keeps blank") << "Department <> 'SALES'" << QList<int>{4, 5, 6, 7, 8, 9};
    // Compared without case, "Salesforce", "Shipping" and "Säles" sort above "sales", and so does
    // "Shipping" in row 9.
    QTest::newRow("greater") << "Department > 'SALES'" << QList<int>{6, 7, 8, 9};
    // Rows 1 to 3 equal "sales" in any case and row 5's '' sorts below it; row 4's NULL is not
    // kept by an ordering comparison.
    QTest::newRow("at most") << "Department <= 'sALES'" << QList<int>{1, 2, 3, 5};
    QTest::newRow("= NULL") << "Department = NULL" << QList<int>{4, 5};
    QTest::newRow("= ''") << "Department = ''" << QList<int>{4, 5};
    QTest::newRow("<> ''") << "Department <> ''" << QList<int>{1, 2, 3, 6, 7, 8, 9};
    QTest::newRow("prefix") << "Department = 'SAL*'" << QList<int>{1, 2, 3, 6};
    QTest::newRow("prefix negated keeps blank") << "Department <> 'sal*'" << QList<int>{4, 5, 7, 8, 9};
    // "øSTER" matches only "øster" (row 4), because the database folds only ASCII letters, while
    // "Øster" in row 3 differs in a letter it does not fold.
    QTest::newRow("other letters as typed")
        << QString::fromUtf8("LastName = '\xc3\xb8STER'") << QList<int>{4};
    QTest::newRow("other letters as typed, prefix") << QString::fromUtf8("LastName = '\xc3\x85"
                                                                         "d*'")
                                                    << QList<int>{7, 8};
    QTest::newRow("other letters in another case") << QString::fromUtf8("LastName = '\xc3\xa5"
                                                                        "d*'")
                                                   << QList<int>{};
    // % in the prefix is a literal percent sign, not LIKE's wildcard, yet both rows 5 and 6 start
    // with "50%".
    QTest::newRow("percent in a prefix is a percent") << "LastName = '50%*'" << QList<int>{5, 6};
    // _ is a literal underscore here, so "50%Xoff" (row 6) no longer matches.
    QTest::newRow("underscore in a prefix is an underscore") << "LastName = '50%_*'" << QList<int>{5};
    // A backslash not before a star stays part of the prefix and matches the stored backslash in
    // row 9 in any case.
    QTest::newRow("backslash in a prefix") << "LastName = 'BACK\\S*'" << QList<int>{9};
    // Without a star the whole value must match, so "SMITH" finds Smith but not smithers.
    QTest::newRow("whole value, not a prefix") << "LastName = 'SMITH'" << QList<int>{1};
}

void tst_FilterParser::ignoresCaseAsTheDatabaseFoldsIt()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, ids);

    FilterOptions options;
    options.caseInsensitive = true;
    const FilterSql sql = FilterParser::toSql(filter, employeeField, options);
    QCOMPARE(select(QStringLiteral("SELECT Id FROM People WHERE ") + sql.condition, sql.bindings), ids);
    QVERIFY2(m_sqlError.isEmpty(), qPrintable(m_sqlError));
}

void tst_FilterParser::indexBuiltWithoutCaseFindsMatches_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("index");

    QTest::newRow("equal") << "Department = 'sales'"
                           << "People_Department";
    QTest::newRow("prefix") << "Department = 'SAL*'"
                            << "People_Department";
    QTest::newRow("prefix with wildcards") << "LastName = '50%_*'"
                                           << "People_LastName";
}

// A match that ignores case is searched for through the index built without case, not by reading every row.
void tst_FilterParser::indexBuiltWithoutCaseFindsMatches()
{
    QFETCH(QString, filter);
    QFETCH(QString, index);

    FilterOptions options;
    options.caseInsensitive = true;
    const FilterSql sql = FilterParser::toSql(filter, employeeField, options);
    QSqlQuery query(m_db);
    // EXPLAIN QUERY PLAN returns one row per plan step, and its fourth column (index 3) holds the
    // step's text, which is read below.
    QVERIFY(query.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM People WHERE ") +
                          sql.condition));
    for (const auto &[name, value] : sql.bindings)
        query.bindValue(name, value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QStringList plan;
    while (query.next())
        plan << query.value(3).toString();
    // Only the indexed column is needed for COUNT(*), so the plan reads the index alone, as a
    // covering index, when the condition can use it.
    QVERIFY2(plan.join(u' ').contains(QStringLiteral("SEARCH People USING COVERING INDEX ") + index),
             qPrintable(plan.join(QStringLiteral("; "))));
}

void tst_FilterParser::prefixesKeepTwoFiltersApart()
{
    FilterOptions restrictionOptions;
    // "rst" gives the restriction's placeholders other names than the filter's, and "e." qualifies
    // each column with the table's alias in the shared statement.
    restrictionOptions.paramPrefix = QStringLiteral("rst");
    restrictionOptions.columnPrefix = QStringLiteral("e.");
    const FilterSql restriction =
        FilterParser::toSql(QStringLiteral("Department <> 'A'"), employeeField, restrictionOptions);
    FilterOptions filterOptions;
    filterOptions.columnPrefix = QStringLiteral("e.");
    const FilterSql filter =
        FilterParser::toSql(QStringLiteral("Salary > 40000"), employeeField, filterOptions);

    const QString statement = QStringLiteral("SELECT e.Id FROM Employee e WHERE %1 AND %2")
                                  .arg(restriction.condition, filter.condition);
    // Department <> 'A' drops row 1 and keeps row 3's NULL, Salary > 40000 keeps 1, 3, 5 and 7, so
    // together they give {3, 5, 7}; had both lists used the same placeholder name, the later
    // bindValue would replace the earlier value.
    QCOMPARE(select(statement, restriction.bindings + filter.bindings), (QList<int>{3, 5, 7}));
    QVERIFY2(m_sqlError.isEmpty(), qPrintable(m_sqlError));
}

namespace {

// A filter of one shape at a given size, and where the parser must refuse it when the size is one too many.
struct Shape
{
    QString text;
    // Only meaningful for a shape built one step beyond the limit; at the limit the text is
    // accepted and this number is not used.
    int refusedAt = 0; // 1-based position of the part beyond the limit
};

Shape nestedNots(int levels)
{
    // The position depends only on the limit, not on levels: with four characters for each "not ",
    // the first one beyond 20 starts at 81.
    return {QStringLiteral("not ").repeated(levels) + QStringLiteral("Salary > 1"),
            4 * FilterParser::maxNesting + 1};
}

// "Salary > 1 or (Salary > 1 or (...))": every level opens a group after an operator, the costliest nesting
// for the database's statement parser.
Shape nestedGroups(int levels, const QString &link)
{
    const QString head = QStringLiteral("Salary > 1 ") + link + QLatin1Char(' ');
    const QString open = head + QLatin1Char('(');
    // "Salary > 1 or " is 14 characters and each level adds 15 with its '(', so the first '('
    // beyond 20 levels is at 15 * 20 + 14 + 1 = 315; with "and" it is 16 * 20 + 15 + 1 = 336.
    return {open.repeated(levels) + QStringLiteral("Salary > 1") + QString(levels, u')'),
            int(open.size()) * FilterParser::maxNesting + int(head.size()) + 1};
}

// "not (Salary > 1 or not (...))": two levels each time.
Shape notGroups(int levels)
{
    const QString open = QStringLiteral("not (Salary > 1 or ");
    const QString odd = levels % 2 ? QStringLiteral("not ") : QString();
    // One level beyond an even limit is the "not" after the last pair.
    return {open.repeated(levels / 2) + odd + QStringLiteral("Salary > 1") + QString(levels / 2, u')'),
            int(open.size()) * (FilterParser::maxNesting / 2) + 1};
}

Shape comparisons(int count, const QString &comparison, const QString &link)
{
    const QString joint = QLatin1Char(' ') + link + QLatin1Char(' ');
    // Every comparison plus its joint has the same length, so the first comparison beyond the
    // limit starts at that length times maxComparisons, plus one.
    return {QStringList(count, comparison).join(joint),
            int((comparison + joint).size()) * FilterParser::maxComparisons + 1};
}

// The longest run of comparisons inside the deepest nesting.
Shape deepAndLong(int extra)
{
    const int levels = FilterParser::maxNesting;
    const QString open = QStringLiteral("Salary > 1 or (");
    // The groups hold one comparison each, so the run gets what is left: maxComparisons - levels,
    // plus extra to go one over the limit.
    const int inner = FilterParser::maxComparisons - levels + extra;
    const QString run =
        QStringList(inner, QStringLiteral("LastName <> 'Smi*'")).join(QStringLiteral(" and "));
    // With the limits of 20 levels and 500 comparisons the messages name, the run holds 481
    // comparisons when extra is 1, and the last one starts at 15 * 20 + 23 * 480 + 1 = 11341.
    return {open.repeated(levels) + run + QString(levels, u')'),
            int(open.size()) * levels + int(QStringLiteral("LastName <> 'Smi*' and ").size()) * (inner - 1) +
                1};
}

} // namespace

void tst_FilterParser::limitsHoldInTheDatabase_data()
{
    QTest::addColumn<QString>("atLimit");
    QTest::addColumn<QString>("beyond");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("caseInsensitive");

    const int n = FilterParser::maxNesting;
    const int c = FilterParser::maxComparisons;
    // Each row carries the text just at the limit, the text one step beyond it, where that text
    // must be refused, and whether case is ignored.
    const auto row = [](const char *name, const Shape &limit, const Shape &beyond, bool caseInsensitive) {
        QTest::newRow(name) << limit.text << beyond.text << beyond.refusedAt << caseInsensitive;
    };
    row("nested not", nestedNots(n), nestedNots(n + 1), false);
    row("groups after or", nestedGroups(n, QStringLiteral("or")), nestedGroups(n + 1, QStringLiteral("or")),
        false);
    row("groups after and, any case", nestedGroups(n, QStringLiteral("and")),
        nestedGroups(n + 1, QStringLiteral("and")), true);
    row("not of groups", notGroups(n), notGroups(n + 1), true);
    row("comparisons joined by or",
        comparisons(c, QStringLiteral("Department <> 'Sales'"), QStringLiteral("or")),
        comparisons(c + 1, QStringLiteral("Department <> 'Sales'"), QStringLiteral("or")), false);
    row("prefixes joined by and, any case",
        comparisons(c, QStringLiteral("LastName = 'smi*'"), QStringLiteral("and")),
        comparisons(c + 1, QStringLiteral("LastName = 'smi*'"), QStringLiteral("and")), true);
    row("longest run at the deepest level", deepAndLong(0), deepAndLong(1), true);
}

// Whatever the parser takes, the database runs, inside statements shaped as a table and a query wrap a
// filter; one level or one comparison more is refused at its position.
void tst_FilterParser::limitsHoldInTheDatabase()
{
    QFETCH(QString, atLimit);
    QFETCH(QString, beyond);
    QFETCH(int, position);
    QFETCH(bool, caseInsensitive);

    FilterOptions options;
    options.caseInsensitive = caseInsensitive;
    const FilterSql sql = FilterParser::toSql(atLimit, employeeField, options);
    QList<QPair<QString, QVariant>> bindings = sql.bindings;
    // :kodal_m0 is the wrapping statements' own placeholder, bound alongside the filter's values.
    bindings.append({QStringLiteral(":kodal_m0"), QStringLiteral("Sales")});
    // One wrapper puts the condition in parentheses after a restriction and orders and limits the
    // rows; the other filters over a subquery aliased kodal_q. Both must run with the condition at
    // its largest.
    for (const QString &wrapper :
         {QStringLiteral(
              "SELECT Id, LastName, rowid AS kodal_rowid FROM Employee WHERE Department = :kodal_m0 "
              "AND (%1) ORDER BY LastName COLLATE NOCASE DESC, Id LIMIT 256"),
          QStringLiteral("SELECT * FROM (SELECT Id, LastName FROM Employee WHERE (Department IS NULL OR "
                         "Department <> :kodal_m0)) AS kodal_q WHERE %1 ORDER BY LastName")}) {
        // Only the error matters here; m_sqlError is cut to 300 characters because a failing
        // statement at these sizes is very long.
        select(wrapper.arg(sql.condition), bindings);
        QVERIFY2(m_sqlError.isEmpty(), qPrintable(m_sqlError.left(300)));
    }
    try {
        FilterParser::toSql(beyond, employeeField, options);
        QFAIL("a filter beyond the limits was accepted");
    } catch (const FilterError &error) {
        QCOMPARE(error.position(), position);
        QVERIFY2(error.message().contains(QStringLiteral("position %1:").arg(position)),
                 qPrintable(error.message()));
    }
}

// The limits this database build was made with (they differ between builds) leave room above the parser's:
// every comparison binds at most one value and adds at most a few levels to the expression.
void tst_FilterParser::limitsStayWithinThisDatabaseBuild()
{
    // The QSQLITE driver's handle is a QVariant holding the sqlite3 pointer; its type name is
    // checked before the cast.
    const QVariant handle = m_db.driver()->handle();
    QCOMPARE(handle.typeName(), "sqlite3*");
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    QVERIFY(db);
    // sqlite3_limit with -1 reads a limit without changing it.
    const int variables = sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    const int depth = sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, -1);
    QVERIFY2(2 * FilterParser::maxComparisons < variables, qPrintable(QString::number(variables)));
    // maxComparisons plus ten levels for each nesting level must still fit below this build's
    // expression depth.
    QVERIFY2(FilterParser::maxComparisons + 10 * FilterParser::maxNesting < depth,
             qPrintable(QString::number(depth)));
}

// Only the SQL module is used, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_FilterParser)
#include "tst_filterparser.moc"
