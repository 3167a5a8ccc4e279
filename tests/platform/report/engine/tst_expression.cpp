// The expression language on one known row: every operator and function with the Null rules in one table,
// every refusal (parse and run time) with its position in another.
#include "platform/report/engine/Expression.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QTest>

using kodal::report::AggregateUse;
using kodal::report::Expression;
using kodal::report::ExpressionContext;
using kodal::report::ExpressionError;

namespace {

const QVariant nullText = QVariant(QMetaType::fromType<QString>()); // a NULL column as a query reads it

// One employee row as a view hands it over.
const QHash<QString, QVariant> &row()
{
    // A function-local static, built on the first call and shared by every evaluation. It includes
    // a name with a space and a dotted name, so the bracketed and view-qualified forms resolve to
    // plain hash keys. Department and Title hold NULL in two ways, and both have to read as Null.
    static const QHash<QString, QVariant> fields{
        {QStringLiteral("LastName"), QStringLiteral("Baker")},
        {QStringLiteral("FirstName"), QStringLiteral("Ann")},
        {QStringLiteral("Last Name"), QStringLiteral("Baker")},
        {QStringLiteral("Employee.SSN"), QStringLiteral("123-45-6789")},
        {QStringLiteral("Notes"), QStringLiteral("  padded  ")},
        {QStringLiteral("Salary"), 52000.5},
        {QStringLiteral("Exemptions"), 2},
        {QStringLiteral("Exempt"), true},
        {QStringLiteral("HireDate"), QDate(2010, 1, 5)},
        {QStringLiteral("Stamp"), QDateTime(QDate(2026, 12, 12), QTime(8, 30))},
        {QStringLiteral("Department"), nullText},
        {QStringLiteral("Title"), QVariant(QString())}, // NULL as a null QString, the way Qt 5 held it
        {QStringLiteral("Photo"), QByteArray("\xff\xd8\xff", 3)},
    };
    return fields;
}

// Looks up an aggregate under its written form, "Function(field)". A pair not in the table gives
// an invalid QVariant.
QVariant aggregate(const QString &function, const QString &field)
{
    static const QHash<QString, QVariant> values{
        {QStringLiteral("Sum(Salary)"), 1000.25},
        {QStringLiteral("Count(*)"), 7},
        {QStringLiteral("Count(Last Name)"), 6},
        {QStringLiteral("Avg(Salary)"), 142.5},
        {QStringLiteral("Min(HireDate)"), QDate(1999, 6, 30)},
        {QStringLiteral("Max(Salary)"), 900},
    };
    return values.value(function + QLatin1Char('(') + field + QLatin1Char(')'));
}

// Builds a fresh context for each evaluation. A name missing from row() comes back as an invalid
// QVariant, which the evaluation reports as an unknown field, unlike the typed null of Department.
// now equals Stamp, so Today and Now line up with that field.
ExpressionContext context()
{
    ExpressionContext context;
    context.field = [](const QString &name) { return row().value(name); };
    context.aggregate = aggregate;
    context.pageNumber = 3;
    context.pageCount = 12;
    context.documentName = QStringLiteral("Roster");
    context.now = QDateTime(QDate(2026, 12, 12), QTime(8, 30));
    return context;
}

// Builds the limit cases: nesting depth and length just under and just over what the parser
// accepts.
QString repeated(const QString &part, int times)
{
    return part.repeated(times);
}

} // namespace

class tst_Expression : public QObject
{
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void refuses_data();
    void refuses();
    void namesTheFieldsAndAggregatesItReads();
};

