#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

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

// Adds the location "Main Location" (ID "0001") to Locations unless a row names it, joining the caller's
// transaction; true when it did. For a writer that gave employees that location itself. Throws
// DatabaseError.
bool addMainLocation(data::Database &database);

// The calculated fields of employee rows about to be written, derived as the pass derives them, so that a
// writer of many new rows (the import) writes each row once, whole, and the pass finds nothing to change.
class CalculatedFieldsFiller
{
public:
    // `fields`: the fields a row's values stand for, in order (names as the catalog writes them).
    explicit CalculatedFieldsFiller(const QStringList &fields);

    // The calculated fields that are not among the row's fields; fill() gives their values apart.
    QStringList addedFields() const;
    // Sets the calculated fields among `values` (every other field counting as empty, dates as yyyy-MM-dd
    // text) and the values of addedFields() in `added`, in that order. True when it gave the employee the
    // location "Main Location", which then needs its row in Locations (see addMainLocation).
    bool fill(QVariantList &values, QVariantList &added) const;

private:
    QList<int> m_source; // for each column the pass reads, its index among the row's values or -1
    QList<int> m_added;  // the pass's columns given in `added`, in order
};

} // namespace kodal::employees
