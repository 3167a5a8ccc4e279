#pragma once

class QSqlDatabase;

namespace kodal::schema {

// The data dictionary users design reports from (rbTable, rbField, rbJoin): the tables they report on with
// readable names, every field typed from the catalog, and the joins on SSN to Employee. Written into every
// new database, the user's and the samples'. Throws data::DatabaseError.
void writeReportDictionary(QSqlDatabase &db);

} // namespace kodal::schema