void tst_Expression::evaluates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // Null is an invalid QVariant; the type must match too

    // This local lambda shadows the row() helper inside this function; it only appends a test row.
    auto row = [](const char *name, const QString &text, const QVariant &expected) {
        QTest::newRow(name) << text << expected;
    };
    // An invalid QVariant is the expected value for every Null result. evaluates compares
    // metatypes first, so a null QString result would not pass for it.
    const QVariant null;
    // Literals and fields.
    row("whole number", "42", 42LL);
    row("decimal number", ".5 + 2", 2.5);
    row("text with a doubled quote", "'O''Neil'", "O'Neil");
    row("empty text", "Length('')", 0LL);
    row("keywords in any case", "fAlse or TRUE", true);
    row("Null literal", "Null", null);
    row("bare field", "LastName", "Baker");
    row("bracketed field", "[Last Name]", "Baker");
    row("view and field", "Employee.SSN", "123-45-6789");
    row("bracketed view and field", "[Employee].[SSN]", "123-45-6789");
    row("Null field", "Department", null);
    row("null QString field", "Title", null);
    // Each piece produces empty text rather than Null: a zero-length Left, a join of two Null
    // fields, and a trim of blanks.
    row("text made empty is not Null",
        "not IsNull(Left('abc', 0)) and not IsNull(Title & Department) and not IsNull(Trim('  '))", true);
    // Arithmetic.
    row("precedence", "2 + 3 * 4 - 1", 13LL);
    row("parentheses", "(2 + 3) * 4", 20LL);
    row("left to right", "10 - 4 - 3", 3LL);
    row("division", "7 / 2", 3.5);
    row("whole quotient", "6 / 3", 2LL);
    // 7 Mod 3 is 1 and -7 mod 3 is -1, so the sum 0 shows that Mod keeps the sign of its left
    // operand.
    row("Mod", "7 Mod 3 + -7 mod 3", 0LL);
    row("unary minus", "-Exemptions * 2 - -1", -3LL);
    // 52000.5 * 2 is 104001 with no fraction, and it comes back as a whole qlonglong, not a
    // double.
    row("decimal field", "Salary * 2", 104001LL);
    // Adding 1 to the largest 64-bit integer does not wrap; the result is the double 2^63.
    row("whole overflow goes on as a double", "9223372036854775807 + 1", 9223372036854775808.0);
    // With a text side, + joins, giving "No. 2". When either side is Null, + gives Null even
    // against text, unlike &.
    row("plus joins when a side is text", "'No. ' + Exemptions", "No. 2");
    row("Null in arithmetic", "Salary + Null", null);
    row("Null with plus on text", "Department + 'x'", null);
    row("minus Null", "-Department", null);
    row("join", "FirstName & ' ' & LastName", "Ann Baker");
    row("join takes Null as empty", "'[' & Department & ']'", "[]");
    // & writes the decimal as 52000.5, the date as month/day/year and the boolean as True.
    row("join shows numbers, dates, True", "Salary & ' ' & HireDate & ' ' & Exempt", "52000.5 1/5/2010 True");
    // Parsed as 'Total ' & (1 + 2).
    row("join binds looser than plus", "'Total ' & 1 + 2", "Total 3");
    // Comparisons.
    row("equal", "Exemptions = 2", true);
    row("whole equals decimal", "2 = 2.0", true);
    row("not equal", "Exemptions <> 2", false);
    row("less", "1 < 1.5", true);
    row("greater", "Salary > 60000", false);
    row("less or equal", "Exemptions <= 2", true);
    row("greater or equal", "Exemptions >= 3", false);
    row("text exactly", "'abc' = 'ABC'", false);
    row("text order", "'Abbot' < LastName", true);
    row("date field with a date", "HireDate = ToDate('1/5/2010')", true);
    row("date with today", "HireDate < Today", true);
    row("date with a date and time", "HireDate < Stamp", true);
    row("True and False by equality", "Exempt = True", true);
    // A comparison with Null is false for = and <> alike. In the next block, not of such a
    // comparison is true.
    row("Null is never equal", "Department = Null", false);
    row("Null is never unequal", "Department <> 'x'", false);
    // Conditions.
    row("and binds tighter than or", "True or False and False", true);
    row("not of a comparison", "not Exemptions = 3", true);
    row("not of a comparison with Null", "not Department = 'x'", true);
    row("not in parentheses after an operator", "True = (not False)", true);
    // The right side is never evaluated. Otherwise 1 / 0 would fail with division by zero and
    // Bogus as an unknown field, as refuses_data shows for both.
    row("and stops at False", "Exemptions = 0 and 1 / 0 = 1", false);
    row("or stops at True", "Exemptions = 2 or Bogus = 1", true);
    // With 2 exemptions the else branch gives 52000.5 / 2 = 26000.25. Only the chosen branch runs,
    // so a zero count would not reach the division.
    row("If takes the chosen branch only", "If(Exemptions = 0, 0, Salary / Exemptions)", 26000.25);
    // Department = 'x' is false and Department alone is Null, so the condition is not True and If
    // takes its else branch, 'n'.
    row("If on Null takes the else branch", "If(Department = 'x' or Department, 'y', 'n')", "n");
    // Text functions.
    row("Upper, Lower, Trim", "Upper(LastName) & lower('ÀB') & Trim(Notes)", "BAKERàbpadded");
    // Positions are 1-based. On "123-45-6789", Left 3 gives 123, Right 4 gives 6789, and Mid from
    // 5 for 2 gives 45.
    row("Left, Right, Mid", "Left(Employee.SSN, 3) & Right(Employee.SSN, 4) & Mid(Employee.SSN, 5, 2)",
        "123678945");
    row("Mid to the end", "Mid('abc', 2)", "bc");
    // Counts past the text are clipped rather than refused, and a negative count gives empty text.
    row("Left and Mid beyond the end", "Left('abc', 10) & Mid('abc', 9) & Right('abc', -1)", "abc");
    row("Length", "Length(LastName)", 5LL);
    row("function names in any case", "uPPer(LastName)", "BAKER");
    row("text functions on Null", "Upper(Department)", null);
    row("Length of Null", "Length(Department)", null);
    // Numbers as text and back.
    row("Str plain", "Str(Exemptions) & Str(Salary)", "252000.5");
    row("Str money", "Str(1234567.891, '$#,##0.00')", "$1,234,567.89");
    // Rounding follows the decimal digits as written. 2.675 gives 2.68 even though its nearest
    // double lies just below, and 9.995 carries to 10.00.
    row("Str halves up as written", "Str(2.675, '0.00') & ' ' & Str(9.995, '0.00')", "2.68 10.00");
    row("ToText negative money", "ToText(-1234.5, '$#,##0.00')", "-$1,234.50");
    row("Str optional decimals", "Str(3.1, '0.##') & ' ' & Str(3, '0.##')", "3.1 3");
    row("Str percent", "Str(0.256, '0.0%')", "25.6%");
    row("Str date", "Str(HireDate, 'M/d/yyyy') & ' ' & ToText(HireDate, 'MMMM d, yyyy')",
        "1/5/2010 January 5, 2010");
    // The part after ';' formats negatives without the minus sign, so -5 becomes (5.00), while 5
    // uses the first part.
    row("Str negative section", "Str(-5, '#,##0.00;(#,##0.00)') & Str(5, '0;(0)')", "(5.00)5");
    row("Str date and time", "Str(Stamp, 'yyyy-MM-dd HH:mm')", "2026-12-12 08:30");
    row("Str text ignores a number format", "Str(LastName, '0.00')", "Baker");
    row("Str of Null", "Str(Department, '0.00')", null);
    // Grouping commas and surrounding blanks are accepted: 1234.5 + -7 = 1227.5.
    row("ToNumber", "ToNumber('1,234.50') + ToNumber(' -7 ')", 1227.5);
    row("ToNumber of blank", "ToNumber('  ')", null);
    row("Round", "Round(2.345, 2)", 2.35);
    // 0.1 + 0.2 prints as 0.3, and 0.025 + 0.1 - 0.1 rounds to 0.03, as if it were exactly 0.025.
    row("a computed number reads and rounds as written", "(0.1 + 0.2) & ' ' & Round(0.025 + 0.1 - 0.1, 2)",
        "0.3 0.03");
    // -2.5 rounds to -3, away from zero, and a negative digit count rounds left of the point: 1250
    // becomes 1300.
    row("Round half away from zero", "Round(-2.5)", -3LL);
    row("Round to hundreds", "Round(1250, -2)", 1300LL);
    // Int rounds down, not toward zero: Int(-2.5) is -3, so -30 + 7 = -23.
    row("Int goes down", "Int(-2.5) * 10 + Int(7.9)", -23LL);
    row("Abs", "Abs(-3) + Abs(-2.5)", 5.5);
    // Dates.
    row("Today", "Today()", QDate(2026, 12, 12));
    row("Now", "Now", QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
    row("Year, Month, Day", "Year(HireDate) * 10000 + Month(HireDate) * 100 + Day(HireDate)", 20100105LL);
    row("FormatDate", "FormatDate(HireDate, 'yyyy-MM-dd') & ' ' & FormatDate(Stamp, 'h:mm')",
        "2010-01-05 8:30");
    // The count from the hire date to the parsed date is 30 days, and swapping the arguments gives
    // -30, so the sign follows the argument order.
    row("DaysBetween", "DaysBetween(HireDate, ToDate('2010-02-04'))", 30LL);
    row("DaysBetween backwards", "DaysBetween(ToDate('2010-02-04'), HireDate)", -30LL);
    row("ToDate with a format", "ToDate('05.01.2010', 'dd.MM.yyyy') = HireDate", true);
    row("Year of Null", "Year(Null)", null);
    // Null tests.
    row("IsNull", "IsNull(Department) and not IsNull(LastName) and not IsNull('')", true);
    row("Coalesce", "Coalesce(Department, 'none') & Coalesce(LastName, 'none')", "noneBaker");
    // Aggregates and the page.
    row("Sum", "Sum(Salary)", 1000.25);
    // Count(*) is 7 and Count([Last Name]) is 6, giving 70 + 6 = 76. The lowercase count and the
    // bracketed name reach the same table key.
    row("Count of rows and of a field", "Count(*) * 10 + count([Last Name])", 76LL);
    row("Avg, Min, Max", "Avg(Salary) & ' ' & Min(HireDate) & ' ' & Max(Salary)", "142.5 6/30/1999 900");
    row("page", "'Page ' & PageNumber & ' of ' & PageCount()", "Page 3 of 12");
    row("document name", "DocumentName", "Roster");
    // The limits leave room for real expressions.
    row("nested to the limit", repeated("(", 100) + "1" + repeated(")", 100), 1LL);
    // "0" plus 2400 copies of " + 1" is 1 + 9600 = 9601 characters, under the 10000-character
    // limit.
    row("long flat sum", "0" + repeated(" + 1", 2400), 2400LL);
}

