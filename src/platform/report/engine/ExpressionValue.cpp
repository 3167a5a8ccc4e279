/*
 * Converts, describes and formats the QVariant values an expression works with. typeOf sorts a
 * value into a ValueType, which describeType, toText and formatValue switch on. Numbers are held
 * as qlonglong when whole and in range (isWholeNumber, numberValue) and as doubles otherwise.
 * formatNumber and roundNumber both round through decimalDigits, which works on the decimal text
 * rather than the binary double. Run-time faults go through fail as an ExpressionError carrying
 * the position.
 */
#include "platform/report/engine/ExpressionValue.h"

#include "platform/report/engine/Expression.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kodal::report::expression {

namespace {

// Doubles hold every whole number up to 2^53 exactly; beyond that a "whole" double is only approximately so.
constexpr double largestExactWhole = 9007199254740992.0;

// The fixed text forms toText gives dates and date-times; formatValue uses the caller's pattern
// instead when one is given.
const QString dateFormat = QStringLiteral("M/d/yyyy");
const QString dateTimeFormat = QStringLiteral("M/d/yyyy h:mm:ss AP");

// Fifteen significant digits, as many as a double always holds: a sum such as 0.1 + 0.2 reads 0.3, and
// rounds as it reads.
QString readableText(double value)
{
    // Whole values below 1e15 print as plain integers with no point or exponent, e.g. 3.0 gives
    // "3"; the bound keeps them within the fifteen digits.
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(qlonglong(value));
    return QString::number(value, 'g', 15);
}

// The decimal digits of |number| rounded to `decimals` places, as (whole part, exactly `decimals` fraction
// digits). Rounding works on the digits a reader sees, so 2.675 is 2.68.
std::pair<QString, QString> decimalDigits(const QVariant &number, int decimals)
{
    // Whole numbers use their exact integer digits and others the fifteen-digit text, so 2.675
    // starts as "2.675" rather than the double's 2.67499999... digits.
    QString text =
        isWholeNumber(number) ? QString::number(number.toLongLong()) : readableText(number.toDouble());
    // Very large or small doubles come out of the 'g' form with an exponent; they are rewritten in
    // fixed notation so the split below finds only digits and a point.
    if (text.contains(QLatin1Char('e')))
        text = QString::number(number.toDouble(), 'f', QLocale::FloatingPointShortest);
    // The sign is dropped here; callers put it back by asking isNegative.
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Half-up on the first dropped digit: for 2.675 at 2 places the digit at index 2 is '5', so
    // the kept "67" is incremented.
    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (!roundUp)
        return {whole, fraction};
    // The carry runs over whole and fraction together so it can cross the point: 9.995 at 2 places
    // gives "999", carried to "1000", split as ("10", "00").
    QString digits = whole + fraction;
    qsizetype i = digits.size() - 1;
    for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
        digits[i] = QLatin1Char('0');
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits.at(i).unicode() + 1);
    return {digits.left(digits.size() - decimals), digits.right(decimals)};
}

bool isNegative(const QVariant &number)
{
    return isWholeNumber(number) ? number.toLongLong() < 0 : number.toDouble() < 0;
}

// Puts a comma before each run of three digits counted from the right: "1234567" becomes
// "1,234,567".
QString grouped(const QString &digits)
{
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += QLatin1Char(',');
        result += digits.at(i);
    }
    return result;
}

} // namespace

// An invalid QVariant or one whose isNull is true is Null; each integer and floating metatype
// listed is a Number, and any type not listed is Other.
ValueType typeOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return ValueType::Null;
    // A null QString stands for NULL, as it did in Qt 5; text the language makes is never a null QString.
    if (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
        return ValueType::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ValueType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueType::Number;
    case QMetaType::QString:
    case QMetaType::QChar:
        return ValueType::Text;
    case QMetaType::QDate:
        return ValueType::Date;
    case QMetaType::QDateTime:
        return ValueType::DateTime;
    default:
        return ValueType::Other;
    }
}

QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString describeType(ValueType type)
{
    switch (type) {
    case ValueType::Null:
        return QStringLiteral("Null");
    case ValueType::Number:
        return QStringLiteral("a number");
    case ValueType::Text:
        return QStringLiteral("text");
    case ValueType::Boolean:
        return QStringLiteral("True or False");
    case ValueType::Date:
        return QStringLiteral("a date");
    case ValueType::DateTime:
        return QStringLiteral("a date and time");
    // Other shares the text after the switch, which also serves any value outside the enumerators.
    case ValueType::Other:
        break;
    }
    return QStringLiteral("binary data");
}

QString describeType(const QVariant &value)
{
    return describeType(typeOf(value));
}

bool isWholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

// Infinity or NaN raises an error at `position`; a whole result within 2^53 becomes a qlonglong,
// e.g. 6.0 gives 6, while a whole 1e300 stays a double.
QVariant numberValue(double value, int position)
{
    if (!std::isfinite(value))
        fail(position, QStringLiteral("the result is too large to be a number."));
    if (std::trunc(value) == value && std::fabs(value) <= largestExactWhole)
        return QVariant(qlonglong(value));
    return QVariant(value);
}

void fail(int position, const QString &detail)
{
    throw ExpressionError(
        position, QStringLiteral("The expression fails at position %1: %2").arg(position).arg(detail));
}

