#pragma once

#include <QSettings>

#include <memory>

namespace kodal::system {

// The per-user settings key "Software\Vog\Kodal\UserSettings": a QSettings store of organisation "Vog",
// application "Kodal", with the group "UserSettings" already entered. A damaged store reads as empty.
class SettingsStore
{
public:
    static std::unique_ptr<QSettings> open();
};

} // namespace kodal::system
