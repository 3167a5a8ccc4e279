#pragma once

#include "platform/system/FileLock.h"

#include <QString>

namespace kodal::system {

// One running copy per user: stands for the named mutex "MoreThanOne". The lock is a file lock in the
// user's runtime directory, so it is released when the process ends, also by a crash.
class SingleInstance
{
public:
    // `directory` empty: the user's runtime directory (or the temporary directory).
    explicit SingleInstance(QString name = QStringLiteral("MoreThanOne"), QString directory = {});

    // True for the first copy, which then holds the lock until this object goes; false when another copy
    // runs. A lock file that cannot be made counts as first copy.
    bool tryAcquire();
    QString lockPath() const;

private:
    QString m_name;
    QString m_directory;
    FileLock m_lock;
};

} // namespace kodal::system