QString toText(const QVariant &value, int position)
{
    switch (typeOf(value)) {
    case ValueType::Null:
        return QString();
    case ValueType::Number:
        return isWholeNumber(value) ? QString::number(value.toLongLong()) : readableText(value.toDouble());
    case ValueType::Text:
        return value.toString();
    case ValueType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueType::Date:
        return value.toDate().toString(dateFormat);
    case ValueType::DateTime:
        return value.toDateTime().toString(dateTimeFormat);
    case ValueType::Other:
        break;
    }
    fail(position, QStringLiteral("binary data cannot be shown as text."));
}

QString formatNumber(const QVariant &number, const QString &pattern)
{
    const qsizetype semicolon = pattern.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        if (!isNegative(number))
            return formatNumber(number, pattern.left(semicolon));
        // The negative section shows the sign its own way, "(5.00)".
        const QVariant magnitude =
            isWholeNumber(number) && number.toLongLong() > std::numeric_limits<qlonglong>::min()
                ? QVariant(-number.toLongLong())
                : QVariant(-number.toDouble());
        // The qlonglong minimum has no positive qlonglong, so its magnitude was taken as a double;
        // any further semicolons in the negative section are dropped as text.
        return formatNumber(magnitude, pattern.mid(semicolon + 1).remove(QLatin1Char(';')));
    }
    static const QString placeholders = QStringLiteral("#0");
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (placeholders.contains(pattern.at(i))) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    // A pattern with no '#' or '0' has no digit positions: the number shows as toText gives it and
    // the pattern's text is dropped.
    if (first < 0)
        return toText(number, 1);
    // A point just before the first placeholder belongs to the digits, so ".00" means two decimals
    // rather than a prefix ".".
    if (first > 0 && pattern.at(first - 1) == QLatin1Char('.'))
        --first;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString digitsPart = pattern.mid(first, last - first + 1);
    const qsizetype point = digitsPart.indexOf(QLatin1Char('.'));
    const QString wholePattern = point < 0 ? digitsPart : digitsPart.left(point);
    const QString fractionPattern = point < 0 ? QString() : digitsPart.mid(point + 1);
    // Worked through "$#,##0.00": prefix "$", no suffix, whole pattern "#,##0" (minWhole 1,
    // grouped) and fraction "00" (minDecimals and maxDecimals both 2).
    const int minWhole = int(wholePattern.count(QLatin1Char('0')));
    const int minDecimals = int(fractionPattern.count(QLatin1Char('0')));
    const int maxDecimals = minDecimals + int(fractionPattern.count(QLatin1Char('#')));

    QVariant value = number;
    // A % after the digits scales by 100 first: 0.125 with "0%" becomes 12.5, rounds to "13" and
    // shows "13%".
    if (suffix.contains(QLatin1Char('%')))
        value = number.toDouble() * 100.0;
    auto [whole, fraction] = decimalDigits(value, maxDecimals);
    // Optional '#' decimals are dropped when zero, down to the count of '0' decimals: 1.5 with
    // "0.0#" rounds to "50" and shows "1.5".
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Leading zeros go and are then padded back to the count of '0's, so 0.5 with "#.00" gives
    // ".50" and with "0.00" gives "0.50".
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    whole = whole.rightJustified(minWhole, QLatin1Char('0'));
    if (wholePattern.contains(QLatin1Char(',')))
        whole = grouped(whole);
    // The minus shows only if a nonzero digit survives rounding, so -0.001 with "0.00" gives
    // "0.00"; it goes before the prefix, as in "-$5.00".
    const bool showsMinus =
        isNegative(value) && (whole + fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (showsMinus ? QStringLiteral("-") : QString()) + prefix + whole +
           (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction) + suffix;
}

QString formatValue(const QVariant &value, const QString &pattern, int position)
{
    if (pattern.isEmpty())
        return toText(value, position);
    // A nonempty pattern applies only to numbers, dates and date-times; text, booleans and Null
    // ignore it.
    switch (typeOf(value)) {
    case ValueType::Number:
        return formatNumber(value, pattern);
    case ValueType::Date:
        return value.toDate().toString(pattern);
    case ValueType::DateTime:
        return value.toDateTime().toString(pattern);
    default:
        return toText(value, position);
    }
}

QVariant roundNumber(const QVariant &number, int digits, int position)
{
    // Nonnegative counts round on the decimal text, as formatNumber does, and read the result back
    // as a double; whole numbers are already exact at any such count.
    digits = std::clamp(digits, -15, 15);
    if (digits >= 0) {
        if (isWholeNumber(number))
            return number.toLongLong();
        // For example 2.675 at 2 places gives ("2", "68"), read back as 2.68; at 0 places the
        // fraction is empty and only the whole part is read.
        const auto [whole, fraction] = decimalDigits(number, digits);
        const double magnitude =
            (fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction).toDouble();
        return numberValue(isNegative(number) ? -magnitude : magnitude, position);
    }
    // Negative counts divide by a power of ten and round halves away from zero: 1250 at -2 gives
    // round(12.5) * 100 = 1300.
    const double step = std::pow(10.0, -digits);
    return numberValue(std::round(number.toDouble() / step) * step, position);
}

// Accepts plain digits or digits grouped in threes by commas, with an optional sign and point,
// e.g. "1,234.5"; "12,34" and "1e5" give nothing. Once the commas are gone, text that reads as a
// qlonglong becomes one and the rest, such as "1.50", becomes a double.
std::optional<QVariant> parseNumber(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?((\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d*)?|\\.\\d+)$"));
    QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    trimmed.remove(QLatin1Char(','));
    bool whole = false;
    const qlonglong integer = trimmed.toLongLong(&whole);
    if (whole)
        return QVariant(integer);
    return QVariant(trimmed.toDouble());
}

} // namespace kodal::report::expression
