#include "company/LocationRules.h"

#include "employees/rules/DerivedNames.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace kodal::company {

void deriveLocationFields(data::Dataset &row)
{
    const auto text = [&row](QStringView name) { return row.fieldByName(name)->asString(); };
    const QString place = employees::cityStateZip(text(u"City"), text(u"State"), text(u"PostalCode"));
    if (!place.isNull())
        row.fieldByName(u"CityStateZip")->setValue(place);
}

} // namespace kodal::company
