#include "platform/report/data/DatabaseDataProvider.h"

#include "platform/data/BusyWait.h"
#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/RowCursor.h"
#include "platform/data/SqliteTuning.h"
#include "platform/report/data/FieldValues.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>

namespace kodal::report {

namespace {

// A view's rows read forward, only the current one kept (as one encoded row).
class CursorRowSource final : public RowSource
{
public:
    CursorRowSource(std::unique_ptr<data::RowCursor> cursor, const BuiltQuery &query)
        : m_cursor(std::move(cursor)), m_names(query.fieldNames),
          m_columns(int(m_cursor->columnNames().size()))
    {
        for (const data::FieldType type : query.fieldTypes)
            m_dates.append(type == data::FieldType::Date);
        try {
            m_cursor->exec(query.bindings);
        } catch (const data::DatabaseError &e) {
            throw DataError(e.message());
        }
    }

    ~CursorRowSource() override { m_cursor->finish(); }

    QStringList fieldNames() const override { return m_names; }

    bool next() override
    {
        try {
            data::RowStore::Encoder row(m_columns);
            if (!m_cursor->fetch(row)) {
                m_row.clear();
                m_cursor->finish();
                return false;
            }
            m_row = row.finish();
            return true;
        } catch (const data::DatabaseError &e) {
            throw DataError(e.message());
        }
    }

    QVariant value(int column) const override
    {
        if (m_row.isEmpty() || column < 0 || column >= m_names.size())
            return {};
        const QVariant value = data::RowStore::decode(m_row, column);
        // Dates are stored as 'YYYY-MM-DD' text; the engine formats them as dates.
        if (column < m_dates.size() && m_dates.at(column) && value.metaType().id() == QMetaType::QString)
            return QDate::fromString(value.toString().left(10), Qt::ISODate);
        return value;
    }

private:
    std::unique_ptr<data::RowCursor> m_cursor;
    QStringList m_names;
    int m_columns;
    QList<bool> m_dates;
    QByteArray m_row;
};

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kodal-report-data-%1").arg(++counter);
}

} // namespace

DatabaseDataProvider::DatabaseDataProvider(data::Database &database, DataDictionary dictionary)
    : m_database(database), m_dictionary(std::move(dictionary)), m_connectionName(nextConnectionName())
{
    // A connection of its own that can only read: opened read-only, and told so again, so that nothing a
    // user types into an SQL view can change the data.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_database.filePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    try {
        if (!db.open())
            throw DataError(db.lastError().text());
        data::BusyWait::install(db);
        data::restrictUsersSql(db);
        data::PreparedStatement(db, QStringLiteral("PRAGMA query_only = 1")).exec();
    } catch (const data::DatabaseError &e) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DataError(e.message());
    } catch (...) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

DatabaseDataProvider::~DatabaseDataProvider()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<RowSource> DatabaseDataProvider::open(const DataView &view, const QVariantMap &masterValues)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    try {
        // An SQL view may have switched the guard off ("PRAGMA query_only = 0"); each view starts with it on.
        data::PreparedStatement(db, QStringLiteral("PRAGMA query_only = 1")).exec();
        if (view.kind == DataViewKind::Query) {
            const BuiltQuery query = buildQuery(view, m_dictionary, masterValues);
            return std::make_unique<CursorRowSource>(data::RowCursor::prepare(db, query.sql), query);
        }
        const QString statement = statementText(view.sql);
        if (statement.isEmpty())
            throw DataError(QStringLiteral("The view \"%1\" has no SQL statement.").arg(view.name));
        auto cursor = data::RowCursor::prepare(db, statement);
        const BuiltQuery query = wrapSqlView(view, cursor->columnNames(), m_dictionary, masterValues);
        if (query.sql != statement)
            cursor = data::RowCursor::prepare(db, query.sql);
        return std::make_unique<CursorRowSource>(std::move(cursor), query);
    } catch (const data::DatabaseError &e) {
        throw DataError(e.message());
    }
}

QList<data::FilterField> DatabaseDataProvider::filterFields(const DataView &view)
{
    // Criteria, filter and link do not change the columns; without them nothing is asked of values.
    DataView bare = view;
    bare.criteria.clear();
    bare.filter.clear();
    bare.detailFields.clear();
    BuiltQuery query;
    try {
        if (view.kind == DataViewKind::Query) {
            query = buildQuery(bare, m_dictionary);
        } else {
            const auto cursor = data::RowCursor::prepare(QSqlDatabase::database(m_connectionName, false),
                                                         statementText(view.sql));
            query = wrapSqlView(bare, cursor->columnNames(), m_dictionary);
        }
    } catch (const data::DatabaseError &e) {
        throw DataError(e.message());
    }
    QList<data::FilterField> fields;
    for (int i = 0; i < query.fieldNames.size(); ++i)
        fields.append({query.fieldNames.at(i), query.fieldTypes.at(i)});
    return fields;
}

} // namespace kodal::report
