#pragma once

#include <functional>

class QWidget;

namespace kodal::data {
class Database;
class Dataset;
} // namespace kodal::data

namespace kodal::company {

// The Apply of a reference-data editor whose row carries its values into other tables: `carry` (deriving
// fields and updating the rows that copy this one) and the post of the row run in one transaction, so
// either all of it is stored or none. A failure is told over `window`: a duplicate key as "This record
// already exists and cannot be applied.", anything else in the database's own words; the row then stays in
// edit with what the user typed and the focus goes to `focus`. True when everything was stored.
bool storeWithCascade(QWidget *window, data::Database &db, data::Dataset &row,
                      const std::function<void()> &carry, QWidget *focus);

} // namespace kodal::company
