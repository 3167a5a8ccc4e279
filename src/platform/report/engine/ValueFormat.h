#pragma once

#include <QString>
#include <QVariant>

// How a report prints a value: numbers through a picture such as "$#,##0.00" or "0.0%", dates through
// "M/d/yyyy"-style formats, everything else as text. Dates without a format print as M/d/yyyy like the rest
// of the program.
namespace kodal::report {

// The text a value holds, read in place; null when it holds no QString. QVariant::toString() goes through
// the type conversion machinery even for text, which shows on every printed row.
inline const QString *heldText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData()) : nullptr;
}

// Formats `value` with `displayFormat` (empty = as stored). A null value prints as nothing.
QString formatValue(const QVariant &value, const QString &displayFormat);

// A number through a picture as the expression language's Str shows it ("$#,##0.00", "0.0%", "#,##0.##");
// a second section after ';' is used for negative numbers, without a minus sign of its own.
QString formatNumber(double value, const QString &picture);

} // namespace kodal::report
