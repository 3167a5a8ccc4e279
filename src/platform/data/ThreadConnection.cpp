/*
 * Opens a separately named SQLite connection for each instance and installs the busy wait that
 * consults the cancel callback. On request, it adds a progress handler that interrupts a running
 * statement once the callback answers true. The destructor closes and removes the named
 * connection.
 */
#include "platform/data/ThreadConnection.h"

#include "platform/data/BusyWait.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SqliteTuning.h"

#include <QSqlError>

#include <sqlite3.h>

#include <atomic>

namespace kodal::data {

namespace {

// Asked every this many steps of the database's machine: a few thousand a millisecond.
constexpr int kStepsBetweenLooks = 10000;

int stopWhenCancelled(void *cancelled)
{
    // A non-zero return from a SQLite progress handler interrupts the running statement.
    return (*static_cast<const std::function<bool()> *>(cancelled))() ? 1 : 0;
}

QString nextName()
{
    // Atomic, so connections created on different threads at once still get distinct names.
    static std::atomic<int> counter{0};
    return QStringLiteral("kodal-thread-%1").arg(++counter);
}

} // namespace

ThreadConnection::ThreadConnection(const QString &file, std::function<bool()> cancelled)
    : m_name(nextName()), m_cancelled(std::move(cancelled))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file);
    if (!m_db.open()) {
        const DatabaseError error = DatabaseError::fromSql(
            m_db.lastError(), QStringLiteral("The database \"%1\" cannot be opened.").arg(file));
        // The handle is dropped before removeDatabase, which warns while the connection is still
        // referenced.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw error;
    }
    BusyWait::install(m_db, m_cancelled);
    enableMemoryMapping(m_db);
}

void ThreadConnection::stopReadsWhenCancelled()
{
    if (sqlite3 *handle = sqliteHandle(m_db))
        sqlite3_progress_handler(handle, kStepsBetweenLooks, &stopWhenCancelled, &m_cancelled);
}

ThreadConnection::~ThreadConnection()
{
    m_db.close();
    // Same order as on a failed open: release the handle, then remove the name.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace kodal::data
