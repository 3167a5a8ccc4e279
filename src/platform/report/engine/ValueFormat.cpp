#include "platform/report/engine/ValueFormat.h"

#include "platform/report/engine/ExpressionValue.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <string_view>

namespace kodal::report {

namespace {

// A plain scan against a bit per ASCII letter: the format is looked at for every value printed.
bool containsAny(const QString &text, std::string_view letters)
{
    quint64 mask[2] = {0, 0};
    for (const char letter : letters)
        mask[quint8(letter) >> 6] |= quint64(1) << (quint8(letter) & 63);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 128 && (mask[u >> 6] >> (u & 63)) & 1)
            return true;
    }
    return false;
}

// A number of digits as QString::number writes it, zero-padded to `width`, appended in place.
void appendNumber(QString &out, int number, qsizetype width)
{
    char16_t digits[12];
    qsizetype count = 0;
    do {
        digits[count++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (qsizetype pad = count; pad < width; ++pad)
        out.append(u'0');
    while (count > 0)
        out.append(QChar(digits[--count]));
}

bool isNumberPicture(const QString &format)
{
    return containsAny(format, "#0");
}

bool isDatePicture(const QString &format)
{
    return containsAny(format, "dMyhHms") && !isNumberPicture(format);
}

// A date whose format shows no time prints from the date alone: no midnight in the local time zone to
// work out, which costs more than the rest of the value.
bool showsTime(const QString &format)
{
    return containsAny(format, "hHmszaApPt");
}

// A date through a format of numbers only (d, dd, M, MM, yy, yyyy between separators such as "/" or "-"),
// as the C locale writes it; false for any other format, which the locale then lays out. Parsing the format
// in the locale costs more than the rest of a printed row.
bool numericDate(QDate date, const QString &format, QString &out)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return false;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size();) {
        const QChar ch = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == ch)
            ++run;
        int number = -1;
        if (ch == u'd' && run <= 2)
            number = day;
        else if (ch == u'M' && run <= 2)
            number = month;
        else if (ch == u'y' && (run == 2 || run == 4))
            number = run == 2 ? year % 100 : year;
        else if (!QStringView(u" /-.,:").contains(ch))
            return false;
        if (number < 0) {
            out.append(QStringView(format).mid(i, run));
        } else {
            // A single letter prints the number as it is, a run pads it with zeros to the run's length.
            appendNumber(out, number, run);
        }
        i += run;
    }
    return true;
}

// Dates come from the database as QDate or as stored text "yyyy-MM-dd".
QDateTime asDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.size() == 10 && text[4] == u'-' && text[7] == u'-')
            return QDate::fromString(text, Qt::ISODate).startOfDay();
        return QDateTime::fromString(text, Qt::ISODate);
    }
    default:
        return {};
    }
}

bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

QString plainText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("M/d/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("M/d/yyyy h:mm AP"));
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace

// The digits are laid out as the expression language's Str lays them out, so a field and an expression
// with one format print alike.
QString formatNumber(double value, const QString &picture)
{
    const qsizetype semicolon = picture.indexOf(u';');
    if (semicolon < 0)
        return expression::formatNumber(value, picture);
    if (value < 0)
        return expression::formatNumber(-value, picture.mid(semicolon + 1));
    return expression::formatNumber(value, picture.left(semicolon));
}

QString formatValue(const QVariant &value, const QString &displayFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (displayFormat.isEmpty()) {
        // Only text of a date's length can be a stored date.
        if (const QString *text = heldText(value); text && text->size() != 10)
            return *text;
        if (value.typeId() == QMetaType::QString) {
            const QDateTime when = asDateTime(value);
            if (when.isValid())
                return when.date().toString(QStringLiteral("M/d/yyyy"));
        }
        return plainText(value);
    }
    if (isDatePicture(displayFormat)) {
        if (value.typeId() == QMetaType::QDate && !showsTime(displayFormat)) {
            const QDate date = value.toDate();
            if (!date.isValid())
                return plainText(value);
            QString text;
            return numericDate(date, displayFormat, text) ? text : QLocale::c().toString(date, displayFormat);
        }
        const QDateTime when = asDateTime(value);
        if (when.isValid())
            return QLocale::c().toString(when, displayFormat);
        return plainText(value);
    }
    if (isNumberPicture(displayFormat)) {
        bool ok = isNumeric(value);
        double number = value.toDouble();
        if (!ok && value.typeId() == QMetaType::QString)
            number = value.toString().toDouble(&ok);
        if (ok)
            return formatNumber(number, displayFormat);
    }
    return plainText(value);
}

} // namespace kodal::report
