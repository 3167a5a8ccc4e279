/*
 * Maps database alias names to directories through the Aliases section of Aliases.ini in the
 * program directory. When an alias has no entry, "Kodal" falls back to Data and "KodalSamples"
 * falls back to Samples.
 */
#include "platform/data/AliasRegistry.h"

#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"

#include <QDir>
#include <QFileInfo>

namespace kodal::data {

namespace {

const QString kSection = QStringLiteral("Aliases");

QString defaultRelativePath(const QString &alias)
{
    if (alias.compare(QLatin1String("Kodal"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Data");
    if (alias.compare(QLatin1String("KodalSamples"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Samples");
    return {};
}

} // namespace

QString AliasRegistry::aliasesFile()
{
    return system::programPath(QStringLiteral("Aliases.ini"));
}

QString AliasRegistry::path(const QString &alias)
{
    const system::IniFile ini(aliasesFile());
    // A blank entry counts as absent and falls back to the built-in directory.
    QString dir = ini.readString(kSection, alias).trimmed();
    if (dir.isEmpty())
        dir = defaultRelativePath(alias);
    if (dir.isEmpty())
        return {};
    const QDir base(system::programDirectory());
    // A relative entry such as "Data" resolves under the program directory; an absolute one is
    // kept, and both are normalised.
    return QDir::cleanPath(base.absoluteFilePath(dir));
}

bool AliasRegistry::isFirstStart(const QString &alias, const QString &directory)
{
    const QString relative = defaultRelativePath(alias);
    if (relative.isEmpty())
        return false;
    const QString standard = QDir::cleanPath(QDir(system::programDirectory()).absoluteFilePath(relative));
    if (QDir::cleanPath(directory) != standard)
        return false;
    // An Aliases.ini that names no aliases at all is damaged, not a first start: the user's real data
    // directory may be what it meant.
    const QString file = aliasesFile();
    // A missing file, or a file that has the section, gives true; an existing file without the
    // section gives false.
    return !QFileInfo::exists(file) || system::IniFile(file).hasSection(kSection);
}

QStringList AliasRegistry::aliases()
{
    // The two built-in aliases always come first; ini keys are added only when they differ from
    // every listed name, ignoring case.
    QStringList names{QStringLiteral("Kodal"), QStringLiteral("KodalSamples")};
    const system::IniFile ini(aliasesFile());
    for (const QString &key : ini.keys(kSection)) {
        if (!names.contains(key, Qt::CaseInsensitive))
            names.append(key);
    }
    return names;
}

bool AliasRegistry::setPath(const QString &alias, const QString &directory)
{
    system::IniFile ini(aliasesFile());
    ini.writeString(kSection, alias, directory);
    return ini.save();
}

} // namespace kodal::data
