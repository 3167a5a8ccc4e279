#pragma once

#include "platform/data/SchemaCatalog.h"

#include <QList>

// Kodal's own database: every table, the schema version and the steps from older versions. The data engine
// knows none of it until install() hands it the catalog.
namespace kodal::schema {

// The schema this program writes. Raise it with every change of a table's shape, and add the step from the
// previous version to upgradeSteps() unless the change only adds tables.
//   1  the first release
//   2  unique keys take an empty part as one value; LeaveRules holds exactly one row
constexpr int currentVersion = 4;

// Every Kodal table, in creation order (without the version table, which the engine adds).
QList<data::TableDef> tables();

// The steps that bring an older file up to currentVersion.
QList<data::UpgradeStep> upgradeSteps();

// The catalog of the Kodal tables, built once.
const data::SchemaCatalog &catalog();

// Installs catalog() as the engine's schema, and the report data dictionary as what a new database of the
// user's alias ("Kodal") is filled with. Every program that opens a Kodal database calls it at start-up.
void install();

} // namespace kodal::schema
