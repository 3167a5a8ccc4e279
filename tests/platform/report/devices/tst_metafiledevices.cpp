/*
 * Tests the EMF and WMF export devices by writing pages and reading the files back with small
 * parsers written here. The WMF parser also runs libwmf's wmf2svg, so text is found by a reader
 * other than the devices themselves. Pages come either from a hand-built page holding every item
 * kind or from a roster report generated by the engine. Each page goes through the shared write
 * helper. For each page, `texts` turns that page's file into a string of its texts and picture
 * sizes, or into an "<...>" error string that then fails the contains checks.
 */
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/engine/ReportEngine.h"

#include "../engine/EngineFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// Returns an empty array when the file cannot be opened, so the parsers then report a missing
// header instead of reading garbage.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian T at any byte offset, aligned or not; the caller must keep offset plus
// sizeof(T) inside bytes.
template <typename T> T at(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// A page with every kind of item a metafile draws, and text outside ASCII.
Page everyKindPage(PageResources &resources)
{
    // Registers the default font before the bold one; only the bold font's index is put on an
    // item.
    resources.fontIndex(FontSpec{});
    FontSpec bold;
    bold.bold = true;
    bold.pointSize = 14;
    const int boldFont = resources.fontIndex(bold);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    resources.pictures.push_back(picture);

    Page page;
    page.size = QSizeF(210, 297);
    // The returned reference points into page.items, so it must be used before the next add, since
    // a later push_back may move the elements.
    auto add = [&page](ItemKind kind, QRectF rect, const QString &text = {}) -> DisplayItem & {
        DisplayItem item;
        item.kind = kind;
        item.rect = rect;
        item.text = text;
        page.items.push_back(item);
        return page.items.back();
    };
    add(ItemKind::Text, QRectF(20, 20, 150, 8), QStringLiteral("Staff roster Müller café"));
    add(ItemKind::Text, QRectF(20, 30, 150, 8), QStringLiteral("Right aligned total")).flags = AlignRight;
    add(ItemKind::Text, QRectF(20, 70, 150, 8), QStringLiteral("Sum Ω 5 €"));
    add(ItemKind::Text, QRectF(20, 40, 40, 30), QStringLiteral("wrapped words across several short lines"))
        .flags = WordWrap;
    add(ItemKind::Text, QRectF(20, 80, 150, 10), QStringLiteral("Bold heading")).font = quint16(boldFont);
    add(ItemKind::Line, QRectF(20, 95, 170, 0));
    add(ItemKind::Rectangle, QRectF(20, 100, 50, 20)).fill = 0xffe0e0ff;
    add(ItemKind::RoundedRectangle, QRectF(80, 100, 50, 20));
    add(ItemKind::Ellipse, QRectF(140, 100, 50, 20)).fill = 0xffff0000;
    // Index 0 is the picture pushed above, because the caller passes resources that hold no
    // pictures yet.
    add(ItemKind::Picture, QRectF(20, 130, 40, 20)).picture = 0;
    DisplayItem &code = add(ItemKind::BarCode, QRectF(80, 130, 60, 15), QStringLiteral("12345678"));
    code.symbology = QStringLiteral("Code128");
    return page;
}

// A known report from the engine: 40 names, 16 detail lines on each 100 mm page.
Document rosterReport()
{
    ReportTemplate report = smallReport();
    report.bands.push_back(band(BandKind::Detail, 5, {dataText(QStringLiteral("Name"))}));
    MemoryTable table{{QStringLiteral("Name")}, {}};
    for (int i = 1; i <= 40; ++i)
        table.rows.append({QStringLiteral("Employee %1").arg(i, 2, 10, QLatin1Char('0'))});
    MemoryData data;
    data.add(QStringLiteral("Main"), table);
    DocumentSink sink;
    ReportEngine(report, data).generate(sink);
    // With 16 lines on each page, 40 names fill three pages: 16, 16 and 8.
    return sink.takeDocument();
}

void write(PageSink &device, const Document &document)
{
    // Every device gets the same order: begin with the name and page count, each page with the
    // shared resources, then end.
    device.begin(document.name, int(document.pages.size()));
    for (const Page &page : document.pages)
        device.addPage(page, document.resources);
    device.end();
}

// The texts of an enhanced metafile, after checking its header and that its records walk to the end.
QString emfTexts(const QByteArray &bytes)
{
    // The header must be the first record, of type 1. The checks that follow read the signature at
    // byte 40, the file size at 48 and the record count at 52.
    if (bytes.size() < 88 || at<quint32>(bytes, 0) != 1)
        return QStringLiteral("<no header record>");
    if (at<quint32>(bytes, 40) != 0x464D4520)
        return QStringLiteral("<no signature>");
    // The byte count stored in the header must equal the real file length.
    if (at<quint32>(bytes, 48) != quint32(bytes.size()))
        return QStringLiteral("<size %1 of %2 bytes>").arg(at<quint32>(bytes, 48)).arg(bytes.size());
    QString texts;
    quint32 records = 0;
    quint32 last = 0;
    for (qsizetype offset = 0; offset < bytes.size();) {
        const quint32 type = at<quint32>(bytes, offset);
        const quint32 size = at<quint32>(bytes, offset + 4);
        // A record must be at least 8 bytes long, a multiple of 4, and end inside the file;
        // otherwise the walk stops with an error naming the type, size and offset.
        if (size < 8 || size % 4 || offset + size > quint64(bytes.size()))
            return QStringLiteral("<record %1 of size %2 at %3>").arg(type).arg(size).arg(offset);
        if (type == 84) { // text of 16-bit characters
            // The character count sits at record offset 44. The offset of the 16-bit characters,
            // counted from the record's start, sits at 48.
            const quint32 count = at<quint32>(bytes, offset + 44);
            const quint32 start = at<quint32>(bytes, offset + 48);
            QString text(qsizetype(count), Qt::Uninitialized);
            for (quint32 i = 0; i < count; ++i)
                text[i] = QChar(at<quint16>(bytes, offset + start + 2 * i));
            texts += text + QLatin1Char('\n');
        } else if (type == 81) { // a stretched bitmap: its source size, and the bitmap header's
            // The source width and height sit at record offsets 40 and 44. The bitmap header's
            // offset is at 48, with its width and height 4 and 8 bytes into that header.
            const quint32 header = at<quint32>(bytes, offset + 48);
            texts += QStringLiteral("[picture %1x%2 %3x%4]\n")
                         .arg(at<qint32>(bytes, offset + 40))
                         .arg(at<qint32>(bytes, offset + 44))
                         .arg(at<qint32>(bytes, offset + header + 4))
                         .arg(at<qint32>(bytes, offset + header + 8));
        }
        ++records;
        last = type;
        offset += size;
    }
    // The records walked must match the count in the header, and the walk must end on a record of
    // type 14.
    if (records != at<quint32>(bytes, 52))
        return QStringLiteral("<%1 records walked, header says %2>").arg(records).arg(at<quint32>(bytes, 52));
    if (last != 14)
        return QStringLiteral("<last record %1>").arg(last);
    return texts;
}

// The placeable header's checksum and the record sizes, then the picture as SVG through libwmf's converter.
QString wmfTexts(const QByteArray &bytes, const QString &path)
{
    // The placeable header takes the first 22 bytes; its checksum is the XOR of its first ten
    // 16-bit words, checked against the word at byte 20.
    if (bytes.size() < 40 || at<quint32>(bytes, 0) != 0x9AC6CDD7)
        return QStringLiteral("<no placeable header>");
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= at<quint16>(bytes, i);
    if (checksum != at<quint16>(bytes, 20))
        return QStringLiteral("<checksum>");
    // The metafile header that follows stores the file size in 16-bit words at its byte 6;
    // doubled, it must equal the bytes after the placeable header.
    if (at<quint32>(bytes, 22 + 6) * 2 != quint32(bytes.size() - 22))
        return QStringLiteral("<size in words>");
    // Starting at 0xffff makes a file with no records fail the last-record check below.
    quint16 function = 0xffff;
    QString pictures;
    // Records start after the 22-byte placeable header and the 18-byte metafile header. Each
    // record begins with its size in words, then a function number.
    for (qsizetype offset = 22 + 18; offset < bytes.size();) {
        const quint32 words = at<quint32>(bytes, offset);
        function = at<quint16>(bytes, offset + 4);
        if (words < 3 || offset + 2 * qsizetype(words) > bytes.size())
            return QStringLiteral("<record %1 of %2 words at %3>").arg(function).arg(words).arg(offset);
        // The source width and height are stored as height at 12 and width at 14, so they are read
        // in that order. The bitmap header starts at record offset 28.
        if (function == 0x0F43) // a stretched bitmap: its source size, and the bitmap header's
            pictures += QStringLiteral("[picture %1x%2 %3x%4]\n")
                            .arg(at<qint16>(bytes, offset + 14))
                            .arg(at<qint16>(bytes, offset + 12))
                            .arg(at<qint32>(bytes, offset + 28 + 4))
                            .arg(at<qint32>(bytes, offset + 28 + 8));
        offset += 2 * qsizetype(words);
    }
    // The last record walked must have function number 0.
    if (function != 0)
        return QStringLiteral("<last record %1>").arg(function);
    QProcess process;
    // wmf2svg writes path.svg next to the page file. That SVG is read, then removed so the
    // per-page file count stays right, and appended after the picture lines.
    process.start(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), path + QStringLiteral(".svg"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<wmf2svg failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    const QString svg = QString::fromUtf8(readAll(path + QStringLiteral(".svg")));
    QFile::remove(path + QStringLiteral(".svg"));
    return pictures + svg;
}

QString texts(const QString &device, const QString &path)
{
    const QByteArray bytes = readAll(path);
    // Any device name other than "EMF" is read as WMF.
    return device == QLatin1String("EMF") ? emfTexts(bytes) : wmfTexts(bytes, path);
}

} // namespace

class MetafileDevicesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void everyItemKind_data();
    void everyItemKind();
    void knownReportPerPage_data();
    void knownReportPerPage();

private:
    // Replaced in each init, which drops the previous folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void MetafileDevicesTest::init()
{
    // Only the WMF row needs wmf2svg, so only that row is skipped when it is missing. The data tag
    // is checked for null before it is wrapped in a QByteArray.
    if (QStandardPaths::findExecutable(QStringLiteral("wmf2svg")).isEmpty() && QTest::currentDataTag() &&
        QByteArray(QTest::currentDataTag()) == "WMF")
        QSKIP("libwmf's wmf2svg is not installed");
    m_dir = std::make_unique<QTemporaryDir>(); // each test on a folder of its own
    QVERIFY(m_dir->isValid());
}

void MetafileDevicesTest::everyItemKind_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("expected");
    // Byte strings searched for in the page file itself, before any conversion.
    QTest::addColumn<QByteArrayList>("rawTexts"); // as they must stand in the file
    QTest::newRow("EMF") << "EMF"
                         << QStringList{QStringLiteral("Staff roster Müller café"),
                                        QStringLiteral("Right aligned total"), QStringLiteral("Bold heading"),
                                        QStringLiteral("Sum Ω 5 €")}
                         << QByteArrayList();
    // The converter passes the code page's bytes through, so the letters outside ASCII are checked in the
    // file: Windows-1252, with '?' for what it has no letter for.
    QTest::newRow("WMF") << "WMF"
                         << QStringList{QStringLiteral("Staff roster M"),
                                        QStringLiteral("Right aligned total"), QStringLiteral("Bold heading"),
                                        QStringLiteral("Sum ? 5 ")}
                         << QByteArrayList{"M\xFC"
                                           "ller caf\xE9",
                                           "Sum ? 5 \x80"};
}