// Parse errors and run-time errors both reach the catch, and the error message becomes the failure
// text.
void tst_Expression::evaluates()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    QVariant actual;
    try {
        actual = Expression::parse(text).evaluate(context());
    } catch (const ExpressionError &error) {
        QFAIL(qPrintable(error.message()));
    }
    // Metatypes are compared first, so a whole number cannot pass as the equal double, and Null
    // cannot pass as an empty value.
    QCOMPARE(actual.metaType(), expected.metaType());
    QCOMPARE(actual, expected);
}

void tst_Expression::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    // Each refusal names the 1-based character position the error points at, and words its message
    // must contain in any case.
    QTest::addColumn<QStringList>("words");

    auto row = [](const char *name, const QString &text, int position, const QStringList &words) {
        QTest::newRow(name) << text << position << words;
    };
    // Parse errors.
    row("empty", "", 1, {"expected a value", "end of the expression"});
    row("missing operand", "1 +", 4, {"expected a value", "end of the expression"});
    row("missing ')'", "(1 + 2", 7, {"expected ')'"});
    // The stray ')' is the sixth character.
    row("stray ')'", "1 + 2)", 6, {"expected an operator or the end", "')'"});
    row("character of no use", "LastName # 2", 10, {"expected an operator", "'#'"});
    row("two values in a row", "LastName FirstName", 10, {"expected an operator", "'FirstName'"});
    // An unclosed text or bracket points at where it opens, not at where the input ends.
    row("text without its closing quote", "'O''Neil", 1, {"closing quote"});
    row("bracket never closed", "[Last Name", 1, {"expected ']'"});
    row("empty brackets", "1 + [ ]", 5, {"expected a field name"});
    row("reserved word as a field", "and = 1", 1, {"expected a value", "[and]"});
    // not is only taken as a value after an operator when wrapped in parentheses, as "True = (not
    // False)" in evaluates_data shows. Position 8 is the not.
    row("not after an operator", "True = not False", 8, {"expected a value", "parentheses"});
    row("nothing after the view", "Employee.", 10, {"field name after '.'"});
    row("arguments without a comma", "Left('a' 1)", 10, {"expected ',' or ')'"});
    row("unknown function", "1 + Frobnicate(1)", 5, {"unknown function", "Frobnicate"});
    // Wrong argument counts point at the function name. A wrong argument to an aggregate points at
    // the argument itself: position 5 in "Sum(Salary * 2)" is the S of Salary.
    row("too few arguments", "Left('abc')", 1, {"Left expects 2 arguments", "found 1"});
    row("too many arguments", "Upper('a', 'b')", 1, {"Upper expects 1 argument", "found 2"});
    row("arguments out of range", "mid('a')", 1, {"Mid expects 2 or 3 arguments", "found 1"});
    row("aggregate of a value", "Sum(Salary * 2)", 5, {"Sum expects a field name", "found more"});
    row("aggregate of a number", "Max(2)", 5, {"Max expects a field name", "'2'"});
    row("star outside Count", "Sum(*)", 5, {"Sum expects a field name", "'*'"});
    // The error points at the 101st opening, the first past the limit. Parentheses and minus signs
    // are 1 character each, so it sits at 101; "not " and "Abs(" are 4 each, so it sits at 100 * 4
    // + 1 = 401.
    row("parentheses too deep", repeated("(", 101) + "1" + repeated(")", 101), 101, {"at most 100 levels"});
    row("not too deep", repeated("not ", 101) + "True", 401, {"at most 100 levels"});
    row("minus signs too deep", repeated("-", 101) + "1", 101, {"at most 100 levels"});
    row("calls too deep", repeated("Abs(", 101) + "1" + repeated(")", 101), 401, {"at most 100 levels"});
    // "1" plus 2500 copies of " + 1" is 10001 characters, and the position is the first character
    // past the limit.
    row("too long", "1" + repeated(" + 1", 2500), 10001, {"at most 10000 characters", "found 10001"});
    row("number too large", "1e999", 1, {"too large"});
    // Faults while it runs.
    row("unknown field", "Bogus + 1", 1, {"unknown field", "'Bogus'"});
    row("unknown field of a view", "2 * Employee.Bogus", 5, {"unknown field", "'Employee.Bogus'"});
    row("division by zero", "Salary / (Exemptions - 2)", 8, {"division by zero"});
    row("Mod by zero", "5 mod 0", 3, {"division by zero"});
    row("text times a number", "'a' * 2", 5, {"'*'", "text", "a number"});
    row("minus before text", "-LastName", 1, {"'-'", "text"});
    row("date compared with text", "HireDate = '1/5/2010'", 10, {"'='", "a date", "text"});
    row("number compared with text", "Exemptions < '3'", 12, {"'<'", "a number", "text"});
    row("True ordered", "True < False", 6, {"'<'", "True or False"});
    row("If on a number", "If(Exemptions, 1, 2)", 4, {"expected True or False", "a number"});
    row("and on a number", "True and 1", 10, {"expected True or False", "a number"});
    row("Year of text", "Year('1/5/2010')", 1, {"Year expects a date", "text"});
    row("Left by text", "Left('abc', 'x')", 1, {"Left expects a number", "text"});
    row("ToNumber of words", "ToNumber('12abc')", 1, {"'12abc' is not a number"});
    row("ToDate of no date", "ToDate('31/31/2010')", 1, {"'31/31/2010' is not a date"});
    row("binary data as text", "'x' & Photo", 5, {"binary data"});
    // Neither aggregate is in the aggregate table. Bogus is also missing from the row, so it fails
    // as an unknown field, while Exemptions is a known field whose count is reported as not
    // available.
    row("aggregate of an unknown field", "1 + Sum(Bogus)", 5, {"Sum(Bogus)", "unknown field"});
    row("aggregate where none are kept", "Count(Exemptions)", 1, {"Count(Exemptions)", "not available"});
    row("number grown too large", "1e308 * 10", 7, {"too large"});
}

