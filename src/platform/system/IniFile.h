#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::system {

// An initialisation file in the Windows INI format: "[Section]" lines and "Key=Value" lines, values kept
// raw (no escaping, no splitting at commas), sections and keys matched without regard to case. Qt's own
// INI format is not used because it escapes blanks and splits values at commas.
//
// The file is read when the object is made and written by save(); a missing or unreadable file reads as
// empty, so every read returns its default.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    // "1", "true", "yes" and "on" are true; "0", "false", "no" and "off" false; anything else the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue = false) const;
    bool hasKey(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // written as "1" or "0"
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Writes the file (UTF-8, CR LF line ends). Returns false when it cannot be written.
    bool save() const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    void load();
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Entry *findEntry(const QString &section, const QString &key) const;

    QString m_path;
    QList<Section> m_sections;
};

} // namespace kodal::system
