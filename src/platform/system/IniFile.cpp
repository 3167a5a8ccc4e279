/*
 * Holds a settings file as sections of kept lines and writes back each line it did not change in
 * its own text. load() strips a UTF-8 byte order mark and decodes strict UTF-8, else Windows-1252;
 * save() writes with the same line break, final break and encoding. A line keeps its raw text and,
 * for an entry, its key and value; writing a different value clears the raw text so save()
 * rebuilds that line. Lookups ignore case, and an unreadable file is never written.
 */
#include "platform/system/IniFile.h"

#include "platform/system/FileModes.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace kodal::system {

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined stand for the control character of the
// same number, so that every byte reads as one character and writes back as the same byte.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray &bytes)
{
    // Each byte becomes one character: 0x80..0x9F through the table, any other byte the same code
    // point, e.g. 0xE9 reads as U+00E9.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = uchar(bytes.at(i));
        text[i] = byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// Nothing when a character has no Windows-1252 byte.
std::optional<QByteArray> toWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Characters below 0x80 or from 0xA0 to 0xFF are their own byte; others are looked up and
        // take 0x80 plus their table index, e.g. index 3 gives 0x83. One found in neither makes
        // the whole text unencodable.
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            bytes[i] = char(c);
            continue;
        }
        const char16_t *found = std::find(std::begin(kWindows1252High), std::end(kWindows1252High), c);
        if (found == std::end(kWindows1252High))
            return std::nullopt;
        bytes[i] = char(0x80 + (found - std::begin(kWindows1252High)));
    }
    return bytes;
}

std::optional<QString> fromStrictUtf8(const QByteArray &bytes)
{
    // Decodes the whole buffer at once; any invalid sequence sets hasError().
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    // Its null header keeps save() from writing a header for it and every lookup from matching it.
    m_sections.append(Section{}); // the lines before the first section
    load();
}

void IniFile::load()
{
    QFile file(m_path);
    // A missing file is not an error: every read then returns its default.
    if (!file.exists())
        return;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers a failed open and a failed read; m_readable false then stops save() from replacing
    // the file.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        m_readable = false;
        m_error =
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(nativePath(m_path), file.errorString());
        return;
    }
    // A settings file is text; a NUL byte means something else took its place (or it was damaged).
    if (bytes.contains('\0')) {
        m_readable = false;
        m_error = QStringLiteral("The file \"%1\" is not a settings file (it holds binary data).")
                      .arg(nativePath(m_path));
        return;
    }
    const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom)) {
        bytes.remove(0, bom.size());
        m_encoding = Encoding::Utf8WithBom;
    }
    std::optional<QString> text = fromStrictUtf8(bytes);
    // Windows-1252 takes any byte, so every file that got this far parses; ASCII is valid UTF-8
    // and never comes here.
    if (!text) {
        text = fromWindows1252(bytes);
        m_encoding = Encoding::Windows1252;
    }
    parse(*text);
}

void IniFile::parse(const QString &text)
{
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    // The first break sets the one save() writes between all lines: CRLF when a \r precedes the
    // first \n, else LF.
    if (firstBreak >= 0)
        m_lineBreak = firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n")
                                                                                     : QStringLiteral("\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    // A trailing \n leaves an empty last item, dropped and remembered as m_finalBreak; e.g.
    // "a\nb\n" gives lines a and b, and empty text gives none.
    m_finalBreak = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (m_finalBreak)
        lines.removeLast();
    for (QString line : std::as_const(lines)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // The name is trimmed inside the brackets and the line kept as the header text, e.g. " [
        // Main ]" is named "Main".
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            m_sections.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), line, {}});
            continue;
        }
        Line kept{{}, {}, line};
        // The first = splits: the key is trimmed, the value keeps its spaces, e.g. "Size = 10"
        // gives value " 10". A key of only spaces trims to empty, so the line counts as keyless.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines before the first section, comments and lines without a key are kept but never read.
        if (!m_sections.last().header.isNull() && eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            kept.key = line.left(eq).trimmed();
            kept.value = line.mid(eq + 1);
        }
        m_sections.last().lines.append(kept);
    }
}

bool IniFile::isSection(const Section &s, const QString &name) const
{
    return !s.header.isNull() && s.name.compare(name, Qt::CaseInsensitive) == 0;
}

// The last entry of the key wins, as when the file is read from top to bottom.
const IniFile::Line *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Line *found = nullptr;
    // Sections of the same name are all searched, so a later one overrides an earlier one.
    for (const Section &s : m_sections) {
        if (!isSection(s, section))
            continue;
        for (const Line &line : s.lines) {
            if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0)
                found = &line;
        }
    }
    return found;
}

