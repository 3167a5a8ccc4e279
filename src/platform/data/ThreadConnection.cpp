#include "platform/data/ThreadConnection.h"

#include "platform/data/BusyWait.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SqliteTuning.h"

#include <QSqlError>

#include <atomic>

namespace kodal::data {

namespace {

QString nextName()
{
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
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw error;
    }
    BusyWait::install(m_db, m_cancelled);
    enableMemoryMapping(m_db);
}

ThreadConnection::~ThreadConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace kodal::data
