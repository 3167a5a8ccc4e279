/*
 * Implements the applicant rules: the years-of-experience text, the list of detail tables, the
 * search for an SSN across every applicant table, and the move of an applicant's detail rows to a
 * new SSN. moveApplicantDetails calls applicantTableHoldingSsn first and refuses an SSN already in
 * use before it updates any table. Both walk the same detail list, and ApplicantsPerInfo is only
 * searched here, never updated.
 */
#include "applicants/editor/ApplicantRules.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SqlCommand.h"

namespace kodal::applicants {

namespace {
const QString kSsn = QStringLiteral("SSN");
}

QString yearsOfExperience(const QDate &begin, const QDate &end)
{
    // Equal dates pass this test and give "0.00 Years", not an empty string.
    if (!begin.isValid() || !end.isValid() || end < begin)
        return {};
    // A 365-day stretch gives 1.00. A leap year of 366 days gives 1.0027, which also prints as
    // "1.00".
    const double years = double(begin.daysTo(end)) / 365.0;
    return QString::number(years, 'f', 2) + QStringLiteral(" Years");
}

QStringList applicantDetailTables()
{
    return {QStringLiteral("ApplicantsExperience"),  QStringLiteral("ApplicantsEducation"),
            QStringLiteral("ApplicantsJobInterest"), QStringLiteral("ApplicantsReferences"),
            QStringLiteral("ApplicantsNotes"),       QStringLiteral("ApplicantsTraining")};
}

QString applicantTableHoldingSsn(data::Database &db, const QString &ssn)
{
    for (const QString &table : QStringList{QStringLiteral("ApplicantsPerInfo")} + applicantDetailTables()) {
        // The table and column names go through tableSql and quoted, while the SSN is bound as a
        // parameter.
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                .arg(data::SqlCommand::tableSql(table), data::SqlCommand::quoted(kSsn));
        // A null scalar means the SELECT found no row in this table.
        if (!data::SqlCommand::scalar(db, sql, {ssn}).isNull())
            return table;
    }
    return {};
}

void moveApplicantDetails(data::Database &db, const QString &oldSsn, const QString &newSsn)
{
    // The same SSN means nothing to move, and no transaction is opened.
    if (oldSsn == newSsn)
        return;
    data::Transaction transaction(db);
    // Rows already under the new SSN would be mixed with this applicant's, and nobody could part them again.
    const QString taken = applicantTableHoldingSsn(db, newSsn);
    if (!taken.isEmpty())
        throw data::DatabaseError(
            data::DatabaseError::Kind::KeyViolation,
            QStringLiteral("The SSN/NI \"%1\" is already used by another applicant.").arg(newSsn), kSsn);
    const QString column = data::SqlCommand::quoted(kSsn);
    // Only the detail tables are updated here; the applicant row itself is left to the caller.
    for (const QString &table : applicantDetailTables())
        data::SqlCommand::exec(db,
                               QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                                   .arg(data::SqlCommand::tableSql(table), column),
                               {newSsn, oldSsn});
    transaction.commit();
}

} // namespace kodal::applicants