// Parsing and evaluation share one try, so the table can mix parse and run-time refusals; reaching
// the QFAIL means neither threw. The message must also repeat the position as "position N:".
void tst_Expression::refuses()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QStringList, words);

    try {
        const Expression expression = Expression::parse(text);
        expression.evaluate(context());
        QFAIL("the expression was not refused");
    } catch (const ExpressionError &error) {
        QCOMPARE(error.position(), position);
        QVERIFY2(error.message().contains(QStringLiteral("position %1:").arg(position)),
                 qPrintable(error.message()));
        for (const QString &word : words)
            QVERIFY2(error.message().contains(word, Qt::CaseInsensitive), qPrintable(error.message()));
    }
}

// Fields are listed once each, in order of first appearance, from every If branch whether or not
// it would run. LastName, read twice, appears once, and "[Employee].SSN" appears as
// "Employee.SSN". Aggregates appear as field names under their written key, with the function name
// in its standard case. PageNumber is not a field. aggregates() gives the function and field
// pairs.
void tst_Expression::namesTheFieldsAndAggregatesItReads()
{
    const Expression expression = Expression::parse(
        QStringLiteral("If(IsNull(Department), LastName, [Last Name]) & Sum(Salary) & Count(*) & LastName & "
                       "PageNumber & [Employee].SSN & count(Salary)"));
    QCOMPARE(expression.fieldNames(), (QStringList{"Department", "LastName", "Last Name", "Sum(Salary)",
                                                   "Count(*)", "Employee.SSN", "Count(Salary)"}));
    QCOMPARE(expression.aggregates(),
             (QList<AggregateUse>{{"Sum", "Salary"}, {"Count", "*"}, {"Count", "Salary"}}));
}

QTEST_GUILESS_MAIN(tst_Expression)
#include "tst_expression.moc"
