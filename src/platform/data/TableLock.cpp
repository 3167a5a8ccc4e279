/*
 * Builds the lock file path from the directory and the lowercased table name, and turns the file
 * lock's three results into a yes or no.
 */
#include "platform/data/TableLock.h"

#include <QDir>

namespace kodal::data {

bool TableLock::acquire(const QString &directory, const QString &table, system::FileLock::Mode mode)
{
    // Lowercasing makes every spelling of one table name share a single lock file.
    const QString path = QDir(directory).filePath(table.toLower() + QStringLiteral(".lck"));
    switch (m_lock.acquire(path, mode)) {
    case system::FileLock::Result::Acquired:
        return true;
    case system::FileLock::Result::Busy:
        return false;
    case system::FileLock::Result::NoFile:
        return mode == system::FileLock::Mode::Shared;
    }
    return false;
}

void TableLock::release()
{
    m_lock.release();
}

} // namespace kodal::data
