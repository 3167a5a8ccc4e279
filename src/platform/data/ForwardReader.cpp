/*
 * Runs a forward-only SELECT and reads its rows either straight from the SQLite statement under
 * the QSqlQuery or, when there is no such statement or a value cannot be bound plainly, through Qt
 * SQL. run() picks the path: a non-null m_statement sends next() and every reader method to
 * SQLite, and null sends them to m_query. rerun() resets whichever path is active, clears
 * m_statement and calls run() again, so each run chooses afresh. On the Qt path, bytes() keeps
 * per-column copies in m_text, which next() empties for each row. The destructor resets or
 * finishes the active path, so no read stays open.
 */
#include "platform/data/ForwardReader.h"

#include "platform/data/Database.h"
#include "platform/data/SqliteDirect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace kodal::data {

ForwardReader::ForwardReader(Database &database, const QString &sql, const QVariantList &values)
    : ForwardReader(database.connection(), sql, values)
{
}

ForwardReader::ForwardReader(const QSqlDatabase &connection, const QString &sql, const QVariantList &values)
    : m_query(std::make_unique<QSqlQuery>(connection)), m_values(values)
{
    // Forward-only, so Qt SQL does not keep the rows it has already passed.
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DatabaseError::fromSql(m_query->lastError());
    // Null when the connection is not SQLite; it is kept so that each rerun can try the direct
    // path again.
    m_prepared = detail::sqliteStatementOf(*m_query);
    run();
}

void ForwardReader::rerun(const QVariantList &values)
{
    if (m_statement)
        sqlite3_reset(m_statement);
    else
        m_query->finish();
    // Cleared so that run() decides the path again; it stays null if the new values must go
    // through the driver.
    m_statement = nullptr;
    m_values = values;
    run();
}

void ForwardReader::run()
{
    sqlite3_stmt *statement = m_prepared;
    // The value count must match the statement's parameter count exactly; otherwise the values go
    // the driver's way.
    bool direct = statement && sqlite3_bind_parameter_count(statement) == m_values.size();
    // Stops at the first value that bindPlain refuses, which leaves direct false.
    for (qsizetype i = 0; direct && i < m_values.size(); ++i)
        direct = detail::bindPlain(statement, int(i + 1), m_values.at(i));
    if (direct) {
        m_statement = statement;
        m_columns = sqlite3_column_count(statement);
        return;
    }
    // Another database, or a value only the driver knows how to bind.
    if (statement)
        sqlite3_clear_bindings(statement);
    for (qsizetype i = 0; i < m_values.size(); ++i)
        m_query->bindValue(int(i), m_values.at(i));
    if (!m_query->exec())
        throw DatabaseError::fromSql(m_query->lastError());
    m_columns = m_query->record().count();
    // One slot per column, so bytes() can index the cache by column.
    m_text.resize(m_columns);
}

ForwardReader::~ForwardReader()
{
    if (m_statement)
        sqlite3_reset(m_statement);
    else
        m_query->finish();
}

bool ForwardReader::next()
{
    if (!m_statement) {
        // A default QByteArray is null, which marks the column as not yet read for this row.
        for (QByteArray &text : m_text)
            text = QByteArray();
        if (m_query->next())
            return true;
        // Qt's next() also returns false on failure; a valid lastError is what tells an error
        // apart from the end of the rows.
        if (m_query->lastError().isValid())
            throw DatabaseError::fromSql(m_query->lastError());
        return false;
    }
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // The message is taken before the reset, and the reset leaves the statement ready for a rerun
    // or for the destructor.
    const QString text = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    sqlite3_reset(m_statement);
    throw DatabaseError::classify(QString::number(result), text);
}

ForwardReader::Kind ForwardReader::kind(int column) const
{
    if (m_statement) {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return Kind::Integer;
        case SQLITE_FLOAT:
            return Kind::Real;
        case SQLITE_TEXT:
            return Kind::Text;
        case SQLITE_BLOB:
            return Kind::Blob;
        default:
            return Kind::Null;
        }
    }
    const QVariant v = m_query->value(column);
    if (v.isNull())
        return Kind::Null;
    // Any other type, QString included, is reported as Text.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QByteArray:
        return Kind::Blob;
    default:
        return Kind::Text;
    }
}

qint64 ForwardReader::integer(int column) const
{
    return m_statement ? sqlite3_column_int64(m_statement, column) : m_query->value(column).toLongLong();
}

double ForwardReader::real(int column) const
{
    return m_statement ? sqlite3_column_double(m_statement, column) : m_query->value(column).toDouble();
}

QByteArrayView ForwardReader::bytes(int column) const
{
    if (m_statement) {
        // Text first, then its length: asking in this order gives the UTF-8 form without a conversion.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
    }
    // Cached so that the returned view points at bytes that live until next() clears them.
    QByteArray &text = m_text[column];
    if (text.isNull()) {
        const QVariant v = m_query->value(column);
        // Binary values pass unchanged; anything else goes through its string form, so an integer
        // 42 becomes the two bytes "42".
        text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    }
    return text;
}

QVariant ForwardReader::value(int column) const
{
    if (!m_statement)
        return m_query->value(column);
    switch (kind(column)) {
    case Kind::Integer:
        return integer(column);
    case Kind::Real:
        return real(column);
    case Kind::Text: {
        // Empty text stays apart from NULL: a value read is bound again as it was stored.
        const QString text = QString::fromUtf8(bytes(column));
        // An empty view gives a null QString, which would read back as NULL; "" keeps it an empty
        // text.
        return text.isNull() ? QStringLiteral("") : text;
    }
    case Kind::Blob:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    case Kind::Null:
        break;
    }
    return {};
}

} // namespace kodal::data
