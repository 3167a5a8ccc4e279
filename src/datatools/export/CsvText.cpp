/*
 * Formats single values for the exporter's delimited lines, and both paths share one quoting rule.
 * The QString path formats a QVariant according to its field type. The QByteArray path reads a
 * column's stored bytes from a ForwardReader and builds the same text without converting the value
 * first. When the stored kind or form is one it does not handle, it returns false and leaves the
 * output untouched, so the caller can fall back to the field's own conversion.
 */
#include "datatools/export/CsvText.h"

#include "platform/data/Field.h"
#include "platform/data/ForwardReader.h"

#include <QDate>

#include <algorithm>
#include <cstdlib>

namespace kodal::datatools::csv {

using data::FieldType;
using data::ForwardReader;

namespace {

// The digits of text[from, from + count), or -1 when one is no digit.
int digits(QByteArrayView text, int from, int count)
{
    // Example: digits("2024-03-07", 5, 2) reads '0' then '3' and returns 3.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const int d = text[i] - '0';
        if (d < 0 || d > 9)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

// Writes the digits backwards into the buffer, then copies them out in reverse: 305 is stored as
// '5','0','3' and appended as "305". The do-while loop makes 0 give "0".
void appendNumber(QByteArray &out, int value)
{
    // Twelve characters hold every digit of any positive int.
    char buffer[12];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < int(sizeof buffer));
    while (n > 0)
        out += buffer[--n];
}

// A stored date "yyyy-MM-dd" as M/d/yyyy; false for any other form.
bool appendStoredDate(QByteArray &out, QByteArrayView text)
{
    // Example: "2024-03-07" becomes "3/7/2024"; month and day lose their leading zero.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    // Also rejects dates that are well formed but impossible, such as 2023-02-30 or month 13.
    if (!QDate(year, month, day).isValid())
        return false;
    appendNumber(out, month);
    out += '/';
    appendNumber(out, day);
    out += '/';
    // The year is copied exactly as stored, so it keeps all four digits, including leading zeros.
    out += text.first(4);
    return true;
}

// A stored time "HH:mm:ss" as h:mm:ss AP; false for any other form.
bool appendStoredTime(QByteArray &out, QByteArrayView text)
{
    // Example: "13:05:09" becomes "1:05:09 PM".
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    const int hour = digits(text, 0, 2);
    const int minute = digits(text, 3, 2);
    const int second = digits(text, 6, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    // Hours 0 and 12 both show as 12: "00:30:00" gives "12:30:00 AM" and "12:00:00" gives
    // "12:00:00 PM".
    appendNumber(out, hour % 12 == 0 ? 12 : hour % 12);
    // Copies ":mm:ss" exactly as stored, including the leading zeros.
    out += text.sliced(2, 6);
    out += hour < 12 ? " AM" : " PM";
    return true;
}

} // namespace

void appendQuoted(QString &out, const QString &text, QChar delimiter)
{
    // Example with a comma delimiter: say "hi" is written as "say ""hi""", while plain text is
    // written unchanged.
    const bool quote = std::any_of(text.cbegin(), text.cend(), [delimiter](QChar c) {
        return c == delimiter || c == u'"' || c == u'\r' || c == u'\n';
    });
    if (!quote) {
        out += text;
        return;
    }
    out += u'"';
    for (QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// The common types written straight into the line; the others as the field shows them.
void appendValue(QString &out, const QVariant &value, FieldType type, QChar delimiter)
{
    // A null value writes nothing at all, so its place on the line is left empty between two
    // delimiters.
    if (value.isNull())
        return;
    switch (type) {
    case FieldType::Text:
        appendQuoted(out, value.toString(), delimiter);
        return;
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        out += QString::number(value.toLongLong());
        return;
    case FieldType::Date: {
        const QDate date = value.toDate();
        out += QString::number(date.month());
        out += u'/';
        out += QString::number(date.day());
        out += u'/';
        const QString year = QString::number(std::abs(date.year()));
        if (date.year() < 0)
            out += u'-';
        // Example: year 987 is written as "0987", and year -44 as "-0044".
        out += QString(std::max<qsizetype>(0, 4 - year.size()), u'0'); // four digits, also before 1000
        out += year;
        return;
    }
    default:
        // Text formatted by Field still goes through the quoting rule, so a delimiter inside it
        // stays enclosed in quotes.
        appendQuoted(out, data::Field::formatValue(type, value), delimiter);
    }
}

void appendQuoted(QByteArray &out, QByteArrayView text, char delimiter)
{
    const auto special = [delimiter](char c) { return c == delimiter || c == '"' || c == '\r' || c == '\n'; };
    // Scanning byte by byte is sound on UTF-8: the bytes of a multi-byte character are never
    // ASCII, so they cannot equal the delimiter, a quote, CR or LF.
    if (std::none_of(text.begin(), text.end(), special)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

bool appendStored(QByteArray &out, const ForwardReader &reader, int column, FieldType type, char delimiter)
{
    const ForwardReader::Kind kind = reader.kind(column);
    // Null appends nothing and still succeeds, which matches appendValue's handling of a null
    // value.
    if (kind == ForwardReader::Kind::Null)
        return true;
    switch (type) {
    case FieldType::Text:
        // Every case checks the stored kind before appending anything, so a false result never
        // leaves partial output behind.
        if (kind != ForwardReader::Kind::Text)
            return false;
        appendQuoted(out, reader.bytes(column), delimiter);
        return true;
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        if (kind != ForwardReader::Kind::Integer)
            return false;
        out += reader.bytes(column); // the database's own decimal form
        return true;
    case FieldType::Boolean:
        if (kind != ForwardReader::Kind::Integer)
            return false;
        // Any nonzero stored integer is written as True, and zero as False.
        out += reader.integer(column) != 0 ? "True" : "False";
        return true;
    case FieldType::Float:
    case FieldType::Currency:
        if (kind != ForwardReader::Kind::Real)
            return false;
        // Uses up to 15 significant digits, with '.' as the decimal point whatever the locale.
        out += QByteArray::number(reader.real(column), 'g', 15);
        return true;
    case FieldType::Date:
        return kind == ForwardReader::Kind::Text && appendStoredDate(out, reader.bytes(column));
    case FieldType::Time:
        return kind == ForwardReader::Kind::Text && appendStoredTime(out, reader.bytes(column));
    default:
        return false;
    }
}

} // namespace kodal::datatools::csv
