#pragma once

// Values while an expression runs: their kinds, text forms and number formats. Internal to the engine
// library.
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace kodal::report::expression {

enum class ValueType { Null, Number, Text, Boolean, Date, DateTime, Other };

ValueType typeOf(const QVariant &value);
// Text results as values: an empty text stays '' (a null QString would read as Null).
QVariant textValue(const QString &text);
// "a number", "text", "a date", ... for messages.
QString describeType(ValueType type);
QString describeType(const QVariant &value);

// A whole number held in range (qlonglong); other numbers are doubles.
bool isWholeNumber(const QVariant &value);
// A double that is a whole number in range becomes a qlonglong, so 6 / 3 shows as 6 / 3 would by hand.
QVariant numberValue(double value, int position);

// Run-time faults: "The expression fails at position n: detail".
[[noreturn]] void fail(int position, const QString &detail);

// The text & joins: Null is '', dates M/d/yyyy, numbers as written, True and False. Binary data fails.
QString toText(const QVariant &value, int position);

// A number by a pattern such as "$#,##0.00", "0.0", "#,##0" or "0%": text around the digits is kept, a comma
// groups thousands, zeros are shown digits and #s optional ones; a % after the digits shows hundredths; a
// second section after ';' shows negative numbers, without a minus of its own ("#,##0.00;(#,##0.00)").
// Halves are rounded away from zero on the decimal digits one reads, so 2.675 is 2.68.
QString formatNumber(const QVariant &number, const QString &pattern);
// Numbers by formatNumber, dates and times by a pattern such as "M/d/yyyy", anything else (or an empty
// pattern) as toText shows it.
QString formatValue(const QVariant &value, const QString &pattern, int position);
// The number rounded to `digits` places (negative: to tens, hundreds, ...), halves away from zero.
QVariant roundNumber(const QVariant &number, int digits, int position);

// Plain numbers with an optional sign, point and thousands commas; nothing for anything else.
std::optional<QVariant> parseNumber(const QString &text);

} // namespace kodal::report::expression
