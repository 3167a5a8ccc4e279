#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::data {
class Database;
}

namespace kodal::datatools {

// One entry of the Empty Tables list: the text shown, the table it empties and, for the three lookup tables
// of the company, the detail table that goes with it.
struct EmptyChoice
{
    QString item;
    QString table;
    QString detail;

    // "Lookup table - BenefitDetails.db will be emptied also." for a lookup table; empty otherwise.
    QString lookupText() const;
};

// The entries in list order.
const QList<EmptyChoice> &emptyChoices();

// Deletes every row of the tables (names as the catalog or as file names) in one transaction: all of them
// are emptied or, when one fails, none. Every dataset open on the database then reads its rows again, so no
// window goes on showing rows that are gone. Throws DatabaseError with the database's message.
void emptyTables(data::Database &database, const QStringList &tables);

} // namespace kodal::datatools
