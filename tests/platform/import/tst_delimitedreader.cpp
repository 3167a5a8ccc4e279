// The delimited-text reader on the inputs other systems really produce, good and bad: each record comes back
// with its fields and the line it starts on, or with a clear error, and the reading goes on after it.
#include "platform/import/DelimitedReader.h"

#include <QBuffer>
#include <QTest>

using kodal::import::DelimitedFormat;
using kodal::import::DelimitedReader;
using kodal::import::SourceRecord;
using kodal::import::TextEncoding;

namespace {

// Everything the reader makes of `bytes`: the refusal ("refused: ..."), or the columns and then one line per
// record, "<line>: a|b|c" or "<line>! error".
QString readAll(const QByteArray &bytes, const DelimitedFormat &format)
{
    // QBuffer needs a QByteArray it can point at and the argument is const, so a local copy is
    // used. The buffer outlives the reader because both are locals of this function.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    DelimitedReader reader(buffer, format);
    // start returns an empty string when reading can begin, or the reason for refusing. After a
    // refusal no record is read.
    const QString refusal = reader.start();
    if (!refusal.isEmpty())
        return QStringLiteral("refused: ") + refusal;
    QStringList out;
    SourceRecord record;
    // next returns false only at the end of the input. A bad record still comes back, with error
    // set, and the loop goes on past it.
    while (reader.next(record)) {
        out.append(record.error.isEmpty()
                       ? QStringLiteral("%1: %2").arg(record.line).arg(record.fields.join(QLatin1Char('|')))
                       : QStringLiteral("%1! %2").arg(record.line).arg(record.error));
    }
    // The columns are printed even when there are no records, which is why a file with only a
    // header reads "[A|B] " with a trailing space.
    return QStringLiteral("[") + reader.columns().join(QLatin1Char('|')) + QStringLiteral("] ") +
           out.join(QStringLiteral(" / "));
}

} // namespace

// Every case goes through readAll, so each expectation is a single string holding the columns, the
// line numbers and the fields or errors.
class TestDelimitedReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void records_data();
    void records();
    void longRecordIsCutAndReadingGoesOn_data();
    void longRecordIsCutAndReadingGoesOn();
};

void TestDelimitedReader::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("expected");
    // The encoding travels through the test table as an int and is cast back to TextEncoding in
    // records().
    const int utf8 = int(TextEncoding::Utf8);

    QTest::newRow("LF") << QByteArray("SSN,Name\n1,Al\n2,Bo\n") << ',' << true << utf8
                        << "[SSN|Name] 2: 1|Al / 3: 2|Bo";
    QTest::newRow("CRLF, no final break")
        << QByteArray("SSN,Name\r\n1,Al\r\n2,Bo") << ',' << true << utf8 << "[SSN|Name] 2: 1|Al / 3: 2|Bo";
    QTest::newRow("lone CR") << QByteArray("SSN,Name\r1,Al\r2,Bo\r") << ',' << true << utf8
                             << "[SSN|Name] 2: 1|Al / 3: 2|Bo";
    QTest::newRow("BOM skipped") << QByteArray("\xEF\xBB\xBFSSN,Name\n1,\xC3\xA9mile\n") << ',' << true
                                 << utf8 << QString::fromUtf8("[SSN|Name] 2: 1|\u00e9mile");
    QTest::newRow("quoted delimiter, quote, line break")
        << QByteArray("SSN,Note,X\n1,\"a, \"\"b\"\"\r\nc\",z\n2,,\n") << ',' << true << utf8
        << "[SSN|Note|X] 2: 1|a, \"b\"\r\nc|z / 4: 2||";
    QTest::newRow("blank lines skipped")
        << QByteArray("A,B\n\n1,2\r\n\r\n3,4\n") << ',' << true << utf8 << "[A|B] 3: 1|2 / 5: 3|4";
    QTest::newRow("fewer fields") << QByteArray("A,B,C\n1,2\n4,5,6\n") << ',' << true << utf8
                                  << "[A|B|C] 2! 2 fields where the header has 3 / 3: 4|5|6";
    QTest::newRow("more fields") << QByteArray("A,B\n1,2,3\n4,5\n") << ',' << true << utf8
                                 << "[A|B] 2! 3 fields where the header has 2 / 3: 4|5";
    // Without a header the columns are named Field1, Field2 and so on from the first record, and
    // later records are checked against that count.
    QTest::newRow("no header") << QByteArray("1;2\n3;4;5\n") << ';' << false << utf8
                               << "[Field1|Field2] 1: 1|2 / 2! 3 fields where the first record has 2";
    // A space inside an unquoted field is kept, and the qualifiers around q are removed.
    QTest::newRow("tab") << QByteArray("A\tB\nx y\t\"q\"\n") << '\t' << true << utf8 << "[A|B] 2: x y|q";
    // Only the record with the bad byte fails, and the field is counted from 1. The record after
    // it reads normally.
    QTest::newRow("invalid UTF-8") << QByteArray("A,B\n1,\xC3(\n2,ok\n") << ',' << true << utf8
                                   << "[A|B] 2! field 2 is not valid UTF-8 text / 3: 2|ok";
    // The source encoding is applied when decoding: in Windows-1252 the bytes 0x80, 0x93 and 0x94
    // are the euro sign and curly quotes, and in Latin-1 0xE9 is é.
    QTest::newRow("Windows-1252") << QByteArray("A\n\x80 \x93x\x94\n") << ',' << true
                                  << int(TextEncoding::Windows1252)
                                  << QString::fromUtf8("[A] 2: \u20ac \u201cx\u201d");
    QTest::newRow("Latin-1") << QByteArray("A\n\xE9\n") << ',' << true << int(TextEncoding::Latin1)
                             << QString::fromUtf8("[A] 2: \u00e9");
    QTest::newRow("quote not closed")
        << QByteArray("A,B\n1,2\n3,\"open\n4,5\n") << ',' << true << utf8
        << "[A|B] 2: 1|2 / 3! a quoted field is not closed before the end of the file";
    QTest::newRow("text after closing quote")
        << QByteArray("A,B\n\"x\"y,2\n3,4\n") << ',' << true << utf8
        << "[A|B] 2! text follows the closing qualifier of field 1 / 3: 3|4";
    // A file holding only a BOM counts as empty, like a file with no bytes at all.
    QTest::newRow("empty file") << QByteArray() << ',' << true << utf8 << "refused: The file is empty.";
    QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << ',' << true << utf8
                                << "refused: The file is empty.";
    // The explicit length of 16 is needed because the literal contains NUL bytes, and the
    // constructor that takes only a pointer would stop at the first one.
    QTest::newRow("binary file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << ',' << true << utf8
                                 << "refused: The file is not a text file: it holds binary data.";
    QTest::newRow("header not valid") << QByteArray("A,\xFF\n1,2\n") << ',' << true << utf8
                                      << "refused: The header line is not valid UTF-8 text.";
    // A file with only a header is not refused: it gives its columns and no records.
    QTest::newRow("header only") << QByteArray("A,B\r\n") << ',' << true << utf8 << "[A|B] ";
}

