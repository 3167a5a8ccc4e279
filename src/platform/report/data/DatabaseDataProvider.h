#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/engine/RowSource.h"

#include <QPair>
#include <QVariant>

namespace kodal::data {
class Database;
}

namespace kodal::report {

// A query view as one SELECT with bound values.
struct BuiltQuery
{
    QString sql;
    QList<QPair<QString, QVariant>> bindings; // placeholder with its colon, value
    QStringList fieldNames;                   // the names the components use, in column order
};

// Builds the SELECT of a query view from the dictionary: tables, joins (the dictionary's where the view
// names none), fields, criteria with their values converted to the field's data type, the view's dataset
// filter, sort; for a detail view, the link to its master's values. Names not in the dictionary are refused.
// Throws DataError with a message for the user.
BuiltQuery buildQuery(const DataView &view, const DataDictionary &dictionary, const QVariantMap &masterValues = {});

// Reads the views of a report from a database, on a connection of its own that can only read (an SQL view
// that tries to write fails with the database's message).
class DatabaseDataProvider : public DataProvider
{
public:
    DatabaseDataProvider(data::Database &database, DataDictionary dictionary);
    ~DatabaseDataProvider() override;
    Q_DISABLE_COPY_MOVE(DatabaseDataProvider)

    std::unique_ptr<RowSource> open(const DataView &view, const QVariantMap &masterValues) override;

private:
    data::Database &m_database;
    DataDictionary m_dictionary;
    QString m_connectionName;
};

} // namespace kodal::report
