/*
 * Tests the HTML and RTF export devices. A hand-made three-page document and a roster generated by
 * the engine are written through a device's begin, addPage and end calls, then read back with
 * readHtml or readRtf to check pages, texts, styles, drawings and pictures. Other cases make the
 * target unwritable or cap file size with RLIMIT_FSIZE, then check that the DeviceError names the
 * file and the reason and that no file is left behind. A sink destroyed without end() must drop
 * its output and leave an older file of the same name untouched. init gives each test a fresh
 * temporary folder.
 */
#include "../engine/EngineFixture.h"
#include "DeviceTestFolders.h"
#include "TextFileReaders.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/ExportDevices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// Texts that break a file when written unescaped: markup and RTF syntax characters, non-ASCII, a line end.
const QStringList awkwardTexts = {
    QStringLiteral("Roster <b>&amp;</b> \"quoted\" 'single'"),
    QStringLiteral("Braces {x} and back\\slash \\par"),
    QStringLiteral("Zoë Ångström – 日本 \U0001F600"),
};

// font is a number from the document's font resources; the default 0 is used with the first font
// that handMadeDocument registers.
DisplayItem textItem(const QString &text, QRectF rect, quint16 font = 0)
{
    DisplayItem item;
    item.rect = rect;
    item.text = text;
    item.font = font;
    return item;
}

// Three pages: texts, then a landscape page, then one with every kind of drawing.
Document handMadeDocument()
{
    Document document;
    document.name = QStringLiteral("Roster <test>");
    // The default font is registered before the bold Courier one, so plain text items and the bold
    // red item get different font numbers.
    document.resources.fontIndex(FontSpec{});
    FontSpec courier;
    courier.family = QStringLiteral("Courier New");
    courier.bold = true;
    const quint16 bold = quint16(document.resources.fontIndex(courier));
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    // The only resource picture, so picture number 0 on page three refers to it; both readers
    // check its 64 × 32 size and dark blue pixel.
    document.resources.pictures.push_back(picture);

    // Only the second page is landscape, which the RTF test checks as exactly one lndscpsxn word.
    const QSizeF sizes[] = {QSizeF(210, 297), QSizeF(297, 210), QSizeF(210, 297)};
    for (int n = 1; n <= 3; ++n) {
        Page page;
        page.number = n;
        page.size = sizes[n - 1];
        // Page n's first text is awkwardTexts[n - 1], so the readers can compare each page's first
        // text with that entry.
        page.items.push_back(textItem(awkwardTexts[n - 1], QRectF(20, 20, 150, 10)));
        document.pages.push_back(page);
    }
    DisplayItem red = textItem(QStringLiteral("Bold red"), QRectF(20, 40, 50, 8), bold);
    red.color = qRgb(255, 0, 0);
    document.pages[1].items.push_back(red);
    DisplayItem rich =
        textItem(QStringLiteral("<p>Rich <b>bold</b> &lt;part&gt;</p><p>second</p>"), QRectF(20, 60, 80, 20));
    rich.kind = ItemKind::RichText;
    document.pages[1].items.push_back(rich);

    std::vector<DisplayItem> &items = document.pages[2].items;
    // Three shapes share one rect; the HTML reader expects 3 shapes, and the RTF reader expects 3
    // "do" words with one each of dpline, dprect and dpellipse.
    for (ItemKind kind : {ItemKind::Line, ItemKind::Rectangle, ItemKind::Ellipse}) {
        DisplayItem shape;
        shape.kind = kind;
        shape.rect = QRectF(20, 100, 60, 30);
        shape.fill = qRgb(200, 200, 0);
        items.push_back(shape);
    }
    DisplayItem image;
    image.kind = ItemKind::Picture;
    image.rect = QRectF(20, 140, 60, 30);
    image.picture = 0;
    items.push_back(image);
    // The bar code is exported as a picture, which is why both readers find two pictures on page
    // three.
    DisplayItem code;
    code.kind = ItemKind::BarCode;
    code.rect = QRectF(20, 180, 60, 15);
    code.symbology = QStringLiteral("Code128");
    code.text = QStringLiteral("EMP-0042");
    items.push_back(code);
    return document;
}

