/*
 * Checks where a device is to write before it writes, and opens its save file, turning each
 * failure into a DeviceError.
 */
#include "platform/report/devices/DeviceFiles.h"

#include "platform/report/devices/DeviceError.h"

#include <QDir>
#include <QFileInfo>

namespace kodal::report {

void checkTargetFolder(const QString &path, const QString &named)
{
    const QString file = named.isEmpty() ? path : named;
    // The folder is made absolute first, so a relative path is checked against the current folder
    // and the message shows the full folder.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists())
        throw DeviceError::cannotWrite(file, QStringLiteral("the folder \"%1\" does not exist.")
                                                 .arg(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isDir())
        throw DeviceError::cannotWrite(
            file, QStringLiteral("\"%1\" is not a folder.").arg(QDir::toNativeSeparators(folder.filePath())));
}

std::unique_ptr<system::PrivateSaveFile> openSaveFile(const QString &path)
{
    // Checking first gives a missing folder a plain message rather than the open call's error
    // string.
    checkTargetFolder(path);
    auto file = std::make_unique<system::PrivateSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw DeviceError::cannotWrite(path, file->errorString());
    return file;
}

} // namespace kodal::report
