#include "SqliteConnection.h"

#include <QFile>

#include <sqlite3.h>

namespace kodal::bench {

SqliteConnection::SqliteConnection(const QString &path)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw SqliteError(QStringLiteral("%1: %2").arg(path, message).toStdString());
    }
    sqlite3_busy_timeout(m_db, 5000);
    // Memory-mapped as the engine maps a database on a local disk: the floor is the cheapest way to read.
    exec("PRAGMA journal_mode=WAL; PRAGMA mmap_size=2147483648; SELECT count(*) FROM sqlite_master");
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_db);
}

void SqliteConnection::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sql));
}

void SqliteConnection::fail(const QString &what) const
{
    throw SqliteError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))).toStdString());
}

} // namespace kodal::bench