// A page of every item kind makes a well-formed file whose text a reader other than ours finds.
void MetafileDevicesTest::everyItemKind()
{
    QFETCH(QString, device);
    QFETCH(QStringList, expected);
    QFETCH(QByteArrayList, rawTexts);
    Document document;
    document.name = QStringLiteral("Kinds");
    document.pages.push_back(everyKindPage(document.resources));
    const QString path = m_dir->filePath(QStringLiteral("kinds.") + exportDevice(device)->extension);
    write(*exportDevice(device)->create(path), document);
    // Pages are written to separate files, so only page 1's file, under the name pageFileName
    // gives it, is read.
    const QString found = texts(device, pageFileName(path, 1));
    for (const QByteArray &raw : rawTexts)
        QVERIFY2(readAll(pageFileName(path, 1)).contains(raw), raw.constData());
    for (const QString &text : expected)
        QVERIFY2(found.contains(text), qPrintable(found.left(4000)));
    // Wrapped text breaks into lines of its own.
    QVERIFY2(!found.contains(QStringLiteral("wrapped words across several short lines")),
             qPrintable(found.left(4000)));
    QVERIFY2(found.contains(QStringLiteral("wrapped")), qPrintable(found.left(4000)));
    // Reads the SVG width and the x translation of the matrix just before "Staff roster". With a
    // width of 210 units, x must be about 20, since 20 / 210 ≈ 0.095 within 0.01.
    if (device == QLatin1String("WMF")) { // the page keeps its margins: the first text 20 mm in, of 210
        const QRegularExpressionMatch width =
            QRegularExpression(QStringLiteral("<svg width=\"([\\d.]+)\"")).match(found);
        const QRegularExpressionMatch text =
            QRegularExpression(QStringLiteral("matrix\\([^)]* ([\\d.]+) [\\d.]+\\)\"\\s*>Staff roster"))
                .match(found);
        QVERIFY2(width.hasMatch() && text.hasMatch(), qPrintable(found.left(2000)));
        QVERIFY2(qAbs(text.captured(1).toDouble() / width.captured(1).toDouble() - 20.0 / 210) < 0.01,
                 qPrintable(text.captured(0)));
    }
    // The picture with its own pixels, and the bar code painted at 300 dots per inch (60 x 15 mm).
    QVERIFY2(found.contains(QStringLiteral("[picture 40x20 40x20]")), qPrintable(found.left(4000)));
    // 60 mm at 300 dpi is 60 / 25.4 × 300 ≈ 708.7, giving 709 pixels; 15 mm gives about 177.2,
    // giving 177.
    QVERIFY2(found.contains(QStringLiteral("[picture 709x177 709x177]")), qPrintable(found.left(4000)));
}

