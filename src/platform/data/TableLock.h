#pragma once

#include <QString>

namespace kodal::data {

// An advisory lock on one table of a data directory, held through a lock file beside the database file, so
// that it holds across processes and is released when the process ends. An open table holds a shared lock;
// an exclusive open needs the only one.
class TableLock
{
public:
    enum class Mode { Shared, Exclusive };

    TableLock() = default;
    ~TableLock();
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;

    // Takes the lock without waiting; false when another holder stands in the way. A directory where no
    // lock file can be made (read-only media) grants shared locks and refuses exclusive ones.
    bool acquire(const QString &directory, const QString &table, Mode mode);
    void release();
    bool isHeld() const { return m_fd >= 0 || m_unlockedShared; }

private:
    int m_fd = -1;
    bool m_unlockedShared = false;
};

} // namespace kodal::data
