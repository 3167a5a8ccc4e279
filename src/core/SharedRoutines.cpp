/*
 * Helpers shared across windows: number display formats for a dataset's fields, and the data
 * directory of the Kodal alias.
 */
#include "core/SharedRoutines.h"

#include "platform/data/AliasRegistry.h"
#include "platform/data/Dataset.h"

namespace kodal::core {

void SetFloatFormats(data::Dataset &dataset)
{
    for (const auto &field : dataset.fields()) {
        // Fields of any other type keep the format they had.
        if (field->dataType() == data::FieldType::Float)
            field->setDisplayFormat(QStringLiteral("0.00"));
        else if (field->dataType() == data::FieldType::Currency)
            field->setDisplayFormat(QStringLiteral("$0.00"));
    }
}

QString GetAliasPath()
{
    return data::AliasRegistry::path(QStringLiteral("Kodal"));
}

} // namespace kodal::core
