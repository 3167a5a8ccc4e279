#include "platform/report/data/DatabaseDataProvider.h"

#include "platform/data/BusyWait.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorWords.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/RowCursor.h"
#include "platform/data/SqliteTuning.h"
#include "platform/report/data/FieldValues.h"
#include "platform/report/engine/RunControl.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>
#include <vector>

namespace kodal::report {

namespace {

int digits(QStringView text)
{
    int number = 0;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return -1;
        number = number * 10 + (ch.unicode() - u'0');
    }
    return number;
}

// A date as stored, 'YYYY-MM-DD' with anything after it ignored. Read by hand where it has that shape:
// parsing through QDate::fromString costs about as much as the rest of the row.
QDate storedDate(const QString &text)
{
    const QStringView date = QStringView(text).left(10);
    if (date.size() == 10 && date[4] == u'-' && date[7] == u'-') {
        const int year = digits(date.left(4));
        const int month = digits(date.mid(5, 2));
        const int day = digits(date.mid(8, 2));
        if (year > 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(date, Qt::ISODate);
}

// A view's rows read forward, only the current one kept, its values decoded once as it is read.
class CursorRowSource final : public RowSource
{
public:
    CursorRowSource(std::unique_ptr<data::RowCursor> cursor, const BuiltQuery &query)
        : m_cursor(std::move(cursor)), m_names(query.fieldNames)
    {
        for (int i = 0; i < query.fieldTypes.size(); ++i) {
            if (query.fieldTypes.at(i) == data::FieldType::Date)
                m_dates.push_back(i);
        }
        // Its DatabaseError goes to open(), which words a refused statement for the user.
        m_cursor->exec(query.bindings);
    }

    ~CursorRowSource() override { m_cursor->finish(); }

    QStringList fieldNames() const override { return m_names; }

    bool next() override
    {
        m_taken = false;
        try {
            if (!m_cursor->fetch(m_row)) {
                m_row.clear();
                m_cursor->finish();
                return false;
            }
        } catch (const data::DatabaseError &e) {
            throw DataError(e.message());
        }
        // Dates are stored as 'YYYY-MM-DD' text; the engine formats them as dates.
        for (const int column : m_dates) {
            if (size_t(column) < m_row.size()) {
                QVariant &value = m_row[size_t(column)];
                if (value.typeId() == QMetaType::QString)
                    value = storedDate(*static_cast<const QString *>(value.constData()));
            }
        }
        return true;
    }

    QVariant value(int column) const override
    {
        if (m_taken || column < 0 || column >= m_names.size() || size_t(column) >= m_row.size())
            return {};
        return m_row[size_t(column)];
    }

    // The values move over as they are; the vector given back is overwritten by the next row.
    void takeRow(std::vector<QVariant> &row, int columns) override
    {
        if (size_t(columns) != m_row.size())
            return RowSource::takeRow(row, columns);
        std::swap(row, m_row);
        m_taken = true;
    }

private:
    std::unique_ptr<data::RowCursor> m_cursor;
    QStringList m_names;
    std::vector<int> m_dates; // the columns of Date fields
    std::vector<QVariant> m_row;
    bool m_taken = false; // m_row was handed over: it holds an older row's values now
};

// A statement the read-only guard refused is told as what it is, never as a fault of the database.
DataError viewError(const DataView &view, const data::DatabaseError &error)
{
    if (!data::refusedByGuard(error))
        return DataError(error.message());
    return DataError(
        QStringLiteral(
            "The view \"%1\" holds a statement that is not allowed in a report. A report's SQL can "
            "only read data (SELECT); it cannot change data or settings, nor read the program's "
            "users and rights.")
            .arg(view.name) +
        data::errorDetail(error.message()));
}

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
        data::stopWatchingStatements(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void DatabaseDataProvider::setRunControl(RunControl *control)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!control) {
        data::stopWatchingStatements(db);
        m_statementGoesOn = nullptr;
        return;
    }
    m_statementGoesOn = [control] { return control->statementGoesOn(); };
    data::watchStatements(db, m_statementGoesOn);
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
        throw viewError(view, e);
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
        throw viewError(view, e);
    }
    QList<data::FilterField> fields;
    for (int i = 0; i < query.fieldNames.size(); ++i)
        fields.append({query.fieldNames.at(i), query.fieldTypes.at(i)});
    return fields;
}

} // namespace kodal::report
