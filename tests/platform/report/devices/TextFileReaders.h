/*
 * Parses the HTML and RTF files that the export devices write, so tests can check them. readHtml
 * streams the HTML as XML and opens an HtmlPage at each div of class page. It files later links,
 * text divs, images, shapes and the last mark into the most recent page. RtfReader walks the RTF
 * one byte at a time over a stack of groups; a group's skip flag passes down to the groups nested
 * inside it. Text reaches the output only outside skipped groups, every control word is recorded,
 * and a pict group gathers hex that is decoded into an image when the group closes. readRtf loads
 * a file and hands its bytes to RtfReader.
 */
#pragma once

// Readers of the HTML and RTF files for the tests, written apart from the devices that write them.
#include <QFile>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

namespace kodal::report::test {

// What a reader of the HTML finds on each page block.
struct HtmlPage
{
    QString id;
    QStringList navigation; // "title href" in document order
    QStringList texts;
    QStringList styles;
    QList<QImage> pictures;
    // Counts the line, rect and ellipse elements on the page.
    int shapes = 0;
    // Set only by an element with id "last" that matches none of the earlier branches.
    bool lastMark = false;
};

// Elements before the first page div are ignored. An open failure sets the error and returns an
// empty list. A parse error sets the error but still returns the pages read so far. error is
// written without a null check.
inline QList<HtmlPage> readHtml(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<HtmlPage> pages;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.name();
        const QString cls = a.value(QLatin1String("class")).toString();
        if (name == QLatin1String("div") && cls == QLatin1String("page")) {
            pages.append(HtmlPage{});
            pages.last().id = a.value(QLatin1String("id")).toString();
        } else if (pages.isEmpty()) {
            continue;
        } else if (name == QLatin1String("a")) {
            pages.last().navigation.append(a.value(QLatin1String("title")).toString() + QLatin1Char(' ') +
                                           a.value(QLatin1String("href")).toString());
        } else if (name == QLatin1String("div") && cls == QLatin1String("t")) {
            pages.last().styles.append(a.value(QLatin1String("style")).toString());
            // IncludeChildElements consumes the whole div, so elements nested in a text div never
            // reach the other branches.
            pages.last().texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (name == QLatin1String("img")) {
            const QString src = a.value(QLatin1String("src")).toString();
            const QString prefix = QStringLiteral("data:image/png;base64,");
            // An img whose src is not a base64 PNG data URL still adds a null QImage, so the
            // picture count always equals the img count.
            pages.last().pictures.append(src.startsWith(prefix) ? QImage::fromData(QByteArray::fromBase64(
                                                                      src.mid(prefix.size()).toLatin1()))
                                                                : QImage());
        } else if (name == QLatin1String("line") || name == QLatin1String("rect") ||
                   name == QLatin1String("ellipse")) {
            ++pages.last().shapes;
        } else if (a.value(QLatin1String("id")) == QLatin1String("last")) {
            pages.last().lastMark = true;
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return pages;
}

// A reader of RTF: groups must balance; destinations ({\*...}, tables, pictures) are left out of the text,
// pictures are decoded from their hex.
struct RtfRead
{
    QString error;
    QString text;
    QByteArrayList words; // every control word, in order
    QList<QImage> pictures;
};

class RtfReader
{
public:
    explicit RtfReader(QByteArray rtf) : m_rtf(std::move(rtf)) {}

    RtfRead read()
    {
        // The loop stops at the first error. Each handler leaves m_at on the last byte it
        // consumed, so ++m_at moves past it. A backslash as the very last byte is taken as plain
        // text.
        for (m_at = 0; m_at < m_rtf.size() && m_out.error.isEmpty(); ++m_at) {
            const char c = m_rtf[m_at];
            if (c == '{')
                openGroup();
            else if (c == '}')
                closeGroup();
            else if (c == '\\' && m_at + 1 < m_rtf.size())
                control();
            else if (c != '\r' && c != '\n')
                character(c);
        }
        // The header is checked only after the whole parse, so a structural error is reported in
        // its place.
        if (m_out.error.isEmpty() && !m_groups.isEmpty())
            m_out.error = QStringLiteral("%1 groups left open").arg(m_groups.size());
        if (m_out.error.isEmpty() && !m_rtf.startsWith("{\\rtf1"))
            m_out.error = QStringLiteral("no \\rtf1 header");
        return m_out;
    }

private:
    struct Group
    {
        // Drops text in this group and in every group opened inside it.
        bool skip = false;
        bool picture = false;
        // Stays true until the group's first token, so a destination word counts only at the
        // start: {\fonttbl ...} is skipped, but {\b \fonttbl} is not.
        bool first = true;
        // Raw characters of a pict group, decoded when the group closes.
        QByteArray hex;
    };

    void put(QChar ch)
    {
        if (m_pendingSkip > 0)
            --m_pendingSkip;
        else if (!m_groups.isEmpty() && !m_groups.last().skip)
            m_out.text += ch;
    }

    void openGroup()
    {
        // A new group inherits skip from its parent, so the groups inside {\*...} or a font table
        // stay hidden.
        const bool skip = !m_groups.isEmpty() && m_groups.last().skip;
        m_groups.append(Group{});
        m_groups.last().skip = skip;
    }

    void closeGroup()
    {
        if (m_groups.isEmpty()) {
            m_out.error = QStringLiteral("unbalanced } at %1").arg(m_at);
            return;
        }
        // QImage::fromData detects the format from the bytes. Undecodable hex still appends a null
        // image.
        const Group done = m_groups.takeLast();
        if (done.picture)
            m_out.pictures.append(QImage::fromData(QByteArray::fromHex(done.hex)));
    }

    void character(char c)
    {
        if (m_groups.isEmpty()) {
            m_out.error = QStringLiteral("text outside the document at %1").arg(m_at);
            return;
        }
        // Inside a pict group every character, spaces included, goes to hex; read has already
        // dropped CR and LF.
        if (m_groups.last().picture)
            m_groups.last().hex += c;
        else
            put(QLatin1Char(c));
        m_groups.last().first = false;
    }

    void control()
    {
        const char next = m_rtf[++m_at];
        if (m_groups.isEmpty()) {
            m_out.error = QStringLiteral("control outside the document at %1").arg(m_at);
            return;
        }
        // Letters start a control word; word begins with m_at on its first letter.
        if (QChar::isLetter(uchar(next))) {
            word();
            return;
        }
        if (next == '*') {
            m_groups.last().skip = true;
        } else if (next == '\\' || next == '{' || next == '}') {
            put(QLatin1Char(next));
        } else if (next == '\'') {
            // \'hh reads two hex digits as a Latin-1 code, so \'e9 gives U+00E9. m_at then moves
            // over both digits. Any other control symbol is ignored.
            put(QChar(uchar(m_rtf.mid(m_at + 1, 2).toInt(nullptr, 16))));
            m_at += 2;
        }
        m_groups.last().first = false;
    }

    // A control word with its optional number; one space after it belongs to it.
    void word()
    {
        // For "\fs24 x", with m_at on 'f': end stops after "fs", the number is 24, and m_at lands
        // on the space, which the read loop then skips. Without a space, m_at stays on the last
        // digit or letter.
        qsizetype end = m_at;
        while (end < m_rtf.size() && QChar::isLetter(uchar(m_rtf[end])))
            ++end;
        const QByteArray word = m_rtf.mid(m_at, end - m_at);
        qsizetype numberEnd = end < m_rtf.size() && m_rtf[end] == '-' ? end + 1 : end;
        while (numberEnd < m_rtf.size() && QChar::isDigit(uchar(m_rtf[numberEnd])))
            ++numberEnd;
        const int number = m_rtf.mid(end, numberEnd - end).toInt();
        m_at = numberEnd < m_rtf.size() && m_rtf[numberEnd] == ' ' ? numberEnd : numberEnd - 1;
        m_out.words.append(word);
        Group &group = m_groups.last();
        // fonttbl, colortbl, info and pict hide their group only as its first word.
        if (group.first && (word == "fonttbl" || word == "colortbl" || word == "info" || word == "pict"))
            group.skip = true;
        // Once a group has seen pict, its later characters go to hex.
        group.picture = group.picture || word == "pict";
        group.first = false;
        if (word == "par" || word == "line") {
            put(QLatin1Char('\n'));
        } else if (word == "tab") {
            put(QLatin1Char('\t'));
        } else if (word == "u") {
            put(QChar(ushort(number < 0 ? number + 65536 : number)));
            m_pendingSkip = 1; // the stand-in character for readers without \u
        }
    }

    QByteArray m_rtf;
    qsizetype m_at = 0;
    QList<Group> m_groups;
    int m_pendingSkip = 0;
    RtfRead m_out;
};

// An open failure comes back as an RtfRead holding only the error.
inline RtfRead readRtf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RtfRead failed;
        failed.error = file.errorString();
        return failed;
    }
    return RtfReader(file.readAll()).read();
}

} // namespace kodal::report::test
