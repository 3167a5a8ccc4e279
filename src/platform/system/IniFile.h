#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::system {

// An initialisation file in the Windows INI format: "[Section]" lines and "Key=Value" lines, values kept
// raw (no escaping, no splitting at commas), sections and keys matched without regard to case. Qt's own
// INI format is not used because it escapes blanks and splits values at commas.
//
// The file is read when the object is made and written by save(). Text is read as UTF-8, or as Windows-1252
// when it is not valid UTF-8 (files written by older programs), and written back in the encoding it was read
// in as long as that can hold every character, else in UTF-8; no character is ever lost. Comments, blank
// lines, lines outside any section and lines that are not "Key=Value" are written back as they were, and
// so is every entry that was not changed. A missing file reads as empty. A file that cannot be read (no
// permission, binary data) also reads as empty, so every read returns its default, but save() refuses to
// replace it and errorString() says why.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    // Why the file could not be read, or the last save() failed; empty when neither happened.
    QString errorString() const { return m_error; }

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
    // Removes the section with every line in it, comments included.
    void eraseSection(const QString &section);

    // Writes the file (line ends as the file had them, CR LF for a new one). Returns false, with
    // errorString() set, when it cannot be written or when the file could not be read, which is then left
    // as it is.
    bool save() const;

private:
    enum class Encoding { Utf8, Utf8WithBom, Windows1252 };

    // One line of the file: an entry when key is set, else kept as it is (comment, blank, anything else).
    struct Line
    {
        QString key;
        QString value;
        QString raw; // as read; empty for an entry written since
    };
    struct Section
    {
        QString name;
        QString header; // the "[Name]" line as read; null for the lines before the first section
        QList<Line> lines;
    };

    void load();
    void parse(const QString &text);
    QByteArray encoded(const QString &text) const;
    const Line *findEntry(const QString &section, const QString &key) const;
    Line *findEntry(const QString &section, const QString &key);
    bool isSection(const Section &s, const QString &name) const;

    QString m_path;
    QList<Section> m_sections;
    Encoding m_encoding = Encoding::Utf8;
    QString m_lineBreak = QStringLiteral("\r\n");
    bool m_finalBreak = true;
    bool m_readable = true;
    mutable QString m_error;
};

} // namespace kodal::system
