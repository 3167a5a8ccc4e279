#pragma once

#include <QString>

namespace kodal::system {

// An advisory lock held through a lock file: shared or exclusive, taken without waiting, released when the
// object goes or the process ends (a crash leaves no stale lock). Locks belong to the open file, so two
// holders in one process exclude each other just as two processes do.
class FileLock
{
public:
    enum class Mode { Shared, Exclusive };
    enum class Result { Acquired, Busy, NoFile };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Busy when another holder stands in the way; NoFile when the lock file cannot be made.
    Result acquire(const QString &path, Mode mode);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace kodal::system