void TestDelimitedReader::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(char, delimiter);
    QFETCH(bool, header);
    QFETCH(int, encoding);
    QFETCH(QString, expected);
    // Only delimiter, header and encoding vary, and every other member keeps its default.
    DelimitedFormat format;
    format.delimiter = delimiter;
    format.header = header;
    format.encoding = TextEncoding(encoding);
    QCOMPARE(readAll(bytes, format), expected);
}

// A line far longer than any record (a file that is no table at all) is reported as one bad record, held in
// no more than the cap, and the records after it are read as usual, on the lines they stand on. Records of
// several times the cap are stepped over in one pass (the benchmark times a 5 MB one).
void TestDelimitedReader::longRecordIsCutAndReadingGoesOn_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("linesInRecord");
    // Every case is built in multiples of the reader's own cap, so the cases track its value.
    const qsizetype cap = DelimitedReader::maxRecordBytes;
    // These are three caps of text on one line, in a field that is not quoted.
    QTest::newRow("plain field") << (QByteArray("1,") + QByteArray(cap * 3, 'x')) << 1;
    QTest::newRow("quoted field") << (QByteArray("1,\"") + QByteArray(cap * 3, 'x') + "\"") << 1;
    // There are five cap-long lines, each ending in CRLF inside the quotes, so the record spans
    // six lines: the five breaks plus the line with the closing quote.
    QByteArray broken("\"");
    for (int i = 0; i < 5; ++i)
        broken += QByteArray(cap, 'y') + "\r\n";
    QTest::newRow("quoted field with line breaks") << (broken + "\",1") << 6;
    // A record of nothing but delimiters is about 2 × cap empty fields.
    QTest::newRow("nothing but delimiters") << QByteArray(cap * 2, ',') << 1;
    // "ab," repeated cap times is 3 × cap bytes of short fields.
    QTest::newRow("many short fields") << QByteArray("ab,").repeated(cap) << 1;
}

void TestDelimitedReader::longRecordIsCutAndReadingGoesOn()
{
    QFETCH(QByteArray, record);
    QFETCH(int, linesInRecord);
    const QByteArray bytes = "A,B\n" + record + "\n2,3\n";
    // The default format is expected to split on commas and to read a header, since the columns
    // come back as A and B.
    QCOMPARE(readAll(bytes, DelimitedFormat{}),
             QStringLiteral("[A|B] 2! the record is longer than 1 MB / %1: 2|3").arg(2 + linesInRecord));
}

QTEST_GUILESS_MAIN(TestDelimitedReader)
#include "tst_delimitedreader.moc"
