#include "platform/data/AliasRegistry.h"

#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"

#include <QDir>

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
    QString dir = ini.readString(kSection, alias).trimmed();
    if (dir.isEmpty())
        dir = defaultRelativePath(alias);
    if (dir.isEmpty())
        return {};
    const QDir base(system::programDirectory());
    return QDir::cleanPath(base.absoluteFilePath(dir));
}

QStringList AliasRegistry::aliases()
{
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
