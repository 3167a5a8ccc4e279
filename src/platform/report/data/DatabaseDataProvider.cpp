#include "platform/report/data/DatabaseDataProvider.h"

// Stand-in bodies; the data work fills them in.
namespace kodal::report {

BuiltQuery buildQuery(const DataView &, const DataDictionary &, const QVariantMap &)
{
    throw DataError(QStringLiteral("Report data cannot be read yet."));
}

DatabaseDataProvider::DatabaseDataProvider(data::Database &database, DataDictionary dictionary)
    : m_database(database), m_dictionary(std::move(dictionary))
{
}

DatabaseDataProvider::~DatabaseDataProvider() = default;

std::unique_ptr<RowSource> DatabaseDataProvider::open(const DataView &, const QVariantMap &)
{
    throw DataError(QStringLiteral("Report data cannot be read yet."));
}

} // namespace kodal::report