IniFile::Line *IniFile::findEntry(const QString &section, const QString &key)
{
    return const_cast<Line *>(std::as_const(*this).findEntry(section, key));
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line *e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Line *e = findEntry(section, key);
    if (!e)
        return defaultValue;
    bool ok = false;
    // A value toInt() cannot read, such as "12abc" or empty, gives the default.
    const int value = e->value.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const Line *e = findEntry(section, key);
    if (!e)
        return defaultValue;
    // Any other word, empty included, gives the default rather than false.
    const QString v = e->value.trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("on"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("off"))
        return false;
    return defaultValue;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

bool IniFile::hasSection(const QString &section) const
{
    return std::any_of(m_sections.cbegin(), m_sections.cend(),
                       [&](const Section &s) { return isSection(s, section); });
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections) {
        // Each name once, in the spelling first met: [Main] and a later [MAIN] list as "Main".
        if (!s.header.isNull() && !names.contains(s.name, Qt::CaseInsensitive))
            names.append(s.name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    for (const Section &s : m_sections) {
        if (!isSection(s, section))
            continue;
        for (const Line &line : s.lines) {
            if (!line.key.isEmpty() && !names.contains(line.key, Qt::CaseInsensitive))
                names.append(line.key);
        }
    }
    return names;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A value can't span lines in this format.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Raw is cleared only on a real change, so an untouched line keeps its spelling; a stored "
    // 10" differs from "10", so writing 10 rebuilds the line as key=10.
    if (Line *e = findEntry(section, key)) {
        if (e->value != flat) {
            e->value = flat;
            e->raw.clear();
        }
        return;
    }
    auto s = std::find_if(m_sections.rbegin(), m_sections.rend(),
                          [&](const Section &s) { return isSection(s, section); });
    if (s == m_sections.rend()) {
        // A blank line before a new section, as between the others.
        Section &last = m_sections.last();
        // empty: nothing in the file yet, so no blank line is needed above; blank: the last line
        // already is one.
        const bool empty = m_sections.size() == 1 && last.lines.isEmpty();
        const bool blank = !last.lines.isEmpty() && last.lines.last().key.isEmpty() &&
                           last.lines.last().raw.trimmed().isEmpty();
        if (!empty && !blank)
            last.lines.append(Line{});
        m_sections.append(Section{section, QLatin1Char('[') + section + QLatin1Char(']'), {}});
        // Reset after the append, which may have moved the list's storage.
        s = m_sections.rbegin();
    }
    // After the section's last entry, so that a blank line or comment closing the section stays below it.
    QList<Line> &lines = s->lines;
    qsizetype at = lines.size();
    // E.g. lines [a=1, blank, blank] take the new entry at index 1.
    while (at > 0 && lines.at(at - 1).key.isEmpty() && lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    lines.insert(at, Line{key, flat, {}});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    for (Section &s : m_sections) {
        // Every entry of the key goes, not only the one reads find.
        if (isSection(s, section))
            s.lines.removeIf([&](const Line &l) {
                return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0;
            });
    }
}

void IniFile::eraseSection(const QString &section)
{
    m_sections.removeIf([&](const Section &s) { return isSection(s, section); });
}

QByteArray IniFile::encoded(const QString &text) const
{
    if (m_encoding == Encoding::Windows1252) {
        if (std::optional<QByteArray> bytes = toWindows1252(text))
            return *std::move(bytes);
        // A character the old encoding cannot hold: the whole file goes over to UTF-8 rather than lose it.
    }
    const QByteArray utf8 = text.toUtf8();
    // A Windows-1252 file that fell back is written as UTF-8 without a mark; m_encoding stays, so
    // the next save tries Windows-1252 again.
    return m_encoding == Encoding::Utf8WithBom ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
}

bool IniFile::save() const
{
    if (!m_readable) {
        // m_error still says why it could not be read; replacing it would lose whatever it holds.
        return false;
    }
    QStringList lines;
    for (const Section &s : m_sections) {
        if (!s.header.isNull())
            lines.append(s.header);
        // Only a new or changed entry is rebuilt, as key=value with no spaces around the =; all
        // other lines go out as their raw text.
        for (const Line &line : s.lines)
            lines.append(line.key.isEmpty() || !line.raw.isEmpty()
                             ? line.raw
                             : line.key + QLatin1Char('=') + line.value);
    }
    QString text = lines.join(m_lineBreak);
    if (m_finalBreak && !lines.isEmpty())
        text += m_lineBreak;
    // A new file starts private; QSaveFile keeps the mode of the file it replaces.
    createPrivateFile(m_path);
    QSaveFile file(m_path);
    // QSaveFile renames a finished temporary file over the target on commit, so any failure leaves
    // the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded(text)) < 0 || !file.commit()) {
        m_error = QStringLiteral("The file \"%1\" cannot be written: %2")
                      .arg(nativePath(m_path), file.errorString());
        return false;
    }
    m_error.clear();
    return true;
}

} // namespace kodal::system
