/*
 * Converts between the dictionary's type names, the text a user types into a search field and the
 * forms values take in the database. fieldTypeOf maps a DataType string to a FieldType.
 * storedValue parses typed text for that type into what the column stores (ISO date text, 24-hour
 * time text, 0 or 1 for booleans), or throws DataError naming the field. boundValue turns Qt date,
 * time and boolean values into those same stored forms, and statementText strips an SQL
 * statement's trailing semicolons.
 */
#include "platform/report/data/FieldValues.h"

#include "platform/report/engine/RowSource.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace kodal::report {

using data::FieldType;

data::FieldType fieldTypeOf(const QString &dataType)
{
    QString name = dataType.trimmed().toLower();
    // A "dt" prefix is dropped, so "dtInteger" and "Integer" match; "dt" alone is kept and falls
    // through to Text.
    if (name.startsWith(QLatin1String("dt")) && name.size() > 2)
        name = name.mid(2);
    if (name == u"memo")
        return FieldType::Memo;
    if (name == u"integer" || name == u"smallint" || name == u"largeint" || name == u"int" ||
        name == u"autoinc")
        return FieldType::Integer;
    if (name == u"float" || name == u"double" || name == u"number" || name == u"bcd")
        return FieldType::Float;
    if (name == u"currency")
        return FieldType::Currency;
    if (name == u"date")
        return FieldType::Date;
    if (name == u"time")
        return FieldType::Time;
    if (name == u"datetime")
        return FieldType::DateTime;
    if (name == u"boolean")
        return FieldType::Boolean;
    if (name == u"blob" || name == u"graphic")
        return FieldType::Blob;
    // Unknown names, "String" among them, become Text.
    return FieldType::Text;
}

namespace {

[[noreturn]] void refuse(const QString &typed, FieldType type, const QString &label)
{
    // The message quotes the text as typed, before trimming.
    throw DataError(QStringLiteral("'%1' is not a valid %2 value for %3.")
                        .arg(typed, data::fieldTypeName(type).toLower(), label));
}

// Numbers as the program writes them, or as the user's locale does.
template <typename T, typename Parse> T number(const QString &text, Parse parse, bool &ok)
{
    // The C locale is tried first, so "1234.5" reads the same everywhere; only if that fails does
    // the user's locale get a turn, e.g. "1234,5" where the comma is the decimal sign.
    T value = parse(QLocale::c(), text, ok);
    if (!ok)
        value = parse(QLocale(), text, ok);
    return value;
}

QDate date(const QString &text)
{
    // Month first, with no leading zeros needed, so "3/7/yyyy" is the seventh of March; ISO text
    // is tried only after that.
    for (const char *format : {"M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QTime time(const QString &text)
{
    // 24-hour forms come first; the AP forms take a 12-hour clock followed by AM or PM.
    for (const char *format : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP"}) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

QDateTime dateTime(const QString &text)
{
    // The first space or 'T' splits date from time, so both "yyyy-MM-ddTHH:mm" and "M/d/yyyy h:mm
    // AP" work; with no separator the date alone is taken at midnight.
    const int space = text.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (space < 0) {
        const QDate d = date(text);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    const QDate d = date(text.left(space));
    const QTime t = time(text.mid(space + 1).trimmed());
    // An invalid half makes the whole value invalid, which storedValue then refuses.
    return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
}

} // namespace

QVariant storedValue(const QString &typed, FieldType type, const QString &label)
{
    const QString text = typed.trimmed();
    bool ok = true;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        // Text is kept untrimmed, so spaces typed around a word stay part of the search; every
        // other type parses the trimmed text.
        return typed;
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc: {
        const qint64 value = number<qint64>(
            text, [](const QLocale &l, const QString &t, bool &k) { return l.toLongLong(t, &k); }, ok);
        if (!ok)
            refuse(typed, FieldType::Integer, label);
        return value;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        QString plain = text;
        // Only a leading dollar sign is dropped, and only for Currency.
        if (type == FieldType::Currency && plain.startsWith(u'$'))
            plain.remove(0, 1);
        const double value = number<double>(
            plain, [](const QLocale &l, const QString &t, bool &k) { return l.toDouble(t, &k); }, ok);
        if (!ok)
            refuse(typed, type, label);
        return value;
    }
    case FieldType::Date: {
        const QDate d = date(text);
        if (!d.isValid())
            refuse(typed, type, label);
        // The date goes back as "yyyy-MM-dd" text, the form dates are stored in, so it compares
        // with the column's text.
        return d.toString(Qt::ISODate);
    }
    case FieldType::Time: {
        const QTime t = time(text);
        if (!t.isValid())
            refuse(typed, type, label);
        return t.toString(QStringLiteral("HH:mm:ss"));
    }
    case FieldType::DateTime: {
        const QDateTime dt = dateTime(text);
        if (!dt.isValid())
            refuse(typed, type, label);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case FieldType::Boolean:
        for (const char *yes : {"True", "T", "Yes", "Y", "1"}) {
            if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
                return 1;
        }
        for (const char *no : {"False", "F", "No", "N", "0"}) {
            if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
                return 0;
        }
        // refuse never returns, so Boolean cannot fall through into Blob.
        refuse(typed, type, label);
    case FieldType::Blob:
        break;
    }
    // Only Blob reaches here, since every other case returns or throws.
    throw DataError(QStringLiteral("%1 holds pictures or binary data and cannot be searched.").arg(label));
}

QString statementText(const QString &sql)
{
    QString text = sql.trimmed();
    // The loop drops stacked semicolons: "SELECT 1 ; ;" becomes "SELECT 1".
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return text;
}

QVariant boundValue(const QVariant &value)
{
    // These are the forms storedValue produces, so a value from a row binds in the same shape the
    // column stores; other types pass through unchanged.
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

} // namespace kodal::report
