#include "schema/KodalSchema.h"

#include "schema/ReportDictionary.h"

#include "platform/data/Database.h"

namespace kodal::schema {

const data::SchemaCatalog &catalog()
{
    static const data::SchemaCatalog kodal(tables(), currentVersion, upgradeSteps());
    return kodal;
}

void install()
{
    data::SchemaCatalog::install(&catalog());
    // A new user database starts with the dictionary the report designer works from; a database built on
    // another catalog installed since (a tool's, a test's) has no dictionary tables to fill.
    data::Database::setNewDatabaseFiller(QStringLiteral("Kodal"), [](QSqlDatabase &db) {
        if (data::SchemaCatalog::installed() == &catalog())
            writeReportDictionary(db);
    });
}

} // namespace kodal::schema
