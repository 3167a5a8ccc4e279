/*
 * Picks owner-only or owner-and-group permission bits for a file from its directory's mode, and
 * applies them when creating a file or to an existing one.
 */
#include "platform/system/FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kodal::system {

unsigned privateFileMode(const QString &directory)
{
    struct stat info
    {
    };
    const QByteArray dir = QFile::encodeName(directory.isEmpty() ? QStringLiteral(".") : directory);
    // A directory the group may write, or one with the set-group-id bit, counts as shared; a
    // failed stat gives owner-only.
    if (::stat(dir.constData(), &info) == 0 && (info.st_mode & (S_IWGRP | S_ISGID)) != 0)
        return S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    return S_IRUSR | S_IWUSR;
}

bool createPrivateFile(const QString &path)
{
    const QString dir = QFileInfo(path).absolutePath();
    const mode_t mode = privateFileMode(dir);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // An existing file is left as it is and counts as success.
    if (fd < 0)
        return errno == EEXIST;
    // The umask may have taken the group's bits away; a shared directory wants them.
    const bool ok = ::fchmod(fd, mode) == 0;
    ::close(fd);
    return ok;
}

bool restrictFileMode(const QString &path)
{
    const QString dir = QFileInfo(path).absolutePath();
    return ::chmod(QFile::encodeName(path).constData(), privateFileMode(dir)) == 0;
}

} // namespace kodal::system
