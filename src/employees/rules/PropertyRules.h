#pragma once

#include "employees/rules/DetailRows.h"

#include <QString>

#include <optional>

namespace kodal::data {
class Database;
}

namespace kodal::employees {

// One item of the company's Property table, as an assignment copies it.
struct PropertyItem
{
    QString fullName; // "ID - description [location]", what the assignment's entry box shows
    QString propertyId;
    QString description;
    QString location;
};

// The item whose full name is `fullName`, compared without regard to case (an item spelled exactly so
// wins); none when no item has it.
std::optional<PropertyItem> findPropertyItem(data::Database &db, const QString &fullName);

// The lookup step of the Apply of a property assignment (the data module's tPropertyDetails, being edited):
// the row takes the identification, description and location of the item its full name names.
// - An assignment (a new row, or a row whose item was changed) needs an item of the list: an empty or
//   unknown name (an item renamed or deleted since the list was shown) is refused with a note naming it,
//   column FullName, and nothing of the row changes.
// - A row edited without changing its item (its return being entered) whose item has since been renamed
//   or deleted keeps what it copied when it was assigned, so the return can still be recorded.
// Does not post the row.
Refusal completePropertyRow(EmployeeDataModule &module);

} // namespace kodal::employees
