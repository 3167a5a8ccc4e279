/*
 * Maps each logical column type to the name used in messages and exports, spelled as the
 * enumerator is.
 */
#include "platform/data/FieldType.h"

namespace kodal::data {

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("Text");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to
    // FieldType, and then gives an empty name.
    return {};
}

} // namespace kodal::data
