/*
 * Looks up a company Property item by the name typed into a property assignment row, and copies
 * the item's identification, description and location onto that row. findPropertyItem runs one
 * case-insensitive query and returns at most one item. completePropertyRow calls it on the data
 * module's tPropertyDetails row. It returns no refusal when the row is complete, or a
 * DetailRefusal that points at FullName.
 */
#include "employees/rules/PropertyRules.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/RowReader.h"
#include "platform/data/Table.h"

namespace kodal::employees {

std::optional<PropertyItem> findPropertyItem(data::Database &db, const QString &fullName)
{
    // An empty name cannot name an item, so no query is run.
    if (fullName.isEmpty())
        return std::nullopt;
    // The name is bound twice. NOCASE finds every case variant. In the ORDER BY, `FullName = ?` is
    // 1 only for the exact spelling, so that row sorts first, and rowid breaks ties. Example: with
    // "LAPTOP 7" and "Laptop 7" stored, typing "Laptop 7" returns the second.
    data::RowReader rows(
        db,
        QStringLiteral("SELECT FullName, PropertyID, PropertyDescription, Location FROM Property "
                       "WHERE FullName = ? COLLATE NOCASE ORDER BY FullName = ? DESC, rowid "
                       "LIMIT 1"),
        {fullName, fullName});
    if (!rows.next())
        return std::nullopt;
    return PropertyItem{rows.value(u"FullName").toString(), rows.value(u"PropertyID").toString(),
                        rows.value(u"PropertyDescription").toString(), rows.value(u"Location").toString()};
}

Refusal completePropertyRow(EmployeeDataModule &module)
{
    data::Table &row = *module.tPropertyDetails;
    data::Field *name = row.fieldByName(u"FullName");
    const QString fullName = name->asString();
    const std::optional<PropertyItem> item = findPropertyItem(*module.Database1, fullName);
    if (item) {
        // The name is rewritten as well, so the row takes the stored item's spelling of case.
        name->setValue(item->fullName);
        row.fieldByName(u"PropertyID")->setValue(item->propertyId);
        row.fieldByName(u"PropertyDescription")->setValue(item->description);
        row.fieldByName(u"Location")->setValue(item->location);
        return std::nullopt;
    }
    // This holds only for an Edit, not an insert, whose FullName still equals the value it was
    // read with and which already holds a PropertyID from when it was assigned.
    const bool sameItemAsStored = row.state() == data::Dataset::State::Edit &&
                                  name->oldValue().toString() == fullName &&
                                  !row.fieldByName(u"PropertyID")->isNull();
    if (sameItemAsStored)
        return std::nullopt;
    // Copying from whatever item the list stands on would give the assignment another item's identity.
    if (fullName.isEmpty())
        return DetailRefusal{QStringLiteral("Please choose the property to assign."),
                             QStringLiteral("FullName")};
    // Both refusals return before any setValue, and this one quotes the typed name so the user
    // sees which spelling failed.
    return DetailRefusal{QStringLiteral("The property \"%1\" is not in the property list; it may have been "
                                        "renamed or deleted.\r\nPlease choose it again from the list.")
                             .arg(fullName),
                         QStringLiteral("FullName")};
}

} // namespace kodal::employees