// A roster the engine generates over 20 employees on small pages, so that it runs to several pages.
Document knownReport()
{
    MemoryTable rows;
    rows.fields = {QStringLiteral("Name")};
    // The numbers are zero-padded to a fixed width so no name is a prefix of another; unpadded,
    // "Employee 1" would also match inside "Employee 10".
    for (int i = 1; i <= 20; ++i)
        rows.rows.append({QStringLiteral("Employee %1").arg(i, 2, 10, QLatin1Char('0'))});
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    report.bands.push_back(band(BandKind::Detail, 10, {dataText(QStringLiteral("Name"), 0, 2)}));
    // The engine writes into a DocumentSink, so the same pages can be handed to each device
    // afterwards.
    DocumentSink sink;
    ReportEngine(report, data).generate(sink);
    return sink.takeDocument();
}

// announcedPages goes to begin unchanged; 0 is the "count unknown" case that the HTML link rows
// exercise.
void write(PageSink &device, const Document &document, int announcedPages)
{
    device.begin(document.name, announcedPages);
    for (const Page &page : document.pages)
        device.addPage(page, document.resources);
    device.end();
}

} // namespace

class TextDevicesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void htmlPagesTextsAndLinks_data();
    void htmlPagesTextsAndLinks();
    void rtfPagesTextsAndDrawings();
    void knownReportReadsBack_data();
    void knownReportReadsBack();
    void writeErrorsNameFileAndReason_data();
    void writeErrorsNameFileAndReason();
    void unfinishedRunLeavesNoFile_data();
    void unfinishedRunLeavesNoFile();
    void fullDiskFailsAndLeavesNoFile_data();
    void fullDiskFailsAndLeavesNoFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TextDevicesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>(); // each test on a folder of its own
    QVERIFY(m_dir->isValid());
}

// A run that does not know its page count links "last" to a mark on the page that came last.
void TextDevicesTest::htmlPagesTextsAndLinks_data()
{
    QTest::addColumn<int>("announcedPages");
    QTest::addColumn<QStringList>("lastLinks");

    // With the count unknown, pages 1 and 2 are written before the last page is known, so they
    // link to #last, a mark carried only by page 3; page 3 itself links to #page3.
    QTest::newRow("count known") << 3 << QStringList{"#page3", "#page3", "#page3"};
    QTest::newRow("count unknown") << 0 << QStringList{"#last", "#last", "#page3"};
}

void TextDevicesTest::htmlPagesTextsAndLinks()
{
    QFETCH(int, announcedPages);
    QFETCH(QStringList, lastLinks);

    const QString path = m_dir->filePath(QStringLiteral("roster.htm"));
    const std::unique_ptr<PageSink> device = exportDevice(QStringLiteral("HTML"))->create(path);
    write(*device, handMadeDocument(), announcedPages);

    QString error;
    const QList<HtmlPage> pages = readHtml(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        const HtmlPage &page = pages[n - 1];
        QCOMPARE(page.id, QStringLiteral("page%1").arg(n));
        // The previous and next links are clamped to the ends: page 1's previous link is #page1
        // and page 3's next link is #page3.
        QCOMPARE(page.navigation, QStringList({QStringLiteral("First page #page1"),
                                               QStringLiteral("Previous page #page%1").arg(qMax(1, n - 1)),
                                               QStringLiteral("Next page #page%1").arg(qMin(3, n + 1)),
                                               QStringLiteral("Last page ") + lastLinks[n - 1]}));
        QCOMPARE(page.texts.value(0), awkwardTexts[n - 1]);
        QCOMPARE(page.lastMark, n == 3);
    }
    QCOMPARE(pages[1].texts.value(1), QStringLiteral("Bold red"));
    // The second text on page two is the bold red Courier item, so its style must carry all three
    // properties.
    for (const char *style : {"font-family:'Courier New'", "font-weight:bold", "color:#ff0000"})
        QVERIFY2(pages[1].styles.value(1).contains(QLatin1String(style)),
                 qPrintable(pages[1].styles.value(1)));
    // Rich text reads back as plain text, with tags dropped, entities decoded and the two
    // paragraphs joined with nothing between them.
    QCOMPARE(pages[1].texts.value(2), QStringLiteral("Rich bold <part>second"));

    QCOMPARE(pages[2].shapes, 3);
    QCOMPARE(pages[2].pictures.size(), 2);
    QCOMPARE(pages[2].pictures[0].size(), QSize(64, 32));
    QCOMPARE(pages[2].pictures[0].pixelColor(10, 10), QColor(Qt::darkBlue));
    const QImage barCode = pages[2].pictures[1].convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!barCode.isNull());
    // Counts the dark columns along a row one third of the way down; more than 10 of them show
    // that bars were drawn, not just a blank picture.
    int dark = 0;
    for (int x = 0; x < barCode.width(); ++x)
        dark += qAlpha(barCode.pixel(x, barCode.height() / 3)) > 128 ? 1 : 0;
    QVERIFY2(dark > 10, "the bar code picture has no bars");
}

