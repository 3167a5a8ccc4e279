/*
 * Finds the tables that carry an employee's SSN through the schema catalog, and moves their rows
 * from one SSN to another. ssnCascadeTables filters the catalog's SSN tables. tableHoldingSsn
 * probes each of them for a row under a given SSN. cascadeSsn runs that probe for the new SSN
 * first, then one UPDATE per table, and commits.
 */
#include "employees/rules/SsnCascade.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"

namespace kodal::employees {

namespace {

const QString kSsn = QStringLiteral("SSN");

// The applicant tables carry an applicant's SSN, which is no employee's: a hired applicant's rows stay
// with the applicant.
bool isApplicantTable(const QString &name)
{
    return name.startsWith(QLatin1String("Applicants"), Qt::CaseInsensitive);
}

} // namespace

QStringList ssnCascadeTables()
{
    QStringList names;
    // The Employee table itself is skipped by a case-insensitive name comparison, as is any table
    // whose name begins with Applicants.
    for (const data::TableDef *table : data::SchemaCatalog::instance().tablesCarrying(kSsn)) {
        if (table->name.compare(QLatin1String("Employee"), Qt::CaseInsensitive) != 0 &&
            !isApplicantTable(table->name))
            names.append(table->name);
    }
    return names;
}

QString tableHoldingSsn(data::Database &db, const QString &ssn)
{
    for (const QString &table : ssnCascadeTables()) {
        // Table and column names go through SqlCommand's quoting and the SSN is bound. LIMIT 1
        // stops at the first row found.
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                .arg(data::SqlCommand::tableSql(table), data::SqlCommand::quoted(kSsn));
        if (!data::SqlCommand::scalar(db, sql, {ssn}).isNull())
            return table;
    }
    return {};
}

void cascadeSsn(data::Database &db, const QString &oldSsn, const QString &newSsn)
{
    // An unchanged SSN returns before a transaction is even opened.
    if (oldSsn == newSsn)
        return;
    data::Transaction transaction(db);
    // The probe runs before any UPDATE, so a refused SSN leaves every table as it was.
    const QString taken = tableHoldingSsn(db, newSsn);
    if (!taken.isEmpty())
        throw data::DatabaseError(
            data::DatabaseError::Kind::KeyViolation,
            QStringLiteral("The SSN \"%1\" is already used in the table %2.").arg(newSsn, taken), kSsn);
    // Each table gets one UPDATE on the quoted SSN column, with the new SSN bound first and the
    // old one second.
    for (const QString &table : ssnCascadeTables()) {
        const QString column = data::SqlCommand::quoted(kSsn);
        data::SqlCommand::exec(db,
                               QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                                   .arg(data::SqlCommand::tableSql(table), column),
                               {newSsn, oldSsn});
    }
    transaction.commit();
}

} // namespace kodal::employees
