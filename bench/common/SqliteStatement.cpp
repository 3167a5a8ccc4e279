/*
 * Wraps one prepared SQLite statement: it is prepared at construction, finalized at destruction,
 * and every checked failure goes through the connection's fail, which throws. The statement keeps
 * a reference to its connection, so the connection must outlive it. A run binds the parameters,
 * steps until step returns false, then resets before the next bindings.
 */
#include "SqliteStatement.h"

#include "SqliteConnection.h"

#include <sqlite3.h>

namespace kodal::bench {

SqliteStatement::SqliteStatement(const SqliteConnection &connection, const QString &sql)
    : m_connection(connection)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr) !=
        SQLITE_OK)
        connection.fail(sql);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bindText(int parameter, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since the local UTF-8 buffer dies when the
    // function returns.
    if (sqlite3_bind_text(m_stmt, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        m_connection.fail(QStringLiteral("bind"));
}

void SqliteStatement::bindValue(int parameter, const sqlite3_value *value)
{
    if (sqlite3_bind_value(m_stmt, parameter, value) != SQLITE_OK)
        m_connection.fail(QStringLiteral("bind"));
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Any code other than a row or done, such as a busy or constraint error, throws with the
    // statement's own SQL as the prefix.
    if (rc != SQLITE_DONE)
        m_connection.fail(QString::fromUtf8(sqlite3_sql(m_stmt)));
    return false;
}

void SqliteStatement::bindUtf8(int parameter, QByteArrayView text)
{
    // SQLITE_STATIC binds the caller's bytes without a copy, hence the rule that they stay in
    // place until the statement has run.
    if (sqlite3_bind_text(m_stmt, parameter, text.data(), int(text.size()), SQLITE_STATIC) != SQLITE_OK)
        m_connection.fail(QStringLiteral("bind"));
}

void SqliteStatement::bindDouble(int parameter, double value)
{
    sqlite3_bind_double(m_stmt, parameter, value);
}

void SqliteStatement::bindInteger(int parameter, qint64 value)
{
    sqlite3_bind_int64(m_stmt, parameter, value);
}

void SqliteStatement::reset()
{
    // Reset rewinds the statement and clearing sets every parameter back to NULL, so no binding
    // carries over into the next run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

int SqliteStatement::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        // A case-insensitive linear scan over the result's column names; the first match wins.
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qint64 SqliteStatement::columnInteger(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

int SqliteStatement::readRow() const
{
    int values = 0;
    const int columns = columnCount();
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_NULL:
            // NULL values are skipped without being counted; for example, a row (1, NULL, 'a')
            // returns 2.
            continue;
        case SQLITE_INTEGER:
            static_cast<void>(sqlite3_column_int64(m_stmt, i));
            break;
        case SQLITE_FLOAT:
            static_cast<void>(sqlite3_column_double(m_stmt, i));
            break;
        case SQLITE_TEXT:
            static_cast<void>(sqlite3_column_text(m_stmt, i));
            static_cast<void>(sqlite3_column_bytes(m_stmt, i));
            break;
        default:
            static_cast<void>(sqlite3_column_blob(m_stmt, i));
            static_cast<void>(sqlite3_column_bytes(m_stmt, i));
            break;
        }
        ++values;
    }
    return values;
}

} // namespace kodal::bench
