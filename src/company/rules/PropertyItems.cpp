/*
 * Builds the listed full name of a property item and carries an edited item's values into its
 * PropertyDetails assignments with a single UPDATE inside a transaction.
 */
#include "company/rules/PropertyItems.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

namespace kodal::company {

QString propertyFullName(const QString &propertyId, const QString &description, const QString &location)
{
    // No trimming or empty handling: an item with no location gives "P1 - Desk []".
    return propertyId + QStringLiteral(" - ") + description + QStringLiteral(" [") + location +
           QLatin1Char(']');
}

int carryIntoAssignments(data::Database &db, const QString &oldId, const QString &oldLocation,
                         const PropertyValues &now)
{
    if (oldId.isEmpty())
        return 0;
    // The new description and location are bound as NULL when empty, while the old location is
    // matched through IFNULL, so an empty oldLocation finds rows stored as NULL.
    data::Transaction transaction(db);
    // Empty text is stored as nothing: both spellings of "no location" name the same item.
    const int changed = data::SqlCommand::exec(
        db,
        QStringLiteral("UPDATE PropertyDetails SET PropertyID = ?, PropertyDescription = ?, FullName = ?, "
                       "Location = ? WHERE PropertyID = ? AND IFNULL(Location, '') = ?"),
        {now.propertyId, now.description.isEmpty() ? QVariant() : QVariant(now.description), now.fullName,
         now.location.isEmpty() ? QVariant() : QVariant(now.location), oldId, oldLocation});
    transaction.commit();
    // The count SqlCommand::exec reports for the UPDATE; 0 when no assignment matched.
    return changed;
}

} // namespace kodal::company
