#include "platform/data/PreparedStatement.h"

#include "platform/data/Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

namespace kodal::data {

namespace {

sqlite3_stmt *statementOf(const QSqlQuery &query)
{
    if (!query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite || !query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// Binds a value as the driver would, or returns false for a kind it formats itself (dates, times and the
// like), which then go the driver's way.
bool bindPlain(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    case QMetaType::QString: {
        const auto *text = static_cast<const QString *>(value.constData());
        if (text->isNull())
            return sqlite3_bind_null(statement, index) == SQLITE_OK;
        // The value lives in the statement's own list until the run is over.
        return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * sizeof(QChar)),
                                   SQLITE_STATIC) == SQLITE_OK;
    }
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        if (bytes->isNull())
            return sqlite3_bind_null(statement, index) == SQLITE_OK;
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
        return sqlite3_bind_int(statement, index, value.toInt()) == SQLITE_OK;
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    default:
        return false;
    }
}

} // namespace

PreparedStatement::PreparedStatement(const QSqlDatabase &connection, const QString &sql,
                                     const QString &context)
    : m_query(std::make_unique<QSqlQuery>(connection)), m_context(context)
{
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DatabaseError::fromSql(m_query->lastError(), m_context);
    m_statement = statementOf(*m_query);
}

PreparedStatement::PreparedStatement(Database &database, const QString &sql, const QString &context)
    : PreparedStatement(database.connection(), sql, context)
{
}

PreparedStatement::~PreparedStatement() = default;

void PreparedStatement::bind(int position, const QVariant &value)
{
    if (position < 0)
        return;
    if (m_values.size() <= position)
        m_values.resize(position + 1);
    m_values[position] = value;
}

// Runs the statement without the driver; false when the values must go the driver's way (a kind it formats,
// or a count that does not match, whose error the driver reports). Throws as the driver's run would.
bool PreparedStatement::stepDirect(bool &gotRow)
{
    if (!m_statement || m_values.size() != sqlite3_bind_parameter_count(m_statement))
        return false;
    sqlite3_reset(m_statement);
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (!bindPlain(m_statement, int(i + 1), m_values.at(i)))
            return false;
    }
    sqlite3 *connection = sqlite3_db_handle(m_statement);
    const int result = sqlite3_step(m_statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        const QString text = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(connection)));
        sqlite3_reset(m_statement);
        throw DatabaseError::classify(QString::number(result),
                                      text.isEmpty() ? QStringLiteral("Unable to fetch row") : text,
                                      m_context);
    }
    gotRow = result == SQLITE_ROW;
    m_lastInsertId = sqlite3_last_insert_rowid(connection);
    m_rowsAffected = sqlite3_changes(connection);
    // Let go of the result at once, so no read stays open.
    sqlite3_reset(m_statement);
    m_ranDirect = true;
    return true;
}

void PreparedStatement::execQuery()
{
    for (qsizetype i = 0; i < m_values.size(); ++i)
        m_query->bindValue(int(i), m_values.at(i));
    m_ranDirect = false;
    if (!m_query->exec())
        throw DatabaseError::fromSql(m_query->lastError(), m_context);
}

void PreparedStatement::exec()
{
    bool gotRow = false;
    if (!stepDirect(gotRow))
        execQuery();
}

bool PreparedStatement::execFindsRow()
{
    bool gotRow = false;
    if (stepDirect(gotRow))
        return gotRow;
    execQuery();
    const bool found = m_query->next();
    m_query->finish();
    return found;
}

qint64 PreparedStatement::lastInsertId() const
{
    return m_ranDirect ? m_lastInsertId : m_query->lastInsertId().toLongLong();
}

int PreparedStatement::rowsAffected() const
{
    return m_ranDirect ? m_rowsAffected : m_query->numRowsAffected();
}

} // namespace kodal::data
