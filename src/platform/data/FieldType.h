#pragma once

#include <QString>

namespace kodal::data {

// Logical column types. How each is stored in SQL is decided in one place (SchemaCatalog::sqlType)
// and how values convert between the database and the program in Field.
enum class FieldType {
    Text,     // entry-limited text; empty text is stored as NULL
    Memo,     // free text without a limit
    Date,     // TEXT 'YYYY-MM-DD', no time of day
    Time,     // TEXT 'HH:MM:SS'
    DateTime, // TEXT 'YYYY-MM-DD HH:MM:SS'
    Integer,  // whole number
    SmallInt, // small whole number
    AutoInc,  // whole number assigned by the database when a row is appended
    Float,    // shown "0.00"
    Currency, // rounded to cents when stored, shown "$0.00"
    Boolean,  // INTEGER 0/1
    Blob,     // graphic or binary
};

// The name used in messages and exports ("Text", "Date", ...).
QString fieldTypeName(FieldType type);

inline bool isTextual(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }
inline bool isNumeric(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::AutoInc || t == FieldType::Float ||
           t == FieldType::Currency;
}

} // namespace kodal::data
