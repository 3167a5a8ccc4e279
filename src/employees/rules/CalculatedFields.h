#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QSqlDatabase;

namespace kodal::data {
class Database;
}

namespace kodal::employees {

// What one calculated-fields pass changed.
struct CalculatedFieldsResult
{
    int employees = 0; // Employee rows written
    int wages = 0;     // Wages rows whose pay type was normalised
    bool locationAdded = false;
};

// Which employees a pass covers, and how a caller stops it.
struct CalculatedFieldsScope
{
    // Only the employees of these SSNs and their wage rows; every employee when unset (and `rowIds` is).
    // An SSN no employee has is passed over.
    std::optional<QStringList> ssns;
    // Only the employees whose rows lie in this range of row ids, both ends included, and their wage rows:
    // those an import wrote, read with one statement on the table's own order.
    std::optional<std::pair<qint64, qint64>> rowIds;
    // Asked between rows while the pass reads and writes; true stops it with data::Abort and nothing written.
    std::function<bool()> cancelled;
};

// The calculated-fields pass: the pay type normalised ("Salaried" when it holds an upper-case S, otherwise
// "Hourly"), the hire and birth months from their dates (kept when a date is empty), the two derived names
// (a missing part counts as empty text), CityStateZip when city, state and postal code are all there, "Main
// Location" for an empty location and the first name for an empty nickname; the pay types of the wage
// history normalised the same way; and the location "Main Location" (ID "0001") in Locations when that
// table is empty or the pass gave an employee that location and no row names it.
//
// Only rows whose values change are written, so a pass over a database in order writes nothing. The rows
// are first looked through without holding the write lock, so such a pass keeps no other copy of the
// program on the same data directory waiting. When something is to be written, it is written in one
// transaction (joining the caller's) that reads and writes one row at a time from the first employee to
// change on: what is written is derived from what each row holds under the write lock, and the memory used
// does not follow the number of rows. Throws DatabaseError with nothing written, data::Abort when cancelled.
CalculatedFieldsResult updateCalculatedFields(data::Database &database,
                                              const CalculatedFieldsScope &scope = {});
// The same on a connection that is no Database component: a worker thread's own connection.
CalculatedFieldsResult updateCalculatedFields(QSqlDatabase &connection,
                                              const CalculatedFieldsScope &scope = {});

} // namespace kodal::employees
