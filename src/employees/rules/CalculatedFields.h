#pragma once

namespace kodal::data {
class Database;
}

namespace kodal::employees {

// What one calculated-fields pass changed.
struct CalculatedFieldsResult
{
    int employees = 0; // Employee rows written
    int wages = 0;     // Wages rows whose pay type was normalised
    bool locationAdded = false;
};

// The calculated-fields pass over every employee: the pay type normalised ("Salaried" when it holds an
// upper-case S, otherwise "Hourly"), the hire and birth months from their dates (kept when a date is empty),
// the two derived names (a missing part counts as empty text), CityStateZip when city, state and postal
// code are all there, "Main Location" for an empty location and the first name for an empty nickname; the
// pay types of the wage history normalised the same way; and the location "Main Location" (ID "0001") in
// Locations when that table is empty or the pass gave an employee that location and no row names it.
// Only rows whose values change are written, so a pass over a database in order writes nothing. Runs in
// one transaction (joining the caller's) with bound values; throws DatabaseError with nothing written.
CalculatedFieldsResult updateCalculatedFields(data::Database &database);

} // namespace kodal::employees
