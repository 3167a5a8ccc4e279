#pragma once

#include <QDateTime>

class QSqlDatabase;

namespace kodal::reports {

// Writes the folder "Kodal Reports" with every ready report into the explorer's tables of `db`, inside the
// caller's transaction. Throws data::DatabaseError.
void writeSampleReports(QSqlDatabase &db, const QDateTime &modified);

// True when the explorer's tables of `db` hold no folder and no report: a store nobody has used yet.
bool reportStoreIsEmpty(QSqlDatabase &db);

} // namespace kodal::reports
