/*
 * Streams delimited text in 64 KB chunks through a byte-level state machine that splits records
 * into raw fields, then decodes each field in the chosen encoding and checks the field count.
 * start must run first: it loads the first chunk, refuses empty or binary files, skips a UTF-8
 * byte-order mark and reads the header. After that, next returns one record per call. m_pos,
 * m_consumed, m_line and m_pendingLf carry the position across calls and chunk boundaries, so a
 * record or a CR LF pair split between chunks is still read whole. The header or the first record
 * fixes the number of fields.
 */
#include "platform/import/DelimitedReader.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>

namespace kodal::import {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; its five unassigned bytes keep their C1 codes.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Latin1:
        return QStringLiteral("Latin-1");
    case TextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}

} // namespace

DelimitedReader::DelimitedReader(QIODevice &device, const DelimitedFormat &format)
    : m_device(device), m_format(format)
{
}

bool DelimitedReader::fill()
{
    // Once a read comes back empty the device is not read again.
    if (m_atEnd)
        return false;
    // Replaces the buffer outright; it is only called when every byte before m_pos has been used.
    m_buffer = m_device.read(kChunk);
    m_pos = 0;
    if (m_buffer.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    return true;
}

QString DelimitedReader::start()
{
    if (!fill())
        return QStringLiteral("The file is empty.");
    // Text never holds a NUL byte; a file that does in its first block is no delimited text.
    if (m_buffer.contains('\0'))
        return QStringLiteral("The file is not a text file: it holds binary data.");
    if (m_format.encoding == TextEncoding::Utf8 && m_buffer.startsWith("\xEF\xBB\xBF")) {
        m_pos = 3;
        // Counted as consumed so that position() keeps measuring bytes of the file.
        m_consumed = 3;
    }
    if (!m_format.header)
        return {};
    QList<QByteArray> raw;
    QString error;
    qint64 line = 0;
    if (!readRaw(raw, line, error))
        return QStringLiteral("The file is empty.");
    if (!error.isEmpty())
        return QStringLiteral("The header line cannot be read: %1.").arg(error);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString name;
        if (!decode(raw.at(i), m_format.encoding, name))
            return QStringLiteral("The header line is not valid %1 text.")
                .arg(encodingName(m_format.encoding));
        name = name.trimmed();
        // A blank header cell is named by its 1-based position: a blank third cell becomes Field3.
        m_columns.append(name.isEmpty() ? QStringLiteral("Field%1").arg(i + 1) : name);
    }
    m_expected = int(m_columns.size());
    return {};
}

bool DelimitedReader::readRaw(QList<QByteArray> &fields, qint64 &line, QString &error)
{
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterQuote };
    const char delimiter = m_format.delimiter;
    const char qualifier = m_format.qualifier;
    fields.clear();
    error.clear();
    QByteArray field;
    // Bytes kept plus delimiters for the whole record; it is not reset between fields, so the cap
    // applies to the record as a whole.
    qint64 size = 0;
    bool tooLong = false;
    bool any = false;
    // Used only inside quotes, so that a LF right after a CR there counts as one line break.
    bool previousCr = false;
    State state = State::FieldStart;
    // The record's starting line; each blank line skipped below moves it forward.
    line = m_line;
    const auto append = [&](char c) {
        if (size >= maxRecordBytes) {
            tooLong = true;
            return;
        }
        field.append(c);
        ++size;
    };
    for (;;) {
        // Inside a field, the run of ordinary characters up to the next one that matters is taken whole;
        // past the cap it is stepped over whole too, so a record of any length is read in one pass.
        if ((state == State::Unquoted || state == State::Quoted) && m_pos < m_buffer.size()) {
            const qsizetype run = ordinaryRun(state == State::Quoted ? qualifier : delimiter);
            if (run > 0) {
                // Example: with size at 1048000 and a run of 1000, kept is 576 (1048576 −
                // 1048000), tooLong is set, and all 1000 bytes are still consumed.
                const qsizetype kept =
                    qsizetype(std::min<qint64>(run, std::max<qint64>(0, maxRecordBytes - size)));
                field.append(m_buffer.constData() + m_pos, kept);
                size += kept;
                tooLong = tooLong || kept < run;
                m_pos += run;
                m_consumed += run;
                previousCr = false;
                continue;
            }
        }
        // End of input: a record with any content is returned as read. An unclosed quote is
        // reported, but its field is still added.
        if (m_pos >= m_buffer.size() && !fill()) {
            if (!any)
                return false;
            if (state == State::Quoted)
                error = QStringLiteral("a quoted field is not closed before the end of the file");
            fields.append(field);
            break;
        }
        const char c = m_buffer.at(m_pos++);
        ++m_consumed;
        // A CR that ended the previous line, even in an earlier chunk or call, swallows one LF
        // that follows it directly.
        if (m_pendingLf) {
            m_pendingLf = false;
            if (c == '\n')
                continue;
        }
        // Set only after the swallowed LF is checked, so that LF does not make a record.
        any = true;
        if (state == State::Quoted) {
            if (c == qualifier) {
                state = State::QuoteInQuoted;
            } else {
                // Line breaks inside a quoted field still advance the line count; CR LF counts
                // once.
                if (c == '\r' || (c == '\n' && !previousCr))
                    ++m_line;
                append(c);
            }
            previousCr = c == '\r';
            continue;
        }
        // A qualifier inside quotes is either the first of a doubled pair, standing for one
        // qualifier, or the closing one; the next character decides which.
        if (state == State::QuoteInQuoted) {
            if (c == qualifier) {
                append(c);
                state = State::Quoted;
                continue;
            }
            // After a closing qualifier the character falls through, so a delimiter or line break
            // ends the field as usual.
            state = State::AfterQuote;
        }
        if (c == '\n' || c == '\r') {
            ++m_line;
            m_pendingLf = c == '\r';
            // Only a line with no characters at all is blank: a line of spaces, or one holding
            // just an empty quoted field, is a record.
            if (fields.isEmpty() && state == State::FieldStart && size == 0) { // a blank line is no record
                line = m_line;
                any = false;
                continue;
            }
            fields.append(field);
            break;
        }
        if (c == delimiter) {
            // A delimiter counts towards the record's length, so a line of nothing but delimiters is capped
            // as well; a record past the cap is thrown away and its fields need not be kept.
            tooLong = tooLong || ++size > maxRecordBytes;
            if (!tooLong)
                fields.append(field);
            field.clear();
            state = State::FieldStart;
            continue;
        }
        if (state == State::AfterQuote) {
            // Only the first such problem is reported, with the 1-based field number; the stray
            // characters are dropped.
            if (error.isEmpty())
                error =
                    QStringLiteral("text follows the closing qualifier of field %1").arg(fields.size() + 1);
            continue;
        }
        // A qualifier opens quoting only as a field's first character; anywhere else in an
        // unquoted field it is plain text. A qualifier of 0 never matches.
        if (state == State::FieldStart && qualifier != 0 && c == qualifier) {
            state = State::Quoted;
            previousCr = false;
            continue;
        }
        state = State::Unquoted;
        append(c);
    }
    // Overrides any earlier error; with maxRecordBytes at 1 << 20, the message says 1 MB.
    if (tooLong)
        error = QStringLiteral("the record is longer than %1 MB").arg(maxRecordBytes >> 20);
    return true;
}

