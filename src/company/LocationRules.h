#pragma once

namespace kodal::data {
class Dataset;
}

namespace kodal::company {

// The fields of a location row that are derived, not typed: CityStateZip from city, state and postal code,
// as an employee's (left as it is while one of the three is empty). The row is being edited or inserted.
void deriveLocationFields(data::Dataset &row);

} // namespace kodal::company
