#pragma once

#include <QSqlDatabase>

namespace kodal::data {

// Memory-maps the database file of a SQLite connection, which spares a copy of every page read (about a
// quarter of a walk through the employees). Only where that is safe: a file on a local disk. On a network
// share another machine's write could leave a mapping stale, and a failed read would kill the program
// instead of failing the statement. Does nothing for other drivers; calling it again costs little.
void enableMemoryMapping(const QSqlDatabase &db);

} // namespace kodal::data
