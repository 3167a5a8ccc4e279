/*
 * Reads and writes the wizard's named import settings in an INI file that each call opens afresh,
 * so every method sees what the last save left in the file. Each setting lives in its own section,
 * named by a fixed prefix plus the setting's name. That section holds the file, the delimiter and
 * qualifier as character codes, the encoding by name and one "Map." key per mapped field. Saving
 * also records the setting's name under General so that lastName can offer it next time.
 */
#include "platform/import/ImportSettings.h"

#include "platform/system/IniFile.h"

namespace kodal::import {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kPrefix = QStringLiteral("Setting ");
const QString kMapPrefix = QStringLiteral("Map.");

// Ordered as the TextEncoding values: load turns an index into the enum and save indexes this
// array by the enum, so the two orders must stay the same.
const char *const kEncodings[] = {"UTF-8", "Latin-1", "Windows-1252"};

} // namespace

ImportSettings::ImportSettings(QString path) : m_path(std::move(path)) {}

QStringList ImportSettings::names() const
{
    QStringList out;
    // The prefix test ignores case, so a section whose prefix differs only in case is listed too,
    // with the prefix's length cut off.
    for (const QString &section : system::IniFile(m_path).sections()) {
        if (section.startsWith(kPrefix, Qt::CaseInsensitive))
            out.append(section.mid(kPrefix.size()));
    }
    return out;
}

QString ImportSettings::lastName() const
{
    return system::IniFile(m_path).readString(kGeneral, QStringLiteral("LastSetting"));
}

bool ImportSettings::load(const QString &name, ImportSetting &setting) const
{
    const system::IniFile ini(m_path);
    const QString section = kPrefix + name;
    if (name.isEmpty() || !ini.hasSection(section))
        return false;
    setting = ImportSetting{};
    setting.name = name;
    setting.file = ini.readString(section, QStringLiteral("File"));
    // Characters are kept as their codes so a tab or a blank survives the file.
    const int delimiter = ini.readInteger(section, QStringLiteral("Delimiter"), ',');
    // A code out of range, such as 0 or 128 and above, falls back to the comma; the qualifier
    // check below lets 0 through, which format() and applySetting treat as no qualifier.
    setting.format.delimiter = delimiter > 0 && delimiter < 128 ? char(delimiter) : ',';
    const int qualifier = ini.readInteger(section, QStringLiteral("Qualifier"), '"');
    setting.format.qualifier = qualifier >= 0 && qualifier < 128 ? char(qualifier) : '"';
    setting.format.header = ini.readBool(section, QStringLiteral("Header"), true);
    const QString encoding = ini.readString(section, QStringLiteral("Encoding"));
    // A missing or unknown encoding name leaves the encoding at the default of the fresh
    // ImportSetting.
    for (int i = 0; i < 3; ++i) {
        if (encoding == QLatin1String(kEncodings[i]))
            setting.format.encoding = TextEncoding(i);
    }
    // Each mapping key holds the source column's name, not its index, so the mapping can still be
    // matched when the file's columns come in another order.
    for (const QString &key : ini.keys(section)) {
        if (key.startsWith(kMapPrefix, Qt::CaseInsensitive))
            setting.mapping.append({key.mid(kMapPrefix.size()), ini.readString(section, key)});
    }
    return true;
}

QString ImportSettings::save(const ImportSetting &setting) const
{
    system::IniFile ini(m_path);
    const QString section = kPrefix + setting.name;
    // Erasing the section first drops the map keys of fields no longer mapped, which writing over
    // the old keys would leave behind.
    ini.eraseSection(section);
    ini.writeString(section, QStringLiteral("File"), setting.file);
    ini.writeInteger(section, QStringLiteral("Delimiter"), setting.format.delimiter);
    ini.writeInteger(section, QStringLiteral("Qualifier"), setting.format.qualifier);
    ini.writeBool(section, QStringLiteral("Header"), setting.format.header);
    ini.writeString(section, QStringLiteral("Encoding"),
                    QLatin1String(kEncodings[int(setting.format.encoding)]));
    for (const auto &[field, column] : setting.mapping)
        ini.writeString(section, kMapPrefix + field, column);
    ini.writeString(kGeneral, QStringLiteral("LastSetting"), setting.name);
    // The result of saving the file is all that is reported; an empty text means it succeeded.
    return ini.save() ? QString() : ini.errorString();
}

} // namespace kodal::import
