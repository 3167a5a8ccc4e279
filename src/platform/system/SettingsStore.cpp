#include "platform/system/SettingsStore.h"

namespace kodal::system {

std::unique_ptr<QSettings> SettingsStore::open()
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vog"),
                                                QStringLiteral("Kodal"));
    settings->beginGroup(QStringLiteral("UserSettings"));
    return settings;
}

} // namespace kodal::system
