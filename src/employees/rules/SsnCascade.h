#pragma once

#include <QString>
#include <QStringList>

namespace kodal::data {
class Database;
}

namespace kodal::employees {

// A change of an employee's SSN reaches every row that belongs to the employee by it: the history and
// detail tables, the leave balances, the benefit elections with their COBRA payments and the eligibility
// lists. The Employee row itself is written by the employee query's own update.

// The tables the change reaches, in creation order.
QStringList ssnCascadeTables();

// The first of those tables that already holds rows under `ssn`; empty when none does. Moving an employee's
// rows onto such an SSN would mix them with rows nobody can tell apart any more.
QString tableHoldingSsn(data::Database &db, const QString &ssn);

// Moves the rows of every cascade table from `oldSsn` to `newSsn`, all in one transaction that joins the
// caller's. Refuses (DatabaseError, KeyViolation) a new SSN that a cascade table already holds. On a
// database error the error propagates and nothing of the cascade is kept: its own transaction is rolled
// back, a joined one is the caller's to roll back.
void cascadeSsn(data::Database &db, const QString &oldSsn, const QString &newSsn);

} // namespace kodal::employees
