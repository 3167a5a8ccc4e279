#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/model/ReportTemplate.h"

#include <QStringList>

namespace kodal::data {
class Database;
}

namespace kodal::report {

// The names a view's rows give their fields, as components and groups use them; found without reading a row.
// Throws DataError with the database's message (an SQL view that does not prepare).
QStringList viewFieldNames(data::Database &database, const DataDictionary &dictionary, const DataView &view);

// Runs an SQL view once on the read-only connection, reading its first row, so that a statement that would
// write or does not run is refused as a report run would refuse it. Returns its field names; throws
// DataError.
QStringList checkSqlView(data::Database &database, const DataDictionary &dictionary, const DataView &view);

} // namespace kodal::report
