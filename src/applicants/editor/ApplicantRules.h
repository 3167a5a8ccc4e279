#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kodal::data {
class Database;
}

namespace kodal::applicants {

// The years an applicant worked for a previous employer, as stored in YearsExperience: the days from the
// begin to the end date over 365, with two decimals, then " Years" (803 days: "2.20 Years"). Empty when
// either date is missing or the end lies before the begin: no years are stored for such a row.
QString yearsOfExperience(const QDate &begin, const QDate &end);

// The applicant tables that carry an applicant's rows by SSN besides ApplicantsPerInfo, in the data
// module's order.
QStringList applicantDetailTables();

// The first applicant table (ApplicantsPerInfo or a detail table) that already holds rows under `ssn`;
// empty when none does.
QString applicantTableHoldingSsn(data::Database &db, const QString &ssn);

// Moves every detail row of the applicant from `oldSsn` to `newSsn`, in one transaction that joins the
// caller's; the caller stores the applicant row under the new SSN after it, in that transaction. Refuses
// (DatabaseError, KeyViolation, naming the SSN) a new SSN that another applicant or an applicant table
// already uses; on any error nothing of the move is kept by its own transaction, and a joined one is the
// caller's to roll back.
void moveApplicantDetails(data::Database &db, const QString &oldSsn, const QString &newSsn);

} // namespace kodal::applicants
