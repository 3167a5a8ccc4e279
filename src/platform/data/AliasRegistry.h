#pragma once

#include <QString>
#include <QStringList>

namespace kodal::data {

// Aliases map a name to a data directory. They are kept in "Aliases.ini" (section "Aliases") in the program
// directory; "Kodal" = Data and "KodalSamples" = Samples, under the program directory, unless that file
// says otherwise. A relative path is taken from the program directory.
class AliasRegistry
{
public:
    static QString aliasesFile();
    // The absolute data directory of an alias; empty when the alias is unknown.
    static QString path(const QString &alias);
    static QStringList aliases();
    // True when a new database may be created for the alias in directory without asking: a default alias
    // ("Kodal", "KodalSamples") in its default directory, with Aliases.ini missing or readable.
    static bool isFirstStart(const QString &alias, const QString &directory);
    // Adds or changes an alias in "Aliases.ini".
    static bool setPath(const QString &alias, const QString &directory);

    // The name of the one database file inside a data directory.
    static QString databaseFileName() { return QStringLiteral("Kodal.sqlite"); }
};

} // namespace kodal::data
