#pragma once

#include "platform/data/FieldType.h"
#include "platform/data/FilterParser.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/engine/RowSource.h"

#include <functional>

#include <QPair>
#include <QVariant>

namespace kodal::data {
class Database;
}

namespace kodal::report {

class RunControl;

// A query view as one SELECT with bound values.
struct BuiltQuery
{
    QString sql;
    QList<QPair<QString, QVariant>> bindings; // placeholder with its colon, value
    QStringList fieldNames;                   // the names the components use, in column order
    QList<data::FieldType> fieldTypes;        // the dictionary's type of each (text where it has none)
};

// Builds the SELECT of a query view from the dictionary: tables, joins (the dictionary's where the view
// names none), fields, criteria with their values converted to the field's data type, the view's dataset
// filter, sort; for a detail view, the link to its master's values. Names not in the dictionary are refused.
// Throws DataError with a message for the user.
//
// A field is named for the components by its alias in the view, else by its own name ("Wages.SSN" when two
// tables give the same name). Without fields the view shows every selectable field of its tables. A search
// field still without a value is left out (a mandatory one is refused); text criteria without case
// sensitivity, and the filter when `filterCaseInsensitive`, ignore the case of letters. A detail view is
// linked when `masterValues` is given: each of its `detailFields` (a name of the view's, "Table.Field", or a
// field of one of its tables) equals the value the map holds for it.
BuiltQuery buildQuery(const DataView &view, const DataDictionary &dictionary,
                      const QVariantMap &masterValues = {});

// An SQL view's statement, with its dataset filter over `columns` (the names its result gives) and a detail
// view's link put around it: SELECT * FROM (statement) WHERE .... The columns take the dictionary's type of
// the fields so named. Throws DataError.
BuiltQuery wrapSqlView(const DataView &view, const QStringList &columns, const DataDictionary &dictionary,
                       const QVariantMap &masterValues = {});

// Reads the views of a report from a database, on a connection of its own that can only read: an SQL view
// whose statement would write, change a setting or read the users' tables is refused with a DataError that
// says it is not allowed in a report.
class DatabaseDataProvider : public DataProvider
{
public:
    DatabaseDataProvider(data::Database &database, DataDictionary dictionary);
    ~DatabaseDataProvider() override;
    Q_DISABLE_COPY_MOVE(DatabaseDataProvider)

    std::unique_ptr<RowSource> open(const DataView &view, const QVariantMap &masterValues) override;

    // Lets `control` stop a statement of the views while it works, between two rows or before the first
    // (the statement then fails; the engine given the same control reports the run cancelled). Null ends it.
    // The control must live until then or until the provider goes.
    void setRunControl(RunControl *control);

    // The fields a dataset filter on the view may name: the names its rows give their columns, with the
    // dictionary's types. Found without reading a row, whatever the view's criteria still lack. Throws
    // DataError (an SQL view that does not prepare, with the database's message).
    QList<data::FilterField> filterFields(const DataView &view);

private:
    data::Database &m_database;
    DataDictionary m_dictionary;
    QString m_connectionName;
    std::function<bool()> m_statementGoesOn; // asked by the connection while a statement works
};

} // namespace kodal::report
