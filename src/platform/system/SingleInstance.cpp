#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace kodal::system {

SingleInstance::SingleInstance(QString name, QString directory)
    : m_name(std::move(name)), m_directory(std::move(directory))
{
}

QString SingleInstance::lockPath() const
{
    QString dir = m_directory;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The user id keeps one user's lock from stopping another user in a shared temporary directory.
    return QDir(dir).filePath(QStringLiteral("Kodal-%1-%2.lock").arg(m_name).arg(::getuid()));
}

bool SingleInstance::tryAcquire()
{
    const QString path = lockPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return m_lock.acquire(path, FileLock::Mode::Exclusive) != FileLock::Result::Busy;
}

} // namespace kodal::system
