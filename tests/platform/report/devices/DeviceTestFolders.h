#pragma once

// The places the devices' write-error tables send a file to, made ready inside a test's temporary folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kodal::report::test {

enum class FailingTarget {
    Ready,
    NotMade,        // the test folder itself could not be prepared
    WritableAnyway, // this user (root) writes in a read-only folder, so the row cannot show the fault
};

// Makes "plain.txt" in `dir` (a file where a folder is expected) and, for a read-only row, the folder that is
// to hold `path` without write permission.
inline FailingTarget prepareFailingTarget(const QString &dir, const QString &path, bool readOnlyFolder)
{
    QFile plain(QDir(dir).filePath(QStringLiteral("plain.txt")));
    if (!plain.open(QIODevice::WriteOnly))
        return FailingTarget::NotMade;
    plain.close();
    if (!readOnlyFolder)
        return FailingTarget::Ready;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return FailingTarget::NotMade;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return FailingTarget::WritableAnyway;
    }
    return FailingTarget::Ready;
}

} // namespace kodal::report::test
