#include "platform/system/PrivateSaveFile.h"

#include "platform/system/FileModes.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kodal::system {

namespace {

constexpr int kRandomDigits = 8;

QString temporaryPrefix(const QFileInfo &target)
{
    return QLatin1Char('.') + target.fileName() + QLatin1Char('.');
}

const QLatin1String kSuffix(".tmp");

bool isTemporaryOf(const QString &name, const QString &prefix)
{
    if (name.size() != prefix.size() + kRandomDigits + kSuffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(kSuffix))
        return false;
    bool hex = false;
    name.mid(prefix.size(), kRandomDigits).toUInt(&hex, 16);
    return hex;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Whether the open descriptor and the name still stand for the same file: another program may have renamed
// or removed the name in the meantime.
bool sameFile(int fd, const QByteArray &path)
{
    struct stat open
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Whether the last flock() failed because the file system has no locks at all.
bool locksMissing()
{
    return errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL;
}

} // namespace

PrivateSaveFile::PrivateSaveFile(const QString &target, QObject *parent) : QFile(parent), m_target(target) {}

PrivateSaveFile::~PrivateSaveFile()
{
    discard();
}

bool PrivateSaveFile::fail(const QString &reason)
{
    discard();
    setErrorString(reason);
    return false;
}

void PrivateSaveFile::discard()
{
    if (isOpen())
        QFile::close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

bool PrivateSaveFile::open(OpenMode mode)
{
    if (isOpen() || !mode.testFlag(WriteOnly) || mode.testFlag(ReadOnly) || mode.testFlag(Append)) {
        setErrorString(QStringLiteral("A save file is opened once, only for writing from its start."));
        return false;
    }
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(m_target).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return fail(QString::fromLocal8Bit(std::strerror(EISDIR)));
        if (!S_ISREG(info.st_mode))
            return openDirect(mode);
        // The file a link points to is the one replaced; the link stays.
        m_target = QFileInfo(m_target).canonicalFilePath();
    }
    removeAbandoned(m_target);
    return createTemporary(mode);
}

bool PrivateSaveFile::openDirect(OpenMode mode)
{
    m_direct = true;
    setFileName(m_target);
    return QFile::open(mode);
}

bool PrivateSaveFile::createTemporary(OpenMode mode)
{
    const QFileInfo target(m_target);
    const QDir folder(target.absolutePath());
    const mode_t fileMode = privateFileMode(folder.absolutePath());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = folder.filePath(temporaryPrefix(target) +
                                             QStringLiteral("%1").arg(QRandomGenerator::global()->generate(),
                                                                      kRandomDigits, 16, QLatin1Char('0')) +
                                             kSuffix);
        const QByteArray path = QFile::encodeName(name);
        m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
        if (m_lockFd < 0 && errno == EEXIST)
            continue;
        if (m_lockFd < 0)
            return fail(systemError());
        m_temporary = name;
        // The umask may have taken the group's bits of a shared folder. The lock tells a later run that the
        // file is being written; a sweep between open() and flock() would have taken its name. A file system
        // without locks still takes the file: no sweep there can take a lock to remove it either.
        if (::fchmod(m_lockFd, fileMode) != 0 ||
            (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0 && !locksMissing()) || !sameFile(m_lockFd, path))
            return fail(systemError());
        setFileName(name);
        if (!QFile::open(mode | Truncate))
            return fail(errorString());
        return true;
    }
    return fail(QStringLiteral("no temporary name is free in the folder."));
}

bool PrivateSaveFile::commit()
{
    if (!isOpen())
        return fail(QStringLiteral("The file is not open."));
    if (!flush() || error() != NoError)
        return fail(errorString());
    if (m_direct) {
        QFile::close();
        return error() == NoError || fail(errorString());
    }
    // On disk before it takes the target's name: a machine that stops right after must not find an empty
    // file there. Renamed while still locked, so that no sweep takes it in between.
    if (::fsync(handle()) != 0)
        return fail(systemError());
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(systemError());
    m_temporary.clear();
    discard();
    return true;
}

void PrivateSaveFile::cancelWriting()
{
    discard();
}

int PrivateSaveFile::removeAbandoned(const QString &target)
{
    const QFileInfo info(target);
    const QString prefix = temporaryPrefix(info);
    const QDir folder(info.absolutePath());
    int removed = 0;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryOf(name, prefix))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue; // not ours to remove
        // A lock that can be had is held by nobody: the run that wrote the file is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path) && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace kodal::system
