#include "schema/KodalSchema.h"

namespace kodal::schema {

const data::SchemaCatalog &catalog()
{
    static const data::SchemaCatalog kodal(tables(), currentVersion, upgradeSteps());
    return kodal;
}

void install()
{
    data::SchemaCatalog::install(&catalog());
}

} // namespace kodal::schema
