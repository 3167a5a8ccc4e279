/*
 * Turns one source text into the value written to a field of a given type, returning either that
 * value or the reason it failed. convertValue trims every non-textual type, takes empty text as a
 * null value, checks text length and passes dates, numbers and booleans to helpers. Dates come out
 * as ISO text, whole numbers as qlonglong, other numbers as double and booleans as 1 or 0.
 */
#include "platform/import/ValueConverter.h"

#include <QDate>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace kodal::import {

namespace {

using data::FieldType;

Converted failed(const QString &why)
{
    // A failure is a null value with a reason; a success pairs the value with an empty reason.
    return Converted{QVariant(), why};
}

// The ISO text of a date, written by hand for the usual four-digit years: the general formatting costs
// more than the rest of an imported row's conversion.
QString isoDate(const QDate &date)
{
    const int year = date.year();
    // Years outside four digits, negative ones included, go through Qt's own formatting.
    if (year < 1000 || year > 9999)
        return date.toString(Qt::ISODate);
    const int parts[3] = {year, date.month(), date.day()};
    const int widths[3] = {4, 2, 2};
    // Pre-filled with '-' so the separators at 4 and 7 need no writes; each part is filled from
    // its last digit, so a month of 3 becomes "03" in places 5 and 6.
    QString out(10, QLatin1Char('-'));
    qsizetype at = 0;
    for (int p = 0; p < 3; ++p) {
        int value = parts[p];
        for (int i = widths[p] - 1; i >= 0; --i) {
            out[at + i] = QLatin1Char(char('0' + value % 10));
            value /= 10;
        }
        at += widths[p] + 1;
    }
    return out;
}

// A number checked to be digits with at most one decimal point; read without the locale-aware parser when
// it is plain ASCII (both round to the nearest double, so the value is the same).
double toDouble(const QString &text)
{
    char digits[64];
    if (text.size() < qsizetype(sizeof digits)) {
        qsizetype n = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                return text.toDouble();
            digits[n++] = char(c.unicode());
        }
        double value = 0;
        const auto [end, error] = std::from_chars(digits, digits + n, value);
        // Only a parse that used every character is taken; anything else falls back too.
        if (error == std::errc() && end == digits + n)
            return value;
    }
    return text.toDouble();
}

Converted toDate(const QString &text)
{
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    QDate date;
    // The M/d/yyyy form is tried first and each pattern must match the whole text; a match that is
    // no real day, such as 2/30/ with any year, gets the second message.
    if (const auto m = us.match(text); m.hasMatch())
        date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    else if (const auto m2 = iso.match(text); m2.hasMatch())
        date = QDate(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
    else
        return failed(QStringLiteral("\"%1\" is not a date (M/d/yyyy or yyyy-MM-dd)").arg(text));
    if (!date.isValid())
        return failed(QStringLiteral("\"%1\" is no day of the calendar").arg(text));
    return Converted{isoDate(date), {}};
}

Converted toNumber(const QString &text, FieldType type)
{
    QString t = text;
    bool negative = false;
    // The sign comes off first so the pattern checks only the magnitude; for a currency
    // "-$1,234.50" becomes "1,234.50" and ends as -1234.5.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (type == FieldType::Currency && t.startsWith(QLatin1Char('$')))
        t.remove(0, 1);
    // Plain digits, or one to three digits followed by groups of three after commas: "12,345"
    // passes but "1,23" fails; a decimal part is optional.
    static const QRegularExpression number(QStringLiteral("^(\\d+|\\d{1,3}(,\\d{3})+)(\\.\\d+)?$"));
    const bool whole = type == FieldType::Integer || type == FieldType::SmallInt;
    if (!number.match(t).hasMatch() || (whole && t.contains(QLatin1Char('.'))))
        return failed(QStringLiteral("\"%1\" is not %2")
                          .arg(text, whole ? QStringLiteral("a whole number") : QStringLiteral("a number")));
    t.remove(QLatin1Char(','));
    if (whole) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        const qlonglong limit = type == FieldType::SmallInt ? 32767 : 2147483647;
        // The limit applies to the magnitude before the sign is put back, so accepted negatives go
        // down to minus the limit.
        if (!ok || v > limit)
            return failed(QStringLiteral("\"%1\" is too large").arg(text));
        return Converted{negative ? -v : v, {}};
    }
    double v = toDouble(t);
    if (type == FieldType::Currency) // stored to the cent, as every other write of an amount is
        v = std::round(v * 100.0) / 100.0;
    return Converted{negative ? -v : v, {}};
}

Converted toBoolean(const QString &text)
{
    // Case is ignored: "Yes", "T" and "1" all give 1.
    const QString t = text.toLower();
    for (const char *yes : {"true", "yes", "t", "y", "1"}) {
        if (t == QLatin1String(yes))
            return Converted{1, {}};
    }
    for (const char *no : {"false", "no", "f", "n", "0"}) {
        if (t == QLatin1String(no))
            return Converted{0, {}};
    }
    return failed(QStringLiteral("\"%1\" is neither true nor false").arg(text));
}

} // namespace

Converted convertValue(const QString &text, data::FieldType type, int size)
{
    // Textual types keep their surrounding blanks; all others are trimmed, so blanks alone count
    // as empty.
    const QString t = data::isTextual(type) ? text : text.trimmed();
    if (t.isEmpty())
        return Converted{QVariant(), {}};
    switch (type) {
    case FieldType::Text:
        // A size of 0 or less means no length limit; the message quotes at most the first 40
        // characters.
        if (size > 0 && t.size() > size)
            return failed(QStringLiteral("\"%1\" is longer than %2 characters").arg(t.left(40)).arg(size));
        return Converted{t, {}};
    case FieldType::Memo:
        return Converted{t, {}};
    case FieldType::Date:
        return toDate(t);
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Currency:
        return toNumber(t, type);
    case FieldType::Boolean:
        return toBoolean(t);
    default:
        // Any other field type is refused, with its type name as the reason.
        return failed(QStringLiteral("a %1 field cannot be imported").arg(data::fieldTypeName(type)));
    }
}

} // namespace kodal::import
