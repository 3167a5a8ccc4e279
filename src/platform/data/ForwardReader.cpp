#include "platform/data/ForwardReader.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace kodal::data {

namespace {

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

DatabaseError sqliteError(sqlite3 *db)
{
    return DatabaseError::classify(QString::number(sqlite3_extended_errcode(db)),
                                   QString::fromUtf8(sqlite3_errmsg(db)));
}

void bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace

ForwardReader::ForwardReader(const QSqlDatabase &connection, const QString &sql)
{
    if (sqlite3 *db = nativeHandle(connection)) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            throw sqliteError(db);
        return;
    }
    m_query = std::make_unique<QSqlQuery>(connection);
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DatabaseError::fromSql(m_query->lastError());
}

ForwardReader::ForwardReader(Database &database, const QString &sql)
    : ForwardReader(database.connection(), sql)
{
}

ForwardReader::~ForwardReader()
{
    sqlite3_finalize(m_statement);
}

void ForwardReader::bind(int position, const QVariant &value)
{
    if (position < 0)
        return;
    if (m_values.size() <= position)
        m_values.resize(position + 1);
    m_values[position] = value;
}

void ForwardReader::run()
{
    m_running = true;
    if (m_query) {
        for (qsizetype i = 0; i < m_values.size(); ++i)
            m_query->bindValue(int(i), m_values.at(i));
        if (!m_query->exec())
            throw DatabaseError::fromSql(m_query->lastError());
        return;
    }
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    for (qsizetype i = 0; i < m_values.size(); ++i)
        bindValue(m_statement, int(i + 1), m_values.at(i));
}

bool ForwardReader::next()
{
    if (!m_running)
        run();
    if (m_query) {
        if (m_query->next())
            return true;
        finish();
        return false;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        finish();
        return false;
    }
    const DatabaseError error = sqliteError(sqlite3_db_handle(m_statement));
    finish();
    throw error;
}

void ForwardReader::finish()
{
    m_running = false;
    if (m_query)
        m_query->finish();
    else
        sqlite3_reset(m_statement);
}

int ForwardReader::columnCount() const
{
    return m_query ? m_query->record().count() : sqlite3_column_count(m_statement);
}

bool ForwardReader::isNull(int column) const
{
    return m_query ? m_query->isNull(column) : sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString ForwardReader::text(int column) const
{
    if (m_query)
        return m_query->value(column).toString();
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!utf8)
        return {};
    const int bytes = sqlite3_column_bytes(m_statement, column);
    // Empty text stays apart from NULL: a value read is bound again as it was stored.
    return bytes == 0 ? QStringLiteral("") : QString::fromUtf8(utf8, bytes);
}

qint64 ForwardReader::integer(int column) const
{
    return m_query ? m_query->value(column).toLongLong() : sqlite3_column_int64(m_statement, column);
}

QVariant ForwardReader::value(int column) const
{
    if (m_query)
        return m_query->value(column);
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    default:
        return {};
    }
}

} // namespace kodal::data