void TextDevicesTest::rtfPagesTextsAndDrawings()
{
    const QString path = m_dir->filePath(QStringLiteral("roster.rtf"));
    const std::unique_ptr<PageSink> device = exportDevice(QStringLiteral("RTF"))->create(path);
    write(*device, handMadeDocument(), 3);

    const RtfRead rtf = readRtf(path);
    QVERIFY2(rtf.error.isEmpty(), qPrintable(rtf.error));
    // One sectd word per page, and a sect word only between pages, so three pages give 3 and 2.
    QCOMPARE(rtf.words.count("sectd"), 3);
    QCOMPARE(rtf.words.count("sect"), 2); // between pages, none after the last
    QCOMPARE(rtf.words.count("lndscpsxn"), 1);
    for (const QString &text : awkwardTexts)
        QVERIFY2(rtf.text.contains(text), qPrintable(rtf.text));
    // In RTF the two paragraphs of the rich text are separated by a line end.
    QVERIFY2(rtf.text.contains(QStringLiteral("Rich bold <part>\nsecond")), qPrintable(rtf.text));
    QVERIFY(rtf.text.indexOf(awkwardTexts[0]) < rtf.text.indexOf(awkwardTexts[1]));
    // Only the three shapes are drawing objects; the picture and the bar code are not counted
    // here.
    QCOMPARE(rtf.words.count("do"), 3);
    for (const char *shape : {"dpline", "dprect", "dpellipse"})
        QCOMPARE(rtf.words.count(shape), 1);
    QCOMPARE(rtf.pictures.size(), 2);
    QCOMPARE(rtf.pictures[0].size(), QSize(64, 32));
    QCOMPARE(rtf.pictures[0].pixelColor(10, 10), QColor(Qt::darkBlue));
    QVERIFY(!rtf.pictures[1].isNull());
}

void TextDevicesTest::knownReportReadsBack_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("HTML") << "HTML";
    QTest::newRow("RTF") << "RTF";
}

