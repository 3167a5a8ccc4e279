/*
 * Two helpers for a location row: one fills CityStateZip from the address fields, the other asks
 * the database whether another location already uses the row's LocationID.
 */
#include "company/LocationRules.h"

#include "employees/rules/DerivedNames.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"

namespace kodal::company {

void deriveLocationFields(data::Dataset &row)
{
    const auto text = [&row](QStringView name) { return row.fieldByName(name)->asString(); };
    const QString place = employees::cityStateZip(text(u"City"), text(u"State"), text(u"PostalCode"));
    // A null result from the name builder leaves the stored CityStateZip untouched.
    if (!place.isNull())
        row.fieldByName(u"CityStateZip")->setValue(place);
}

bool isLocationIdTaken(data::Database &db, const data::Dataset &row)
{
    const data::Field &field = *row.fieldByName(u"LocationID");
    const QString id = field.asString();
    if (id.isEmpty())
        return false;
    // Editing a row of ID "L1" without changing it needs no query. Inserting "L1" while one row
    // holds it counts 1, so the ID is taken.
    if (row.state() == data::Dataset::State::Edit && field.value() == field.oldValue())
        return false;
    return data::SqlCommand::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationID = ?"),
                                    {id})
               .toInt() > 0;
}

} // namespace kodal::company
