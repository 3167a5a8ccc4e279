#pragma once

#include <QString>

namespace kodal::data {
class Database;
}

namespace kodal::company {

// What an item of the company's Property table gives each of its assignments (PropertyDetails rows).
struct PropertyValues
{
    QString propertyId;
    QString description;
    QString location;
    QString fullName;
};

// The item's name as the employee editor lists it: "ID - description [location]", "[]" without a location.
QString propertyFullName(const QString &propertyId, const QString &description, const QString &location);

// Carries an item's values into every assignment of it. Assignments belong to an item by its key, the ID
// and the location (an empty location matching one stored as nothing), as the item had them when its edit
// began; an empty old ID names no item and changes nothing. Returns the rows changed. Throws
// data::DatabaseError; it joins the caller's transaction, so the caller writes the item in the same one.
int carryIntoAssignments(data::Database &db, const QString &oldId, const QString &oldLocation,
                         const PropertyValues &now);

} // namespace kodal::company
