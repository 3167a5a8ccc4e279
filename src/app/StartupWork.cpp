#include "app/StartupWork.h"

#include "platform/data/ThreadConnection.h"

#include <QMutexLocker>

namespace kodal::app {

StartupWork::StartupWork(const QString &databaseFile, std::optional<StartupCounts> counts, Steps steps,
                         QObject *parent)
    : QObject(parent), m_file(databaseFile), m_steps(steps), m_counts(std::move(counts))
{
}

StartupWork::~StartupWork()
{
    cancel();
}

void StartupWork::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { work(); }));
    m_thread->setObjectName(QStringLiteral("kodal-startup"));
    m_thread->start();
}

bool StartupWork::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void StartupWork::finish()
{
    if (m_thread)
        m_thread->wait();
    deliver();
}

void StartupWork::cancel()
{
    m_cancelled = true;
    if (m_thread)
        m_thread->wait();
    const QMutexLocker lock(&m_mutex);
    m_countsFound.reset();
    m_passFound.reset();
}

// On the worker thread: everything it touches is its own until handed over under the mutex.
void StartupWork::work()
{
    std::optional<data::ThreadConnection> db;
    std::optional<data::DatabaseError> openError;
    try {
        db.emplace(m_file, [this] { return m_cancelled.load(); });
    } catch (const data::DatabaseError &e) {
        openError = e;
    }
    if (m_cancelled)
        return;
    if (m_steps == Steps::PassAndCounts) {
        std::optional<StartupPass> pass = runPass(db ? &*db : nullptr, openError);
        // A wait for another copy's lock given up because the work was cancelled is no failure to tell.
        if (!pass || m_cancelled)
            return;
        {
            const QMutexLocker lock(&m_mutex);
            m_passFound = std::move(pass);
        }
        QMetaObject::invokeMethod(this, &StartupWork::deliver, Qt::QueuedConnection);
    } else if (db) {
        // A count nobody waits for any more stops at once: the window may start the next one meanwhile.
        db->stopReadsWhenCancelled();
    }
    if (!m_counts || m_cancelled)
        return;
    StartupCounts counts = *m_counts;
    counts.error = openError;
    try {
        if (db) {
            counts.filteredEmployees = data::Dataset::count(db->connection(), counts.filtered);
            counts.employees = counts.all == counts.filtered
                                   ? counts.filteredEmployees
                                   : data::Dataset::count(db->connection(), counts.all);
        }
    } catch (const data::DatabaseError &e) {
        counts.error = e;
    }
    // Closed before the counts are handed over: closing lets go of the file's mapping, which the window's
    // thread would otherwise wait for while it takes the counts (and a list of a million rows).
    db.reset();
    if (m_cancelled)
        return;
    {
        const QMutexLocker lock(&m_mutex);
        m_countsFound = std::move(counts);
    }
    QMetaObject::invokeMethod(this, &StartupWork::deliver, Qt::QueuedConnection);
}

std::optional<StartupPass> StartupWork::runPass(data::ThreadConnection *db,
                                                const std::optional<data::DatabaseError> &openError)
{
    StartupPass pass;
    if (!m_counts)
        pass.error = openError; // told once, with the counts when there are any
    try {
        if (db) {
            employees::CalculatedFieldsScope scope;
            scope.cancelled = [this] { return m_cancelled.load(); };
            pass.result = employees::updateCalculatedFields(db->connection(), scope);
        }
    } catch (const data::Abort &) {
        return std::nullopt;
    } catch (const data::DatabaseError &e) {
        pass.error = e;
    }
    return pass;
}

void StartupWork::deliver()
{
    std::optional<StartupCounts> counts;
    std::optional<StartupPass> pass;
    {
        const QMutexLocker lock(&m_mutex);
        counts.swap(m_countsFound);
        pass.swap(m_passFound);
    }
    if (pass)
        Q_EMIT passed(*pass);
    if (counts && !m_countsDropped)
        Q_EMIT counted(*counts);
}

} // namespace kodal::app
