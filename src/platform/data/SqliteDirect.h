#pragma once

#include <QVariant>

class QSqlQuery;
struct sqlite3_stmt;

// The SQLite statement under a prepared Qt SQL query, for the engine's bulk paths that run it without the
// driver's per-value work. Internal to the data layer: every caller keeps the driver's way as its fallback
// for another database.
namespace kodal::data::detail {

// The statement of a prepared query on a SQLite connection; null for any other driver.
sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query);

// Binds a value as the driver would (1 for the first parameter), or returns false for a kind it formats
// itself (dates, times and the like), which then go the driver's way. Text and bytes are not copied: the
// value must live until the run is over.
bool bindPlain(sqlite3_stmt *statement, int index, const QVariant &value);

} // namespace kodal::data::detail
