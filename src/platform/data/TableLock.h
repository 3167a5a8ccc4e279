#pragma once

#include "platform/system/FileLock.h"

#include <QString>

namespace kodal::data {

// An advisory lock on one table of a data directory, held through a lock file beside the database file, so
// that it holds across processes and is released when the process ends. An open table holds a shared lock;
// an exclusive open needs the only one.
class TableLock
{
public:
    // Takes the lock without waiting; false when another holder stands in the way. A directory where no
    // lock file can be made (read-only media) grants shared locks and refuses exclusive ones.
    bool acquire(const QString &directory, const QString &table, system::FileLock::Mode mode);
    void release();

private:
    system::FileLock m_lock;
};

} // namespace kodal::data