qsizetype DelimitedReader::ordinaryRun(char stop) const
{
    const char *data = m_buffer.constData();
    qsizetype end = m_pos;
    // Stops at `stop`, a CR, a LF or the end of the buffer, so a run never crosses a chunk
    // boundary.
    while (end < m_buffer.size() && data[end] != stop && data[end] != '\n' && data[end] != '\r')
        ++end;
    return end - m_pos;
}

bool DelimitedReader::next(SourceRecord &record)
{
    QList<QByteArray> raw;
    // The fields are cleared before use, so a record with a read error comes back with none and
    // its field count goes unchecked.
    if (!readRaw(raw, record.line, record.error))
        return false;
    record.fields.clear();
    if (!record.error.isEmpty())
        return true;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString text;
        // Checked for every field, since start looked for NUL bytes only in the first chunk.
        if (raw.at(i).contains('\0')) {
            record.error = QStringLiteral("field %1 holds binary data").arg(i + 1);
            return true;
        }
        if (!decode(raw.at(i), m_format.encoding, text)) {
            record.error = QStringLiteral("field %1 is not valid %2 text")
                               .arg(i + 1)
                               .arg(encodingName(m_format.encoding));
            return true;
        }
        record.fields.append(text);
    }
    // Without a header, the first well-formed record fixes the count and the names Field1 to
    // FieldN; records that fail before that point do not.
    if (m_expected < 0) {
        m_expected = int(record.fields.size());
        for (int i = 1; i <= m_expected; ++i)
            m_columns.append(QStringLiteral("Field%1").arg(i));
    } else if (record.fields.size() != m_expected) {
        record.error = QStringLiteral("%1 fields where the %2 has %3")
                           .arg(record.fields.size())
                           .arg(m_format.header ? QStringLiteral("header") : QStringLiteral("first record"))
                           .arg(m_expected);
        // A record of the wrong width keeps its error but loses its fields.
        record.fields.clear();
    }
    return true;
}

bool DelimitedReader::decode(const QByteArray &bytes, TextEncoding encoding, QString &text)
{
    switch (encoding) {
    case TextEncoding::Utf8: {
        // Plain ASCII (most fields of most files) is read as it stands; only the rest needs the decoder.
        if (!bytes.isEmpty() &&
            std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return (b & 0x80) == 0; })) {
            text = QString::fromLatin1(bytes);
            return true;
        }
        // Each field gets a fresh decoder, so an invalid sequence is judged within that field
        // alone.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder(bytes);
        return !decoder.hasError();
    }
    case TextEncoding::Latin1:
        text = QString::fromLatin1(bytes);
        return true;
    case TextEncoding::Windows1252:
        // One character per byte, since every byte maps to exactly one character in this encoding.
        text.resize(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes.at(i));
            // Only bytes 0x80 to 0x9F are looked up in the table; every other byte becomes the
            // code point with the same number.
            text[i] = (b >= 0x80 && b < 0xA0) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
        }
        return true;
    }
    return false;
}

} // namespace kodal::import
