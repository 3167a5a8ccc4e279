/*
 * Offers the fixed list of tables that the Empty Tables window can clear, and empties the chosen
 * tables together. emptyTables deletes every row of each named table inside one transaction, which
 * it commits only after the last table. It then reloads every active dataset open on the database,
 * dropping any pending edit first.
 */
#include "datatools/empty/TableEmptier.h"

#include "platform/data/Database.h"
#include "platform/data/Dataset.h"
#include "platform/data/Table.h"

#include <QPointer>

namespace kodal::datatools {

// For the Benefits entry this gives "Lookup table - BenefitDetails.db will be emptied also."; an
// entry with no detail table gives an empty string, and the dialog then hides its label.
QString EmptyChoice::lookupText() const
{
    return detail.isEmpty() ? QString()
                            : QStringLiteral("Lookup table - %1 will be emptied also.").arg(detail);
}

const QList<EmptyChoice> &emptyChoices()
{
    // Built once, on the first call. The dialog looks entries up by combo row, so the order here
    // is the order shown. The text shown and the table emptied can differ, as the contacts entry
    // shows.
    static const QList<EmptyChoice> choices = {
        {"BenefitDetails.db --> links to Employee", "BenefitDetails.db", ""},
        {"Benefits.db - master lookup", "Benefits.db", "BenefitDetails.db"},
        {"CobraPayments.db --> links to Employee", "CobraPayments.db", ""},
        {"Education.db --> links to Employee", "Education.db", ""},
        {"Employee.db - master", "Employee.db", ""},
        {"EmployeeContacts.db --> links to Employee", "Contacts.db", ""},
        {"LeaveDetails.db  --> links to Employee", "LeaveDetails.db", ""},
        {"Licenses.db --> links to Employee", "Licenses.db", ""},
        {"Organization.db --> links to Employee", "Organization.db", ""},
        {"Property.db - master lookup", "Property.db", "PropertyDetails.db"},
        {"PropertyDetails.db --> links to Employee", "PropertyDetails.db", ""},
        {"Reporting.db --> links to Employee", "Reporting.db", ""},
        {"Reviews.db --> links to Employee", "Reviews.db", ""},
        {"Training.db - master lookup", "Training.db", "TrainingDetails.db"},
        {"TrainingDetails.db --> links to Employee", "TrainingDetails.db", ""},
        {"Wages.db --> links to Employee", "Wages.db", ""},
    };
    return choices;
}

void emptyTables(data::Database &database, const QStringList &tables)
{
    {
        data::Transaction tx(database);
        for (const QString &name : tables) {
            data::Table table;
            table.setDatabase(&database);
            table.setTableName(name);
            table.emptyTable(); // joins the transaction above
        }
        // Reached only when every table was emptied without throwing.
        tx.commit();
    }
    // Re-read what is open; a dataset that closes another as it re-reads is skipped once gone.
    QList<QPointer<data::Dataset>> open;
    for (data::Dataset *d : database.openDatasets())
        open.append(d);
    for (const QPointer<data::Dataset> &d : std::as_const(open)) {
        if (!d || !d->isActive())
            continue;
        // A pending edit is cancelled before the re-read, since the rows it was editing may just
        // have been deleted.
        if (d->isEditing())
            d->cancel();
        d->refresh();
    }
}

} // namespace kodal::datatools
