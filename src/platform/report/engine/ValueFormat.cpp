#include "platform/report/engine/ValueFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace kodal::report {

namespace {

bool isNumberPicture(const QString &format)
{
    static const QRegularExpression digits(QStringLiteral("[#0]"));
    return format.contains(digits);
}

bool isDatePicture(const QString &format)
{
    static const QRegularExpression dateParts(QStringLiteral("[dMyhHms]"));
    return format.contains(dateParts) && !isNumberPicture(format);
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

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString &picture)
{
    QString section = picture;
    bool negativeSection = false;
    const qsizetype semicolon = picture.indexOf(u';');
    if (semicolon >= 0) {
        section = value < 0 ? picture.mid(semicolon + 1) : picture.left(semicolon);
        negativeSection = value < 0;
    }
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'#' || c == u'0' || ((c == u',' || c == u'.') && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section;
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString number = section.mid(first, last - first + 1);
    const qsizetype point = number.indexOf(u'.');
    const QString intPart = point >= 0 ? number.left(point) : number;
    const int decimals = point >= 0 ? int(number.size() - point - 1 - number.mid(point + 1).count(u',')) : 0;
    const int minIntDigits = int(intPart.count(u'0'));
    const bool grouping = intPart.contains(u',');

    double scaled = std::fabs(value);
    if (prefix.contains(u'%') || suffix.contains(u'%'))
        scaled *= 100;
    QString text = QString::number(scaled, 'f', decimals);
    QString intDigits = text.section(u'.', 0, 0);
    QString fraction = decimals > 0 ? text.section(u'.', 1, 1) : QString();
    // '#' places after the point show only digits that are not trailing zeros.
    const qsizetype minDecimals = point >= 0 ? number.mid(point + 1).count(u'0') : 0;
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (intDigits == QLatin1String("0") && minIntDigits == 0)
        intDigits.clear();
    while (intDigits.size() < minIntDigits)
        intDigits.prepend(u'0');
    if (grouping)
        intDigits = groupThousands(intDigits);
    QString out =
        prefix + intDigits + (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction) + suffix;
    const bool showsNonZero = scaled >= 0.5 * std::pow(10.0, -decimals);
    if (value < 0 && !negativeSection && showsNonZero)
        out.prepend(u'-');
    return out;
}

QString formatValue(const QVariant &value, const QString &displayFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (displayFormat.isEmpty()) {
        if (value.typeId() == QMetaType::QString) {
            const QDateTime when = asDateTime(value);
            if (when.isValid() && value.toString().size() == 10)
                return when.date().toString(QStringLiteral("M/d/yyyy"));
        }
        return plainText(value);
    }
    if (isDatePicture(displayFormat)) {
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
