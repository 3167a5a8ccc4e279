#pragma once

#include <QString>

namespace kodal::data {

class Dataset;
class DatabaseError;

// Words for a user about an error the database raised while a row of `row` was being saved: what happened,
// naming the record and the field ("An employee with SSN 123-45-6789 already exists.", "The employee's
// Last Name must be filled in."), then the database's own text as a detail line. `record` is what one row
// of the table is called ("employee"). An error that names no column of the row says that the record could
// not be saved, over the database's words.
QString describeSaveError(const DatabaseError &error, const Dataset &row, const QString &record);

// The detail line that carries the database's own text under the program's words.
QString errorDetail(const QString &databaseText);

} // namespace kodal::data
