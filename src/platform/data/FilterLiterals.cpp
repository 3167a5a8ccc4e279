/*
 * Reads the literal forms a filter may compare a field with: dates, times, date-times and numbers.
 * Each reader works on trimmed text and reports a failure as nullopt or an invalid QVariant
 * instead of throwing.
 */
#include "platform/data/FilterLiterals.h"

#include <QRegularExpression>

namespace kodal::data::filter {

std::optional<QDate> parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The formats are tried in order: "2/14/2001" matches the first, "2001-02-14" the second.
    for (const QString &format : {QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> parseTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QString &format : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<QString> parseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const std::optional<QDate> date = parseDate(blank < 0 ? trimmed : trimmed.left(blank));
    // The text is split at its first blank. "2/14/2001 13:30" gives "2001-02-14 13:30:00", and
    // "2/14/2001" alone gets 00:00:00.
    const std::optional<QTime> time = blank < 0 ? QTime(0, 0) : parseTime(trimmed.mid(blank + 1));
    if (!date || !time)
        return std::nullopt;
    return date->toString(u"yyyy-MM-dd") + QLatin1Char(' ') + time->toString(u"HH:mm:ss");
}

QVariant parseNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+(\\.\\d+)?|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return {};
    bool whole = false;
    // The pattern admits no exponent. toLongLong fails for a decimal or for digits beyond
    // qlonglong's range, and those come back as a double.
    const qlonglong integer = trimmed.toLongLong(&whole);
    if (whole)
        return integer;
    return trimmed.toDouble();
}

} // namespace kodal::data::filter
