#pragma once

#include <QString>

namespace kodal::system {

// Personnel data is readable by its owner only. A directory an office shares through a group (one the group
// may write, or whose new files take its group) keeps that sharing: files created in it are readable and
// writable by the group too. Nobody else ever gets access.
//
// The mode a new file in the directory gets (0600, or 0660 in a shared directory).
unsigned privateFileMode(const QString &directory);

// Creates an empty file with privateFileMode() when none exists, so that whatever writes it later (SQLite,
// QSaveFile, QSettings) keeps that mode. Returns false when the file cannot be created.
bool createPrivateFile(const QString &path);

// Gives an existing file privateFileMode() of its directory.
bool restrictFileMode(const QString &path);

} // namespace kodal::system
