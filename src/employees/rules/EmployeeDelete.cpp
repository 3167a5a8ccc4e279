/*
 * Removes an employee and every row of theirs in the catalog's SSN tables in one transaction. The
 * detail tables are those carrying an SSN, except Employee and any whose name starts with
 * "Applicants". Details are deleted by plain statements before the Employee row goes.
 * deleteEmployee deletes that row by statement. deleteCurrentEmployee takes the SSN from the
 * module's employee query, deletes the row through that query, and on failure restores the query's
 * view before rethrowing.
 */
#include "employees/rules/EmployeeDelete.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Database.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/StatementBuilder.h"

namespace kodal::employees {

namespace {

const QString kEmployee = QStringLiteral("Employee");

// The detail tables of employeeTables(), Employee itself left out.
QStringList detailTables()
{
    QStringList names;
    for (const data::TableDef *table : data::SchemaCatalog::instance().tablesCarrying(u"SSN")) {
        // Employee is skipped here so that employeeTables() can append it after every detail
        // table.
        if (table->name != kEmployee && !table->name.startsWith(QLatin1String("Applicants")))
            names.append(table->name);
    }
    return names;
}

void deleteDetails(data::Database &database, const QString &ssn)
{
    for (const QString &table : detailTables()) {
        data::SqlCommand::exec(database,
                               QStringLiteral("DELETE FROM ") + data::StatementBuilder::quoted(table) +
                                   QStringLiteral(" WHERE \"SSN\" = ?"),
                               {ssn});
    }
}

} // namespace

QStringList employeeTables()
{
    return detailTables() << kEmployee;
}

int deleteEmployee(data::Database &database, const QString &ssn)
{
    data::Transaction transaction(database);
    // Any statement that throws leaves the transaction uncommitted, so no partial deletion is
    // stored.
    deleteDetails(database, ssn);
    const int removed =
        data::SqlCommand::exec(database, QStringLiteral("DELETE FROM \"Employee\" WHERE \"SSN\" = ?"), {ssn});
    transaction.commit();
    return removed;
}

bool deleteCurrentEmployee(EmployeeDataModule &module)
{
    data::Query &employees = *module.qEmployee;
    if (!employees.isActive() || employees.isEmpty())
        return false;
    // Pending edits are dropped first, so the SSN read below is the row's own rather than one
    // typed into it.
    if (employees.isEditing())
        employees.cancel();
    const QString ssn = employees.fieldByName(u"SSN")->asString();
    data::ControlsDisabler hold(&employees);
    try {
        data::Transaction transaction(*module.Database1);
        deleteDetails(*module.Database1, ssn);
        // The employee row goes through the query, which drops it from the list where it stood.
        employees.deleteRecord();
        // The query's pending deletion is written inside the same transaction as the detail
        // deletions.
        module.Database1->applyUpdates({&employees});
        transaction.commit();
    } catch (...) {
        // Rolled back: whatever the query dropped or still holds, it shows what is stored again.
        employees.cancelUpdates();
        data::showStoredRows(&employees);
        throw;
    }
    return true;
}

} // namespace kodal::employees
