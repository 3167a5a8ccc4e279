#pragma once

#include <QString>

namespace kodal::data {
class Dataset;
}

namespace kodal::core {

// Display formats of a dataset's number columns: "0.00" for floating-point columns, "$0.00" for currency.
void SetFloatFormats(data::Dataset &dataset);

// The data directory of the alias "Kodal" (also while the samples database is open).
QString GetAliasPath();

} // namespace kodal::core
