/*
 * Asks a DatabaseDataProvider for a data view's field names, either from its filter fields or by
 * running its SQL statement once.
 */
#include "platform/report/designer/ViewFields.h"

#include "platform/report/data/DatabaseDataProvider.h"

namespace kodal::report {

QStringList viewFieldNames(data::Database &database, const DataDictionary &dictionary, const DataView &view)
{
    DatabaseDataProvider provider(database, dictionary);
    QStringList names;
    for (const data::FilterField &field : provider.filterFields(view))
        names.append(field.column);
    return names;
}

QStringList checkSqlView(data::Database &database, const DataDictionary &dictionary, const DataView &view)
{
    // The statement alone: its filter and master link are checked where they are edited.
    DataView bare = view;
    bare.filter.clear();
    bare.masterView.clear();
    bare.masterFields.clear();
    bare.detailFields.clear();
    DatabaseDataProvider provider(database, dictionary);
    const auto rows = provider.open(bare, {});
    // Reading the first row makes a statement that prepares but fails when run throw here, rather
    // than later in a report.
    rows->next();
    return rows->fieldNames();
}

} // namespace kodal::report
