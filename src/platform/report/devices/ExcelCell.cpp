/*
 * Turns a printed cell text into a value Excel can hold as a number, with a number format that
 * prints it the same way, or nothing when the text should stay text. excelValue tries the m/d/yyyy
 * date form first and then the number form.
 */
#include "platform/report/devices/ExcelCell.h"

#include <QDate>
#include <QRegularExpression>

namespace kodal::report {

namespace {

// Excel counts days from 12/30/1899 and, for old compatibility, also counts a 2/29/1900 that never was:
// dates before March 1900 are one day nearer. Earlier than 1900 it has no dates at all.
std::optional<double> excelDay(const QDate &date)
{
    // For example, 1/1/1900 counts from 12/31/1899 and gives 1, while 3/1/1900 counts from
    // 12/30/1899 and gives 61.
    if (!date.isValid() || date.year() < 1900)
        return std::nullopt;
    const QDate base = date < QDate(1900, 3, 1) ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return double(base.daysTo(date));
}

std::optional<ExcelCell> dateValue(const QString &text)
{
    // The month comes first. A time needs AM or PM, and its seconds are optional.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?: +(\\d{1,2}):(\\d{2})(?::(\\d{2}))? *([AaPp][Mm]))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<double> day =
        excelDay(QDate(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt()));
    // A date that does not exist, such as 2/30/2024, is refused here.
    if (!day)
        return std::nullopt;
    ExcelCell cell{*day, QStringLiteral("m/d/yyyy"), true};
    if (match.capturedLength(4) == 0)
        return cell;
    int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    if (hour < 1 || hour > 12 || minute > 59 || second > 59)
        return std::nullopt;
    // 12 AM becomes hour 0 and 2 PM becomes 14, so 2:30 PM adds 52200/86400 (about 0.604) of a
    // day.
    hour = hour % 12 + (match.captured(7).at(0).toLower() == QLatin1Char('p') ? 12 : 0);
    cell.value += (hour * 3600 + minute * 60 + second) / 86400.0;
    cell.numberFormat = match.capturedLength(6) > 0 ? QStringLiteral("m/d/yyyy h:mm:ss AM/PM")
                                                    : QStringLiteral("m/d/yyyy h:mm AM/PM");
    return cell;
}

std::optional<ExcelCell> numberValue(QString text)
{
    bool negative = false; // "(12.00)", as accounts print it
    if (text.size() > 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    static const QRegularExpression pattern(
        QStringLiteral("^(-)?(\\$)?(\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.(\\d+))?(%)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // A lone "$", "-" or "%" matches the pattern but has no digits, so it is refused.
    if (!match.hasMatch() || (match.capturedLength(3) == 0 && match.capturedLength(4) == 0))
        return std::nullopt;
    const bool parenthesized = negative;
    // A minus inside parentheses, as in "(-5)", is refused.
    if (parenthesized && match.capturedLength(1) > 0)
        return std::nullopt;
    QString whole = match.captured(3);
    whole.remove(QLatin1Char(','));
    const QString fraction = match.captured(4);
    // A leading zero is part of a code (ZIP, employee number), and past 15 digits a number loses digits.
    if ((whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) || whole.size() + fraction.size() > 15)
        return std::nullopt;
    negative = negative || match.capturedLength(1) > 0;
    const bool currency = match.capturedLength(2) > 0;
    const bool percent = match.capturedLength(5) > 0;
    const bool grouped = match.captured(3).contains(QLatin1Char(','));

    ExcelCell cell;
    cell.value = (whole.isEmpty() ? QStringLiteral("0") : whole).toDouble() +
                 (fraction.isEmpty() ? 0.0 : (QStringLiteral("0.") + fraction).toDouble());
    if (percent)
        cell.value /= 100;
    if (negative)
        cell.value = -cell.value;
    // For example, "42" needs no format, while "(1,234.50)" gives -1234.5 with the format
    // #,##0.00;(#,##0.00), whose second section prints negatives in parentheses.
    if (!currency && !percent && !grouped && fraction.isEmpty() && !parenthesized)
        return cell; // a plain whole number prints the same in the general format
    QString format = (currency ? QStringLiteral("$") : QString()) +
                     (grouped ? QStringLiteral("#,##0") : QStringLiteral("0"));
    if (!fraction.isEmpty())
        format += QLatin1Char('.') + QString(fraction.size(), QLatin1Char('0'));
    if (percent)
        format += QLatin1Char('%');
    cell.numberFormat = parenthesized ? format + QStringLiteral(";(") + format + QLatin1Char(')') : format;
    return cell;
}

} // namespace

std::optional<ExcelCell> excelValue(const QString &printed)
{
    const QString text = printed.trimmed();
    // Blank text stays empty rather than becoming zero.
    if (text.isEmpty() || text.size() > 40)
        return std::nullopt;
    if (std::optional<ExcelCell> date = dateValue(text))
        return date;
    return numberValue(text);
}

} // namespace kodal::report
