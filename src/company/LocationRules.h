#pragma once

namespace kodal::data {
class Database;
class Dataset;
} // namespace kodal::data

namespace kodal::company {

// The fields of a location row that are derived, not typed: CityStateZip from city, state and postal code,
// as an employee's (left as it is while one of the three is empty). The row is being edited or inserted.
void deriveLocationFields(data::Dataset &row);

// Whether another location already has the location ID that `row` (a new row, or one being edited) holds:
// each location is known by a unique ID as well as by its unique name. An empty ID, and an ID the edit left
// as it was, are never taken, so a database that already holds two locations of one ID keeps working.
// Tested by a statement, not by a unique index, which such a database could not be given.
bool isLocationIdTaken(data::Database &db, const data::Dataset &row);

} // namespace kodal::company
