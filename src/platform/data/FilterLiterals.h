#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

// The values a filter text may compare a field with, read as the field's type takes them. Nothing outside
// the filter parser uses them.
namespace kodal::data::filter {

// M/d/yyyy or yyyy-MM-dd.
std::optional<QDate> parseDate(const QString &text);
// H:mm:ss or H:mm.
std::optional<QTime> parseTime(const QString &text);
// A date and a time as stored ("yyyy-MM-dd HH:mm:ss"); a date alone stands for its midnight.
std::optional<QString> parseDateTime(const QString &text);
// A whole number as qlonglong, a decimal as double; invalid when the text is no number.
QVariant parseNumber(const QString &text);

} // namespace kodal::data::filter
