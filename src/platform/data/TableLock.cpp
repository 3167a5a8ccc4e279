#include "platform/data/TableLock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kodal::data {

TableLock::~TableLock()
{
    release();
}

bool TableLock::acquire(const QString &directory, const QString &table, Mode mode)
{
    release();
    const QString path = QDir(directory).filePath(table.toLower() + QStringLiteral(".lck"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_unlockedShared = mode == Mode::Shared;
        return m_unlockedShared;
    }
    // flock locks belong to the open file description, so two opens in one process exclude each other
    // just as two processes do.
    if (::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void TableLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_unlockedShared = false;
}

} // namespace kodal::data
