// The steps from one schema version to the next. Each runs inside the transaction that also creates the
// missing tables, so a step that throws leaves the file as it was.

#include "schema/KodalSchema.h"
#include "schema/ReportDictionary.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/SqlCommand.h"

#include <QSqlDatabase>

#include <algorithm>

namespace kodal::schema {

using data::DatabaseError;
using data::IndexDef;
using data::IndexField;
using data::SchemaCatalog;
using data::SqlCommand;
using data::TableDef;

namespace {

// ---- 1 -> 2 ----------------------------------------------------------------------------------------------

// Version 1 let a unique key hold several rows whose only difference was an empty part. Refuses the file
// (which is then left unchanged) when two rows share such a key, naming them.
void refuseDuplicateKeys(QSqlDatabase &db, const TableDef &table, const IndexDef &index)
{
    QStringList keys, names;
    for (const IndexField &field : index.fields) {
        keys.append(QStringLiteral("IFNULL(%1, '')").arg(SqlCommand::quoted(field.name)));
        names.append(field.name);
    }
    const QVariantList duplicate =
        SqlCommand::firstRow(db, QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 1")
                                     .arg(keys.join(QLatin1String(", ")), SqlCommand::quoted(table.name)));
    if (duplicate.isEmpty())
        return;
    QStringList values;
    for (const QVariant &part : duplicate) {
        const QString value = part.toString();
        values.append(value.isEmpty() ? QStringLiteral("empty")
                                      : QLatin1Char('"') + value + QLatin1Char('"'));
    }
    throw DatabaseError(
        DatabaseError::Kind::Validation,
        QStringLiteral("The table %1 holds more than one row with the %2 %3. Remove all but one of "
                       "them with the version of Kodal that made this database; this version "
                       "keeps such a key unique.")
            .arg(table.name, names.join(QLatin1String(" and ")), values.join(QLatin1String(", "))));
}

bool comparesEmptyParts(const TableDef &table, const IndexDef &index)
{
    return index.unique && std::any_of(index.fields.cbegin(), index.fields.cend(),
                                       [&](const IndexField &field) { return table.mayBeEmpty(field.name); });
}

// Drops the unique indexes with a part that may be empty and trims each single-row table to its first row;
// the catalog's CREATE statements then make the new indexes and the single-row guards.
void upgradeFromVersion1(QSqlDatabase &db, const SchemaCatalog &catalog)
{
    const QStringList existing = db.tables();
    for (const TableDef &table : catalog.tables()) {
        if (!existing.contains(table.name, Qt::CaseInsensitive))
            continue;
        for (const IndexDef &index : table.indexes) {
            if (!comparesEmptyParts(table, index))
                continue;
            refuseDuplicateKeys(db, table, index);
            SqlCommand::exec(db, QLatin1String("DROP INDEX IF EXISTS ") +
                                     SqlCommand::quoted(table.name + QLatin1Char('_') + index.name));
        }
        // The windows only ever showed and edited the first row; any other was appended by mistake.
        if (table.singleRow)
            SqlCommand::exec(db, QStringLiteral("DELETE FROM %1 WHERE rowid <> (SELECT MIN(rowid) FROM %1)")
                                     .arg(SqlCommand::quoted(table.name)));
    }
}

// ---- 2 -> 3 ----------------------------------------------------------------------------------------------

// Databases made before the reports came have empty dictionary tables, so their users would see no table to
// report on; they get the dictionary a new database starts with. A dictionary already there is left alone.
void upgradeFromVersion2(QSqlDatabase &db, const SchemaCatalog &)
{
    if (!db.tables().contains(QStringLiteral("rbTable"), Qt::CaseInsensitive))
        return;
    if (SqlCommand::firstRow(db, QStringLiteral("SELECT 1 FROM \"rbTable\" LIMIT 1")).isEmpty())
        writeReportDictionary(db);
}

// ---- 3 -> 4 ----------------------------------------------------------------------------------------------

// The filters compare text without case; the employees' department gets the index that serves them. It is
// built once, at the first open by this version, in time that follows the number of employees.
void upgradeFromVersion3(QSqlDatabase &db, const SchemaCatalog &catalog)
{
    const TableDef *employee = catalog.table(u"Employee");
    if (!employee || !db.tables().contains(employee->name, Qt::CaseInsensitive))
        return;
    for (const QString &statement : catalog.createStatements(*employee))
        SqlCommand::exec(db, statement);
}

} // namespace

QList<data::UpgradeStep> upgradeSteps()
{
    return {
        {1, upgradeFromVersion1,
         QStringLiteral("unique keys take an empty part as one value; the leave rules hold one row")},
        {2, upgradeFromVersion2, QStringLiteral("the report data dictionary is filled")},
        {3, upgradeFromVersion3, QStringLiteral("the department gets an index that ignores case")},
    };
}

} // namespace kodal::schema
