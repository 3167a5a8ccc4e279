#include "platform/data/BusyWait.h"

#include "platform/data/SqliteTuning.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <sqlite3.h>

#include <memory>

namespace kodal::data {

namespace {

QMutex hookMutex;
std::shared_ptr<const BusyWait::Hook> installedHook;

std::shared_ptr<const BusyWait::Hook> currentHook()
{
    QMutexLocker lock(&hookMutex);
    return installedHook;
}

// SQLite counts the calls of one wait from 0; the time is kept per thread, where the wait happens.
thread_local QElapsedTimer waitClock;

// Short sleeps first, so a lock held for a moment costs a moment; then a steady pace that keeps the hook
// (and the window it paints) responsive.
int sleepFor(int count)
{
    return count < 5 ? 2 << count : 50;
}

int waitForLock(void *giveUp, int count)
{
    if (giveUp) {
        if ((*static_cast<const std::function<bool()> *>(giveUp))())
            return 0;
        QThread::msleep(sleepFor(count));
        return 1;
    }
    if (count == 0 || !waitClock.isValid())
        waitClock.start();
    if (const auto hook = currentHook(); hook && *hook && !(*hook)(waitClock.elapsed()))
        return 0;
    QThread::msleep(sleepFor(count));
    return 1;
}

} // namespace

BusyWait::Hook BusyWait::setHook(Hook hook)
{
    auto next = std::make_shared<const Hook>(std::move(hook));
    QMutexLocker lock(&hookMutex);
    std::swap(installedHook, next);
    return next ? *next : Hook();
}

void BusyWait::install(const QSqlDatabase &db)
{
    if (sqlite3 *connection = sqliteHandle(db))
        sqlite3_busy_handler(connection, &waitForLock, nullptr);
}

void BusyWait::install(const QSqlDatabase &db, const std::function<bool()> &giveUp)
{
    if (sqlite3 *connection = sqliteHandle(db))
        sqlite3_busy_handler(connection, &waitForLock, const_cast<std::function<bool()> *>(&giveUp));
}

void BusyWait::waitAtMost(const QSqlDatabase &db, int ms)
{
    if (sqlite3 *connection = sqliteHandle(db))
        sqlite3_busy_timeout(connection, ms);
}

} // namespace kodal::data
