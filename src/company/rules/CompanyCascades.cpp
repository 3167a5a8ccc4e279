/*
 * Carries deletions and renames of company reference rows into the tables that refer to them,
 * using parameterised SQL run through SqlCommand. Each public routine opens a data::Transaction,
 * runs its DELETE or UPDATE statements, commits, and returns the names of the tables it wrote so
 * the caller can pass them to refreshDatasetsOn. The helpers build the shared SQL pieces: a
 * NULL-tolerant text comparison, the table name in SQL form and the full-name expression.
 * refreshDatasetsOn then walks the database's open datasets and reads again those over the written
 * tables, plus the employee query when Employee is listed.
 */
#include "company/rules/CompanyCascades.h"

#include "platform/data/Database.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"

namespace kodal::company {

namespace {

using data::SqlCommand;

// `column` equals a bound text, NULL counting as '' on both sides (an empty key is bound as NULL).
QString textEquals(const char *column)
{
    // Each use adds one placeholder, so values must be bound in the order the conditions appear in
    // the statement; a stored NULL and a bound '' both become '' and so match.
    return QStringLiteral("COALESCE(%1, '') = COALESCE(?, '')")
        .arg(SqlCommand::quoted(QLatin1String(column)));
}

// Runs one statement with its values bound in order; errors are not caught here, so they leave the
// calling routine before its commit.
void run(data::Database &db, const QString &sql, const QVariantList &values)
{
    SqlCommand::exec(db, sql, values);
}

// The table name in the form SqlCommand writes it into SQL; refreshDatasetsOn compares names in
// this same form.
QString table(const char *name)
{
    return SqlCommand::tableSql(QLatin1String(name));
}

// The full name of a property item or assignment at `location` (bound as the one parameter).
QString fullNameAt()
{
    // The location is bound rather than read from the row, because a rename writes the new
    // location in the same statement; a NULL ID or description becomes '' so the concatenation
    // cannot turn NULL.
    return QStringLiteral(
        "COALESCE(PropertyID, '') || ' - ' || COALESCE(PropertyDescription, '') || ' [' || ? || ']'");
}

} // namespace

// Deletes by the numeric plan ID in both tables in one transaction; the returned names are the
// same whether or not any row matched.
QStringList cascadePlanDelete(data::Database &db, qint64 planId)
{
    data::Transaction transaction(db);
    for (const char *name : {"BenefitDetails", "CobraPayments"})
        run(db, QStringLiteral("DELETE FROM %1 WHERE PlanID = ?").arg(table(name)), {planId});
    transaction.commit();
    return {QStringLiteral("BenefitDetails"), QStringLiteral("CobraPayments")};
}

QStringList cascadeLocationDelete(data::Database &db, const QString &locationName)
{
    data::Transaction transaction(db);
    // One condition serves all four statements, each binding only the location name.
    const QString where = textEquals("Location");
    // Employee and Organization rows are kept and only lose the location; the Property and
    // PropertyDetails rows at it are removed by the loop below.
    for (const char *name : {"Employee", "Organization"})
        run(db, QStringLiteral("UPDATE %1 SET Location = NULL WHERE %2").arg(table(name), where),
            {locationName});
    for (const char *name : {"Property", "PropertyDetails"})
        run(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table(name), where), {locationName});
    transaction.commit();
    return {QStringLiteral("Employee"), QStringLiteral("Organization"), QStringLiteral("Property"),
            QStringLiteral("PropertyDetails")};
}

// The ID is bound first, then the location, matching the order of the two conditions.
QStringList cascadePropertyDelete(data::Database &db, const QString &propertyId, const QString &location)
{
    data::Transaction transaction(db);
    run(db,
        QStringLiteral("DELETE FROM %1 WHERE %2 AND %3")
            .arg(table("PropertyDetails"), textEquals("PropertyID"), textEquals("Location")),
        {propertyId, location});
    transaction.commit();
    return {QStringLiteral("PropertyDetails")};
}

// Group and training name must both match, so a training of the same name in another group keeps
// its records.
QStringList cascadeTrainingDelete(data::Database &db, const QString &groupName, const QString &trainingName)
{
    data::Transaction transaction(db);
    run(db,
        QStringLiteral("DELETE FROM %1 WHERE %2 AND %3")
            .arg(table("TrainingDetails"), textEquals("GroupName"), textEquals("TrainingName")),
        {groupName, trainingName});
    transaction.commit();
    return {QStringLiteral("TrainingDetails")};
}

QStringList cascadeLocationRename(data::Database &db, const QString &oldName, const QString &newName)
{
    // An empty list tells the caller there is nothing to refresh.
    if (oldName.isEmpty() || oldName == newName)
        return {};
    data::Transaction transaction(db);
    const QString where = textEquals("Location");
    for (const char *name : {"Employee", "Organization"})
        run(db, QStringLiteral("UPDATE %1 SET Location = ? WHERE %2").arg(table(name), where),
            {newName, oldName});
    // The first newName sets Location, the second feeds the full-name expression, and oldName
    // selects the rows; renaming A to B turns "P1 - Desk [A]" into "P1 - Desk [B]".
    for (const char *name : {"Property", "PropertyDetails"})
        run(db,
            QStringLiteral("UPDATE %1 SET Location = ?, FullName = %2 WHERE %3")
                .arg(table(name), fullNameAt(), where),
            {newName, newName, oldName});
    transaction.commit();
    return {QStringLiteral("Employee"), QStringLiteral("Organization"), QStringLiteral("Property"),
            QStringLiteral("PropertyDetails")};
}

void refreshDatasetsOn(data::Database &db, const QStringList &tables, data::Dataset *employeeQuery)
{
    // Names are turned into the SqlCommand form on both sides, so the list and the datasets
    // compare in one form.
    QStringList wanted;
    for (const QString &name : tables)
        wanted.append(SqlCommand::tableSql(name));
    for (data::Dataset *ds : db.openDatasets()) {
        const auto *t = qobject_cast<data::Table *>(ds);
        const bool onTable = t && wanted.contains(SqlCommand::tableSql(t->tableName()));
        // The employee query has no table name, so it is matched by identity, and only when
        // Employee is among the written tables.
        const bool isEmployees = ds == employeeQuery && tables.contains(QLatin1String("Employee"));
        // A dataset in edit is skipped, leaving its unsaved changes untouched.
        if ((onTable || isEmployees) && !ds->isEditing())
            ds->refresh();
    }
}

} // namespace kodal::company