void TextDevicesTest::knownReportReadsBack()
{
    QFETCH(QString, device);

    const Document document = knownReport();
    QVERIFY(document.pages.size() > 1);
    const ExportDevice *type = exportDevice(device);
    const QString path = m_dir->filePath(QStringLiteral("known.") + type->extension);
    // A page count of 0 tests the unknown-count path with a document of more than one page.
    write(*type->create(path), document, 0);

    QString text;
    qsizetype pages = 0;
    if (device == QLatin1String("HTML")) {
        QString error;
        const QList<HtmlPage> read = readHtml(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        pages = read.size();
        for (const HtmlPage &page : read)
            text += page.texts.join(QLatin1Char('\n')) + QLatin1Char('\n');
    } else {
        const RtfRead read = readRtf(path);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        // For RTF the number of pages is the number of sectd words, as in
        // rtfPagesTextsAndDrawings.
        pages = read.words.count("sectd");
        text = read.text;
    }
    QCOMPARE(pages, qsizetype(document.pages.size()));
    // previous starts at -1, so a name that is not found (index -1) fails, and so does a name
    // found before the one before it.
    qsizetype previous = -1;
    for (int i = 1; i <= 20; ++i) {
        const qsizetype at = text.indexOf(QStringLiteral("Employee %1").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY2(at > previous, qPrintable(QStringLiteral("employee %1 missing or out of order").arg(i)));
        previous = at;
    }
}

void TextDevicesTest::writeErrorsNameFileAndReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason");

    for (const char *device : {"HTML", "RTF"}) {
        QTest::addRow("%s missing folder", device)
            << device << "no such folder/out" << false << "does not exist";
        QTest::addRow("%s folder is a file", device)
            << device << "plain.txt/out" << false << "is not a folder";
        // "ermission" matches the reason whether it begins with a capital or a small p.
        QTest::addRow("%s no permission", device) << device << "locked/out" << true << "ermission";
    }
}

void TextDevicesTest::writeErrorsNameFileAndReason()
{
    QFETCH(QString, device);
    QFETCH(QString, relativePath);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(relativePath);
    // NotMade means the broken target could not be set up; WritableAnyway means this user can
    // still write into the read-only folder, so the case cannot fail and is skipped.
    const FailingTarget target = prepareFailingTarget(m_dir->path(), path, readOnlyFolder);
    QVERIFY(target != FailingTarget::NotMade);
    if (target == FailingTarget::WritableAnyway)
        QSKIP("this user may write in a read-only folder");

    try {
        write(*exportDevice(device)->create(path), handMadeDocument(), 3);
        QFAIL("no error for an unwritable file");
    } catch (const DeviceError &error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    QVERIFY(!QFile::exists(path));
}

// A run that fails after some pages (the engine threw) drops its file and leaves an older file of the same
// name as it was.
void TextDevicesTest::unfinishedRunLeavesNoFile_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("HTML") << "HTML";
    QTest::newRow("RTF") << "RTF";
}

void TextDevicesTest::unfinishedRunLeavesNoFile()
{
    QFETCH(QString, device);

    const QString path = m_dir->filePath(QStringLiteral("kept.out"));
    const QString other = m_dir->filePath(QStringLiteral("new.out"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older report");
    old.close();
    const Document document = handMadeDocument();
    // Each sink is destroyed at the end of the loop body without end(), which is the unfinished
    // run; it is tried over an existing file and over a new name.
    for (const QString &target : {path, other}) {
        const std::unique_ptr<PageSink> sink = exportDevice(device)->create(target);
        sink->begin(document.name, 3);
        sink->addPage(document.pages[0], document.resources);
        sink->addPage(document.pages[1], document.resources);
    }
    QVERIFY(!QFile::exists(other));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older report"));
    // Only the older file remains, so neither run left a partial or side file behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({QStringLiteral("kept.out")}));
}

void TextDevicesTest::fullDiskFailsAndLeavesNoFile_data()
{
    // Uses the same HTML and RTF rows.
    unfinishedRunLeavesNoFile_data();
}

// A disk that fills up part-way, made by a limit on the size of the files this process writes.
void TextDevicesTest::fullDiskFailsAndLeavesNoFile()
{
    QFETCH(QString, device);

    Document document = handMadeDocument();
    Page &page = document.pages[0];
    // Forty lines per page, copied onto 100 pages, make output well beyond the 64 KiB cap below,
    // so the limit is reached part-way through the run.
    for (int line = 0; line < 40; ++line)
        page.items.push_back(
            textItem(QStringLiteral("Line %1 of a long roster").arg(line), QRectF(10, line * 6, 90, 5)));
    document.pages.assign(100, page);
    const QString path = m_dir->filePath(QStringLiteral("full.out"));

    rlimit previous{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
    const auto oldHandler =
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending us
    rlimit limited = previous;
    limited.rlim_cur = 64 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    QString message;
    try {
        write(*exportDevice(device)->create(path), document, 100);
    } catch (const DeviceError &error) {
        message = error.message();
    }
    // The limit and the signal handler are put back before any check, so a failing check cannot
    // leave them in place for the next tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    // The reason the system gave, not a shrug.
    QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
    // Neither the target file nor any other file may remain after the failed write.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TextDevicesTest)
#include "tst_textdevices.moc"
