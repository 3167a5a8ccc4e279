/*
 * Gives one column of a dataset's current row as a typed value: reads and writes go through the
 * Dataset by column index, so a Field follows whichever row is current. Values pass between three
 * forms. User input (text or variants) is checked and converted by convertInput, and bad input
 * throws a Validation DatabaseError that names the column. Stored values are read with fromStorage
 * and written with toStorage, which keeps dates as ISO text and booleans as 0 or 1. Display text
 * uses fixed US-style date, time and money formats that the parsers accept back.
 */
#include "platform/data/Field.h"

#include "platform/data/Dataset.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace kodal::data {

namespace {

// Used both for showing dates and as the first format parseDate tries, so a shown date parses back
// unchanged.
const QString kDateFormat = QStringLiteral("M/d/yyyy");
const QString kTimeFormat = QStringLiteral("h:mm:ss AP");

// The column name goes into the error as its third argument, so a handler can tell which field
// refused the value.
DatabaseError invalid(const ColumnDef &def, const QString &what)
{
    return DatabaseError(DatabaseError::Kind::Validation,
                         QStringLiteral("'%1' is not a valid value for the field %2.").arg(what, def.name), def.name);
}

QDate parseDate(const QString &text)
{
    // The first format that gives a valid date wins, so an ISO date typed in, such as
    // "2024-03-05", is also accepted.
    for (const QString &format : {kDateFormat, QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yy")}) {
        QDate d = QDate::fromString(text, format);
        if (d.isValid()) {
            // Qt reads a two-digit year into the 1900s; those before 1950 move a century on, so
            // "3/4/49" becomes 2049 while "3/4/50" stays 1950.
            if (format == QLatin1String("M/d/yy") && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

// 'YYYY-MM-DD' as stored; read by hand, as every date of every row read passes here.
QDate parseStoredDate(const QString &text)
{
    // Only the dash positions and the length are checked, so "2024-03-05 10:00" takes the fast
    // path and gives 2024, 3 and 5, ignoring whatever follows the tenth character.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return QDate::fromString(text, Qt::ISODate);
    auto number = [&text](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const int d = text.at(i).unicode() - '0';
            if (d < 0 || d > 9)
                return -1;
            v = v * 10 + d;
        }
        return v;
    };
    return QDate(number(0, 4), number(5, 2), number(8, 2));
}

QTime parseTime(const QString &text)
{
    // The 24-hour forms are tried first, then the 12-hour forms, which include the h:mm:ss AP text
    // this file shows.
    for (const QString &format : {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm"), QStringLiteral("h:mm:ss AP"),
                                  QStringLiteral("h:mm AP")}) {
        const QTime t = QTime::fromString(text, format);
        if (t.isValid())
            return t;
    }
    return {};
}

} // namespace

Field::Field(Dataset *dataset, int index, const ColumnDef &def)
    : m_dataset(dataset), m_index(index), m_def(def), m_label(def.label)
{
}

// Read through the dataset on every call rather than cached, so the value changes when the current
// row moves.
QVariant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

QVariant Field::oldValue() const
{
    return m_dataset->currentOldValue(m_index);
}

QString Field::asString() const
{
    return formatValue(m_def.type, value());
}

// A null value shows as an empty string for every type. Floating-point values use up to 15
// significant digits, so 0.1 shows as "0.1" rather than with binary noise.
QString Field::formatValue(FieldType type, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (type) {
    case FieldType::Date:
        return v.toDate().toString(kDateFormat);
    case FieldType::Time:
        return v.toTime().toString(kTimeFormat);
    case FieldType::DateTime:
        return v.toDateTime().toString(kDateFormat + QLatin1Char(' ') + kTimeFormat);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
    case FieldType::Currency:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

QString Field::displayTextOf(const QVariant &v) const
{
    if (v.isNull())
        return {};
    // Amounts and floating-point figures show one way in every window and grid, whether or not the
    // dataset named a format for the column.
    const bool byType = m_displayFormat.isEmpty();
    // Only "$0.00" and "0.00" are recognised here; any other named format falls through to
    // formatValue. With no format, the column type decides, so a Float value of 1234.5 shows as
    // "1234.50".
    if (m_displayFormat == QLatin1String("$0.00") || (byType && m_def.type == FieldType::Currency))
        return currencyText(v.toDouble());
    if (m_displayFormat == QLatin1String("0.00") || (byType && m_def.type == FieldType::Float))
        return QLocale::c().toString(v.toDouble(), 'f', 2);
    return formatValue(m_def.type, v);
}

QString Field::currencyText(double amount)
{
    // Grouped thousands, two decimals, the sign before the dollar sign: "$60,000.00", "-$12.50".
    QLocale grouped = QLocale::c();
    // The C locale omits group separators by default; resetting the options turns them back on,
    // giving "60,000.00".
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString digits = grouped.toString(std::fabs(amount), 'f', 2);
    // The sign is taken from the amount and the digits from its absolute value, so -0.004 rounds
    // to "0.00" and shows as "$0.00" without a minus sign.
    return (amount < 0 && digits != QLatin1String("0.00") ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

void Field::setValue(const QVariant &input)
{
    // The value is converted before the dataset sees it, so a conversion error leaves the row
    // unchanged.
    m_dataset->setCurrentValue(m_index, convertInput(m_def, input));
}

void Field::setAsString(const QString &text)
{
    const QString t = text.trimmed();
    // Blank text clears every field except Text and Memo, which go on to convertInput and become
    // null there when empty.
    if (t.isEmpty() && m_def.type != FieldType::Text && m_def.type != FieldType::Memo) {
        setValue(QVariant());
        return;
    }
    switch (m_def.type) {
    case FieldType::Date: {
        const QDate d = parseDate(t);
        if (!d.isValid())
            throw invalid(m_def, text);
        setValue(d);
        return;
    }
    case FieldType::Time: {
        const QTime tm = parseTime(t);
        if (!tm.isValid())
            throw invalid(m_def, text);
        setValue(tm);
        return;
    }
    case FieldType::Boolean:
        // Only "true" or "false" in any case, or "1" or "0", are accepted; "yes" throws.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            setValue(true);
        else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            setValue(false);
        else
            throw invalid(m_def, text);
        return;
    default:
        // The untrimmed text is passed on, so surrounding spaces stay in a Text value, while
        // convertInput trims number input itself.
        setValue(text);
        return;
    }
}

QVariant Field::convertInput(const ColumnDef &def, const QVariant &input)
{
    if (input.isNull())
        return {};
    switch (def.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // A date put into a text field is written as M/d/yyyy, and an empty string becomes null,
        // so empty and null are stored the same way.
        QString s = input.metaType().id() == QMetaType::QDate ? input.toDate().toString(kDateFormat)
                                                                 : input.toString();
        if (s.isEmpty())
            return {};
        // The length limit applies only to Text with a positive size; Memo is never cut short.
        // With size 10, an 11-character value throws.
        if (def.type == FieldType::Text && def.size > 0 && s.size() > def.size)
            throw DatabaseError(DatabaseError::Kind::Validation,
                                QStringLiteral("The value for the field %1 is too long: at most %2 characters "
                                               "are allowed.")
                                    .arg(def.name)
                                    .arg(def.size),
                                def.name);
        return s;
    }
    case FieldType::Date: {
        // A date-time put into a Date field keeps only its date part.
        if (input.metaType().id() == QMetaType::QDate || input.metaType().id() == QMetaType::QDateTime)
            return input.toDate();
        const QDate d = parseDate(input.toString().trimmed());
        if (!d.isValid())
            throw invalid(def, input.toString());
        return d;
    }
    case FieldType::Time: {
        if (input.metaType().id() == QMetaType::QTime)
            return input.toTime();
        if (input.metaType().id() == QMetaType::QDateTime)
            return input.toDateTime().time();
        const QTime t = parseTime(input.toString().trimmed());
        if (!t.isValid())
            throw invalid(def, input.toString());
        return t;
    }
    case FieldType::DateTime: {
        QDateTime dt = input.toDateTime();
        if (!dt.isValid())
            dt = QDateTime(input.toDate(), QTime(0, 0));
        if (!dt.isValid())
            throw invalid(def, input.toString());
        return dt;
    }
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc: {
        bool ok = false;
        // Text is parsed as an integer first; "42.0" fails that and is then accepted as 42 because
        // its double is whole, while "42.5" throws.
        const qint64 v = input.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            const double d = input.toDouble(&ok);
            if (!ok || d != std::floor(d))
                throw invalid(def, input.toString());
            return qint64(d);
        }
        return v;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        bool ok = false;
        const double v = input.toDouble(&ok);
        if (!ok)
            throw invalid(def, input.toString());
        return v;
    }
    case FieldType::Boolean:
        return input.toBool();
    case FieldType::Blob:
        return input.toByteArray();
    }
    return input;
}

// The inverse of toStorage: the raw value read from the row store is converted to the field's
// typed value, with empty text read as null.
QVariant Field::fromStorage(FieldType type, const QVariant &raw)
{
    if (raw.isNull())
        return {};
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // Text read from the row store is a QString already: handed on as it is, without a copy.
        if (raw.metaType().id() == QMetaType::QString)
            return static_cast<const QString *>(raw.constData())->isEmpty() ? QVariant() : raw;
        const QString s = raw.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Date:
        return parseStoredDate(raw.metaType().id() == QMetaType::QString
                                   ? *static_cast<const QString *>(raw.constData())
                                   : raw.toString());
    case FieldType::Time:
        return QTime::fromString(raw.toString(), Qt::ISODate);
    case FieldType::DateTime:
        return QDateTime::fromString(raw.toString(), Qt::ISODate);
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return raw.toLongLong();
    case FieldType::Float:
    case FieldType::Currency:
        return raw.toDouble();
    case FieldType::Boolean:
        // Any nonzero stored number reads as true, matching the 0 or 1 that toStorage writes.
        return raw.toLongLong() != 0;
    case FieldType::Blob:
        return raw.toByteArray();
    }
    return raw;
}

QVariant Field::toStorage(FieldType type, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = value.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Date:
        // ISO text (yyyy-MM-dd) is the form parseStoredDate reads by its fast path.
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return value.toLongLong();
    case FieldType::Float:
        return value.toDouble();
    case FieldType::Currency:
        // Amounts are rounded to whole cents before storage: 19.999 becomes 1999.9, rounds to 2000
        // and is stored as 20.
        return std::round(value.toDouble() * 100.0) / 100.0;
    case FieldType::Boolean:
        return qint64(value.toBool() ? 1 : 0);
    case FieldType::Blob:
        return value.toByteArray();
    }
    return value;
}

} // namespace kodal::data
