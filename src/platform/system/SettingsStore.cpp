#include "platform/system/SettingsStore.h"

#include "platform/system/FileModes.h"

#include <QDir>
#include <QFileInfo>

namespace kodal::system {

std::unique_ptr<QSettings> SettingsStore::open()
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vog"),
                                                QStringLiteral("Kodal"));
    // A store that does not exist yet starts private; QSettings keeps the mode of the file it rewrites.
    const QString file = settings->fileName();
    if (settings->format() == QSettings::NativeFormat && !file.isEmpty() && !QFileInfo::exists(file) &&
        QDir().mkpath(QFileInfo(file).absolutePath()))
        createPrivateFile(file);
    settings->beginGroup(QStringLiteral("UserSettings"));
    return settings;
}

} // namespace kodal::system
