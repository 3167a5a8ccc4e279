/*
 * Opens the lock file (creating it when missing), takes a non-blocking flock() on it and keeps the
 * descriptor until release() or the destructor.
 */
#include "platform/system/FileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kodal::system {

FileLock::~FileLock()
{
    release();
}

FileLock::Result FileLock::acquire(const QString &path, Mode mode)
{
    // A lock held before is dropped first, so a failed call leaves nothing held.
    release();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return Result::NoFile;
    if (::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return Result::Busy;
    }
    m_fd = fd;
    return Result::Acquired;
}

void FileLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
}

} // namespace kodal::system