void MetafileDevicesTest::knownReportPerPage_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("EMF") << "EMF";
    QTest::newRow("WMF") << "WMF";
}

// A generated report: one file per page, each holding exactly the names printed on its page.
void MetafileDevicesTest::knownReportPerPage()
{
    QFETCH(QString, device);
    const Document document = rosterReport();
    QCOMPARE(document.pages.size(), size_t(3));
    const QString path = m_dir->filePath(QStringLiteral("roster.") + exportDevice(device)->extension);
    write(*exportDevice(device)->create(path), document);
    // Exactly three files, hidden ones included, means one file per page and nothing left over.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    int next = 1;
    // Each page's file must hold the next name not yet seen. The while loop then moves past every
    // following name that page also holds, so names must appear in order across the pages.
    for (int page = 1; page <= 3; ++page) {
        const QString found = texts(device, pageFileName(path, page));
        QVERIFY2(found.contains(QStringLiteral("Employee %1").arg(next, 2, 10, QLatin1Char('0'))),
                 qPrintable(found.left(2000)));
        while (next <= 40 && found.contains(QStringLiteral("Employee %1").arg(next, 2, 10, QLatin1Char('0'))))
            ++next;
    }
    // Reaching 41 means all 40 names were found, in order.
    QCOMPARE(next, 41);
}

QTEST_MAIN(MetafileDevicesTest)
#include "tst_metafiledevices.moc"
