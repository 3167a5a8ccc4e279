#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace kodal::import {

enum class TextEncoding { Utf8, Latin1, Windows1252 };

struct DelimitedFormat
{
    char delimiter = ',';
    char qualifier = '"'; // 0: fields are never quoted
    bool header = true;   // the first record names the columns
    TextEncoding encoding = TextEncoding::Utf8;
};

// One record of the file: the line it starts on (1 for the first) and its fields, or why it cannot be read.
struct SourceRecord
{
    qint64 line = 0;
    QStringList fields;
    QString error;
};

// Reads delimited text a record at a time from a device, holding at most one record (capped at
// maxRecordBytes) and one read buffer, so a file of any size streams through a constant amount of memory.
// CR LF, LF and a lone CR end a line; a UTF-8 byte-order mark is skipped. A qualified field may hold the
// delimiter, line breaks and doubled qualifiers. A record that cannot be read (too long, not closed, not
// valid in the encoding, the wrong number of fields) comes back with an error and the reading goes on with
// the next one; a file that cannot be read at all (empty, binary, no header) is refused by start().
class DelimitedReader
{
public:
    static constexpr qint64 maxRecordBytes = 1 << 20;

    DelimitedReader(QIODevice &device, const DelimitedFormat &format);

    // Reads the header when the format has one. Returns why the file is refused, or an empty text.
    QString start();
    // The column names: the header's, or "Field1", "Field2", ... after the first record without a header.
    const QStringList &columns() const { return m_columns; }
    // The next record; false at the end of the file.
    bool next(SourceRecord &record);
    // Bytes consumed so far, for progress.
    qint64 position() const { return m_consumed; }

    // Text of one field in the encoding; false when it is not valid in it.
    static bool decode(const QByteArray &bytes, TextEncoding encoding, QString &text);

private:
    bool readRaw(QList<QByteArray> &fields, qint64 &line, QString &error);
    bool fill();
    // The characters from the read position that are neither `stop` nor a line break.
    qsizetype ordinaryRun(char stop) const;

    QIODevice &m_device;
    DelimitedFormat m_format;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    qint64 m_line = 1;
    bool m_atEnd = false;
    bool m_pendingLf = false; // a CR ended the last line; a LF right after it belongs to it
    QStringList m_columns;
    int m_expected = -1; // fields per record; -1 until known
};

} // namespace kodal::import
