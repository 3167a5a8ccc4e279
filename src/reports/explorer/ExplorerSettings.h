#pragma once

#include <QRect>
#include <QString>

#include <array>

namespace kodal::reports {

// The explorer window's settings in "RBuilder.ini" (shared with the report designer): its place and state
// under "Explorer Form Position", its views under "Explorer Form State".
struct ExplorerSettings
{
    enum WindowState { Normal = 0, Minimised = 1, Maximised = 2 };

    // False when the file holds no "Left": nothing is restored then and the window takes its first-run place.
    bool restored = false;
    int windowState = Normal;
    QRect bounds; // only read while the stored state is normal; null otherwise
    bool viewList = true;
    bool viewToolbar = true;
    bool viewStatusBar = true;
    int sortMode = 1;
    std::array<int, 4> columnWidths{250, 120, 100, 140};
    int selectedFolder = 0;
    QString selectedItem;

    // `defaultBounds` stands for keys that are missing while "Left" is there.
    static ExplorerSettings read(const QString &iniPath, const QRect &defaultBounds);
    // Writes every key; false when the file cannot be written.
    bool write(const QString &iniPath) const;
};

// "RBuilder.ini" in the user's settings directory (next to the program's own user settings), where the
// explorer window and the report designer keep their window and view settings.
QString builderSettingsPath();

} // namespace kodal::reports
