#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

// The dictionary's data types and the values users type for them, as the database stores them.
namespace kodal::report {

// The storage type of a dictionary data type name ("String", "Integer", "Float", "Currency", "Date", "Time",
// "DateTime", "Boolean", "Memo", "Blob", with or without a "dt" in front); an unknown or empty name is text.
data::FieldType fieldTypeOf(const QString &dataType);

// A typed value as the column stores it: text as typed, whole and decimal numbers, dates as 'YYYY-MM-DD'
// (typed 'M/d/yyyy' or ISO), times as 'HH:MM:SS', booleans as 1 or 0. Throws DataError naming `label` when
// the value is not one of the type's.
QVariant storedValue(const QString &typed, data::FieldType type, const QString &label);

// A value of another row (a master row's, as the data gave it) as the database compares it.
QVariant boundValue(const QVariant &value);

// An SQL view's statement without the semicolons and blanks that may end it, so that it can stand inside
// another.
QString statementText(const QString &sql);

} // namespace kodal::report
