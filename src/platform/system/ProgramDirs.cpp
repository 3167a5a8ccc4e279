/*
 * Chooses where the program keeps its files and creates that directory. programPath() joins a name
 * onto it, so every call makes the choice and creates the directory anew.
 */
#include "platform/system/ProgramDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kodal::system {

namespace {

bool isWritableDirectory(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

} // namespace

QString programDirectory()
{
    QString dir = qEnvironmentVariable("KODAL_HOME");
    if (dir.isEmpty()) {
        // With no application object the executable's directory is not asked for, and the user's
        // data location is used.
        const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        if (!exeDir.isEmpty() && isWritableDirectory(exeDir))
            dir = exeDir;
        else
            dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    QDir().mkpath(dir);
    return QDir::cleanPath(QDir(dir).absolutePath());
}

QString programPath(const QString &relative)
{
    return QDir(programDirectory()).filePath(relative);
}

} // namespace kodal::system
