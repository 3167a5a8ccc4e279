/*
 * Prepares a statement once and runs it many times, binding values by position. bind() stores the
 * values in m_values, where they stay between runs. Each run first tries stepDirect() on the
 * SQLite statement under the query and falls back to the driver's exec. m_ranDirect records which
 * path ran last, so lastInsertId() and rowsAffected() read from the right source.
 */
#include "platform/data/PreparedStatement.h"

#include "platform/data/Database.h"
#include "platform/data/SqliteDirect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

namespace kodal::data {

PreparedStatement::PreparedStatement(const QSqlDatabase &connection, const QString &sql,
                                     const QString &context)
    : m_query(std::make_unique<QSqlQuery>(connection)), m_context(context)
{
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DatabaseError::fromSql(m_query->lastError(), m_context);
    m_statement = detail::sqliteStatementOf(*m_query);
}

PreparedStatement::PreparedStatement(Database &database, const QString &sql, const QString &context)
    : PreparedStatement(database.connection(), sql, context)
{
}

PreparedStatement::~PreparedStatement() = default;

void PreparedStatement::bind(int position, const QVariant &value)
{
    // A negative position is ignored.
    if (position < 0)
        return;
    // Grows the list with default QVariants; bind(2, x) on an empty list gives three values, the
    // first two unset.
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
    // Returns the statement to its start, whatever state the previous run left it in.
    sqlite3_reset(m_statement);
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (!detail::bindPlain(m_statement, int(i + 1), m_values.at(i)))
            return false;
    }
    sqlite3 *connection = sqlite3_db_handle(m_statement);
    const int result = sqlite3_step(m_statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        // The message is read before the reset, so it describes this step's failure.
        const QString text = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(connection)));
        sqlite3_reset(m_statement);
        throw DatabaseError::classify(QString::number(result),
                                      text.isEmpty() ? QStringLiteral("Unable to fetch row") : text,
                                      m_context);
    }
    gotRow = result == SQLITE_ROW;
    // Read from the connection right after the step; sqlite3_changes counts the rows of the most
    // recent INSERT, UPDATE or DELETE.
    m_lastInsertId = sqlite3_last_insert_rowid(connection);
    m_rowsAffected = sqlite3_changes(connection);
    // Let go of the result at once, so no read stays open.
    sqlite3_reset(m_statement);
    m_ranDirect = true;
    return true;
}

void PreparedStatement::execQuery()
{
    // Every stored value is bound again on each run, including values that have not changed.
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
    // Finishing releases the result, so no read stays open after a lookup.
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
