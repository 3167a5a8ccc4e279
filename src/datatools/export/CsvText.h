#pragma once

#include "platform/data/FieldType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QVariant>

namespace kodal::data {
class ForwardReader;
}

// How the exporter writes a value: the quoting rule and the formats of each field type, once as text and
// once straight from the bytes a database stores, which must give the same UTF-8.
namespace kodal::datatools::csv {

// A text holding the delimiter, a double quote, CR or LF is enclosed in double quotes, with inner double
// quotes doubled; any other text is written as it is.
void appendQuoted(QString &out, const QString &text, QChar delimiter);
// A value as written: numbers with "." whatever the locale, dates M/d/yyyy with four-digit years, logical
// values True or False, an empty value as nothing. Every value goes through the quoting rule.
void appendValue(QString &out, const QVariant &value, data::FieldType type, QChar delimiter);

// The same rule on UTF-8 bytes; the delimiter is an ASCII character.
void appendQuoted(QByteArray &out, QByteArrayView text, char delimiter);
// A column of the reader's current row, in its stored form, appended as appendValue() would write the value
// the field gives; false (nothing appended) for a stored form only the field's conversion knows.
bool appendStored(QByteArray &out, const data::ForwardReader &reader, int column, data::FieldType type,
                  char delimiter);

} // namespace kodal::datatools::csv
