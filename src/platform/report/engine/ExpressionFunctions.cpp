// The functions of the expression language. Each gets its arguments worked out; the table says how many it
// takes and whether a Null argument simply makes the answer Null.
#include "platform/report/engine/ExpressionNode.h"
#include "platform/report/engine/ExpressionValue.h"

#include <QDateTime>

#include <cmath>
#include <iterator>
#include <limits>

namespace kodal::report::expression {

namespace {

// Bodies read an optional argument only after checking call.args.size(). The required ones rely on
// the argument counts that the parser enforces from the table's minArgs and maxArgs.
const QVariant &argument(const Call &call, int index)
{
    return call.args.at(index);
}

// Any value but binary data reads as text, the way & shows it.
QString text(const Call &call, int index)
{
    return toText(argument(call, index), call.position);
}

// Returns the value unchanged, so a whole number stays qlonglong and a fraction stays double. Any
// other type fails with the function's name, including text that looks numeric.
QVariant number(const Call &call, int index)
{
    const QVariant &value = argument(call, index);
    if (typeOf(value) != ValueType::Number)
        fail(call.position,
             QStringLiteral("%1 expects a number, found %2.").arg(call.name, describeType(value)));
    return value;
}

// A count or position: the number's whole part, kept within what a text can hold.
qsizetype count(const Call &call, int index)
{
    // Truncates toward zero and clamps to ±1e9 so the qsizetype conversion cannot overflow.
    // Left('Report', 2.9) takes 2 characters, and -1.5 becomes -1, which callers then raise to 0
    // or 1.
    const double value = std::trunc(number(call, index).toDouble());
    return qsizetype(std::clamp(value, -1e9, 1e9));
}

// Accepts a date or a date-time. A date-time gives only its date part, so Year, Month, Day and
// DaysBetween ignore the time of day.
QDate date(const Call &call, int index)
{
    const QVariant &value = argument(call, index);
    const ValueType type = typeOf(value);
    if (type != ValueType::Date && type != ValueType::DateTime)
        fail(call.position,
             QStringLiteral("%1 expects a date, found %2.").arg(call.name, describeType(value)));
    return type == ValueType::Date ? value.toDate() : value.toDateTime().date();
}

QDateTime now(const Call &call)
{
    // An invalid context time means the engine set none, so Today and Now fall back to the clock.
    return call.context.now.isValid() ? call.context.now : QDateTime::currentDateTime();
}

QVariant upper(const Call &call)
{
    return text(call, 0).toUpper();
}

QVariant lower(const Call &call)
{
    return text(call, 0).toLower();
}

QVariant trim(const Call &call)
{
    return text(call, 0).trimmed();
}

QVariant left(const Call &call)
{
    // A negative count is raised to 0, so Left('abc', -1) gives empty text.
    return text(call, 0).left(std::max<qsizetype>(0, count(call, 1)));
}

QVariant right(const Call &call)
{
    return text(call, 0).right(std::max<qsizetype>(0, count(call, 1)));
}

// Mid(text, start[, length]) with the first character at 1.
QVariant mid(const Call &call)
{
    const QString whole = text(call, 0);
    // Converts the 1-based start to Qt's 0-based index, treating 0 or below as 1. Mid('Report', 2,
    // 3) starts at index 1 and gives 'epo'.
    const qsizetype start = std::max<qsizetype>(1, count(call, 1)) - 1;
    // A start past the end gives empty text, not Null.
    if (start >= whole.size())
        return QString(QLatin1String(""));
    // Without a length, whole.size() always reaches the end, so Mid('Report', 3) gives 'port'.
    const qsizetype length = call.args.size() > 2 ? std::max<qsizetype>(0, count(call, 2)) : whole.size();
    return whole.mid(start, length);
}

QVariant length(const Call &call)
{
    // Counts QString's UTF-16 units, so a character outside the Basic Multilingual Plane counts as
    // two.
    return qlonglong(text(call, 0).size());
}

// Str(value[, format]): numbers by a pattern such as "$#,##0.00", dates and times by one such as "M/d/yyyy".
QVariant toTextFunction(const Call &call)
{
    return formatValue(argument(call, 0), call.args.size() > 1 ? text(call, 1) : QString(), call.position);
}

QVariant toNumber(const Call &call)
{
    // A number passes through unchanged. Blank or all-space text becomes Null instead of an error.
    // Other text must be accepted by parseNumber, and only its first 40 characters go into the
    // message.
    const QVariant &value = argument(call, 0);
    if (typeOf(value) == ValueType::Number)
        return value;
    if (typeOf(value) != ValueType::Text)
        fail(call.position, QStringLiteral("ToNumber expects text, found %1.").arg(describeType(value)));
    if (value.toString().trimmed().isEmpty())
        return {};
    const std::optional<QVariant> parsed = parseNumber(value.toString());
    if (!parsed)
        fail(call.position, QStringLiteral("'%1' is not a number.").arg(value.toString().left(40)));
    return *parsed;
}

// ToDate(text[, format]): M/d/yyyy or yyyy-MM-dd unless a format is given.
QVariant toDate(const Call &call)
{
    // A date or date-time comes back as a date, dropping any time. Blank text is Null. A given
    // format replaces both defaults; otherwise M/d/yyyy is tried before yyyy-MM-dd, the first
    // valid parse wins, and the error lists every format tried.
    const QVariant &value = argument(call, 0);
    const ValueType type = typeOf(value);
    if (type == ValueType::Date || type == ValueType::DateTime)
        return date(call, 0);
    if (type != ValueType::Text)
        fail(call.position, QStringLiteral("ToDate expects text, found %1.").arg(describeType(value)));
    const QString written = value.toString().trimmed();
    if (written.isEmpty())
        return {};
    const QStringList formats = call.args.size() > 1
                                    ? QStringList{text(call, 1)}
                                    : QStringList{QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")};
    for (const QString &format : formats) {
        const QDate parsed = QDate::fromString(written, format);
        if (parsed.isValid())
            return parsed;
    }
    fail(call.position, QStringLiteral("'%1' is not a date written %2.")
                            .arg(written.left(40), formats.join(QStringLiteral(" or "))));
}

QVariant formatDate(const Call &call)
{
    // A date-time keeps its time so a format with hours and minutes can show them. Any other value
    // goes through date(), which also rejects types that are neither dates nor date-times.
    if (typeOf(argument(call, 0)) == ValueType::DateTime) {
        date(call, 0);
        return argument(call, 0).toDateTime().toString(text(call, 1));
    }
    return date(call, 0).toString(text(call, 1));
}

QVariant round(const Call &call)
{
    // Digits default to 0 and pass through count(), so Round(x, 2.7) rounds to 2 places.
    const QVariant value = number(call, 0);
    return roundNumber(value, call.args.size() > 1 ? int(count(call, 1)) : 0, call.position);
}

// The whole number at or below: Int(-2.5) is -3.
QVariant integer(const Call &call)
{
    const QVariant value = number(call, 0);
    // A whole number is already its own floor. Only a double goes through std::floor, so Int(7)
    // stays qlonglong 7 while Int(2.5) floors to 2.
    return isWholeNumber(value) ? QVariant(value.toLongLong())
                                : numberValue(std::floor(value.toDouble()), call.position);
}

QVariant absolute(const Call &call)
{
    const QVariant value = number(call, 0);
    // std::llabs of the smallest qlonglong has no qlonglong result. That one value, like any
    // double, is made non-negative with std::fabs instead.
    if (isWholeNumber(value) && value.toLongLong() != std::numeric_limits<qlonglong>::min())
        return qlonglong(std::llabs(value.toLongLong()));
    return numberValue(std::fabs(value.toDouble()), call.position);
}

QVariant today(const Call &call)
{
    return now(call).date();
}

QVariant nowFunction(const Call &call)
{
    return now(call);
}

QVariant year(const Call &call)
{
    return qlonglong(date(call, 0).year());
}

QVariant month(const Call &call)
{
    return qlonglong(date(call, 0).month());
}

QVariant day(const Call &call)
{
    return qlonglong(date(call, 0).day());
}

// Days from the first date to the second: negative when the second comes first.
QVariant daysBetween(const Call &call)
{
    return qlonglong(date(call, 0).daysTo(date(call, 1)));
}

QVariant isNull(const Call &call)
{
    // Runs even for a Null argument because its table entry turns nullGivesNull off. The answer is
    // a bool.
    return typeOf(argument(call, 0)) == ValueType::Null;
}

QVariant coalesce(const Call &call)
{
    // Also exempt from the Null rule, it gives the second argument only when the first is Null.
    // Coalesce(MiddleName, '') therefore turns a missing value into empty text.
    return typeOf(argument(call, 0)) == ValueType::Null ? argument(call, 1) : argument(call, 0);
}

QVariant pageNumber(const Call &call)
{
    // Copied from the context, whose defaults are page 1 of 1.
    return qlonglong(call.context.pageNumber);
}

QVariant pageCount(const Call &call)
{
    return qlonglong(call.context.pageCount);
}

QVariant documentName(const Call &call)
{
    return call.context.documentName;
}

// Each entry holds a name, the least and most arguments the parser accepts, a body, and whether a
// Null argument makes the answer Null. The name is the spelling stored in nodes and aggregate
// lists. Str and ToText share one body. If and the five aggregates have no body; their Special tag
// sends them to parser and evaluator code of their own. Entries with maxArgs 0 may be written
// without parentheses.
const Function functions[] = {
    {"Upper", 1, 1, upper},
    {"Lower", 1, 1, lower},
    {"Trim", 1, 1, trim},
    {"Left", 2, 2, left},
    {"Right", 2, 2, right},
    {"Mid", 2, 3, mid},
    {"Length", 1, 1, length},
    {"Str", 1, 2, toTextFunction},
    {"ToText", 1, 2, toTextFunction},
    {"ToNumber", 1, 1, toNumber},
    {"ToDate", 1, 2, toDate},
    {"FormatDate", 2, 2, formatDate},
    {"Round", 1, 2, round},
    {"Int", 1, 1, integer},
    {"Abs", 1, 1, absolute},
    {"Today", 0, 0, today},
    {"Now", 0, 0, nowFunction},
    {"Year", 1, 1, year},
    {"Month", 1, 1, month},
    {"Day", 1, 1, day},
    {"DaysBetween", 2, 2, daysBetween},
    {"IsNull", 1, 1, isNull, false},
    {"Coalesce", 2, 2, coalesce, false},
    {"If", 3, 3, nullptr, false, Special::If},
    {"Sum", 1, 1, nullptr, false, Special::Aggregate},
    {"Count", 1, 1, nullptr, false, Special::Aggregate},
    {"Min", 1, 1, nullptr, false, Special::Aggregate},
    {"Max", 1, 1, nullptr, false, Special::Aggregate},
    {"Avg", 1, 1, nullptr, false, Special::Aggregate},
    {"PageNumber", 0, 0, pageNumber},
    {"PageCount", 0, 0, pageCount},
    {"DocumentName", 0, 0, documentName},
};

} // namespace

const Function *findFunction(const QString &name)
{
    // A linear, case-insensitive scan, so upper finds Upper. The pointer returned is into a static
    // array, so parse nodes may keep it for as long as the program runs.
    for (const Function &function : functions) {
        if (name.compare(QLatin1String(function.name), Qt::CaseInsensitive) == 0)
            return &function;
    }
    return nullptr;
}

bool takesNoArguments(const Function &function)
{
    // True for exactly Today, Now, PageNumber, PageCount and DocumentName, the entries whose
    // maxArgs is 0.
    return function.maxArgs == 0;
}

} // namespace kodal::report::expression
