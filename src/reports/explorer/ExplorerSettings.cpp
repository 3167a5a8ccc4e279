/*
 * Loads and saves the explorer window's placement and view options in an ini file through IniFile.
 * `read` restores placement only when a "Left" key exists. A normal window takes its stored
 * bounds, with a default for each missing key; a minimised or maximised window gets
 * `defaultBounds`. View flags, sort mode, column widths and selection are read in every case, each
 * falling back to the struct's own defaults. `write` creates the file's directory, then stores
 * every key. `builderSettingsPath` places the file beside the program's per-user QSettings file.
 */
#include "reports/explorer/ExplorerSettings.h"

#include "platform/system/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kodal::reports {

namespace {

const QString positionSection = QStringLiteral("Explorer Form Position");
const QString stateSection = QStringLiteral("Explorer Form State");

// Keys are 1-based: column 0 gives "ListViewColumn1Width".
QString columnKey(int column)
{
    return QStringLiteral("ListViewColumn%1Width").arg(column + 1);
}

} // namespace

ExplorerSettings ExplorerSettings::read(const QString &iniPath, const QRect &defaultBounds)
{
    const system::IniFile ini(iniPath);
    ExplorerSettings s;
    // -1 is the "absent" sentinel, so any stored Left counts as restored, including 0 or a
    // negative value other than -1.
    s.restored = ini.readInteger(positionSection, QStringLiteral("Left"), -1) != -1;
    if (s.restored) {
        s.windowState = ini.readInteger(positionSection, QStringLiteral("WindowState"), Normal);
        if (s.windowState == Normal) {
            s.bounds =
                QRect(ini.readInteger(positionSection, QStringLiteral("Left"), defaultBounds.left()),
                      ini.readInteger(positionSection, QStringLiteral("Top"), defaultBounds.top()),
                      ini.readInteger(positionSection, QStringLiteral("Width"), defaultBounds.width()),
                      ini.readInteger(positionSection, QStringLiteral("Height"), defaultBounds.height()));
        }
        // A window closed while minimised comes back in the normal state at its default place.
        if (s.windowState == Minimised) {
            s.windowState = Normal;
            s.bounds = defaultBounds;
        }
        // A maximised window keeps its state but takes `defaultBounds`. A stored state outside 0–2
        // leaves `bounds` null.
        if (s.windowState == Maximised)
            s.bounds = defaultBounds;
    }
    s.viewList = ini.readBool(stateSection, QStringLiteral("ViewList"), true);
    s.viewToolbar = ini.readBool(stateSection, QStringLiteral("ViewToolbar"), true);
    s.viewStatusBar = ini.readBool(stateSection, QStringLiteral("ViewStatusBar"), true);
    s.sortMode = ini.readInteger(stateSection, QStringLiteral("SortMode"), 1);
    // The loop length comes from the array, so each column falls back to its own default width
    // from the struct, e.g. 250 for the first.
    for (int c = 0; c < int(s.columnWidths.size()); ++c)
        s.columnWidths[c] = ini.readInteger(stateSection, columnKey(c), s.columnWidths[c]);
    s.selectedFolder = ini.readInteger(stateSection, QStringLiteral("Selected Folder"), 0);
    s.selectedItem = ini.readString(stateSection, QStringLiteral("Selected Item"));
    return s;
}

bool ExplorerSettings::write(const QString &iniPath) const
{
    // Creates the directory before saving so a first save can succeed. The result is not checked;
    // `save()` reports the outcome.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    system::IniFile ini(iniPath);
    // Bounds are written whatever the state; `read` uses them only when the stored state is
    // Normal.
    ini.writeInteger(positionSection, QStringLiteral("WindowState"), windowState);
    ini.writeInteger(positionSection, QStringLiteral("Left"), bounds.left());
    ini.writeInteger(positionSection, QStringLiteral("Top"), bounds.top());
    ini.writeInteger(positionSection, QStringLiteral("Width"), bounds.width());
    ini.writeInteger(positionSection, QStringLiteral("Height"), bounds.height());
    ini.writeBool(stateSection, QStringLiteral("ViewList"), viewList);
    ini.writeBool(stateSection, QStringLiteral("ViewToolbar"), viewToolbar);
    ini.writeBool(stateSection, QStringLiteral("ViewStatusBar"), viewStatusBar);
    ini.writeInteger(stateSection, QStringLiteral("SortMode"), sortMode);
    for (int c = 0; c < int(columnWidths.size()); ++c)
        ini.writeInteger(stateSection, columnKey(c), columnWidths[c]);
    ini.writeInteger(stateSection, QStringLiteral("Selected Folder"), selectedFolder);
    ini.writeString(stateSection, QStringLiteral("Selected Item"), selectedItem);
    return ini.save();
}

QString builderSettingsPath()
{
    // Used only to learn the per-user ini location for this organisation and application; nothing
    // is read or written through it.
    const QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vog"),
                         QStringLiteral("Kodal"));
    return QDir(QFileInfo(user.fileName()).absolutePath()).filePath(QStringLiteral("RBuilder.ini"));
}

} // namespace kodal::reports
