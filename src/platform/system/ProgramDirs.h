#pragma once

#include <QString>

namespace kodal::system {

// Where the program keeps its own files ("MyKodal.Ini", "Aliases.ini", "PRIV", "Filters", "Forms", "Help"):
// $KODAL_HOME when set; else the executable's directory when it can be written; else the user's
// application data directory. The directory is created when missing.
QString programDirectory();

// A file or folder inside the program directory.
QString programPath(const QString &relative);

} // namespace kodal::system
