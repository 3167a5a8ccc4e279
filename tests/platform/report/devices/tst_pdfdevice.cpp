/*
 * Tests the PDF device by writing pages and reading the file with the poppler-utils tools pdfinfo,
 * pdftotext and, when present, pdfimages. One case checks the page count, title, page sizes in
 * points, each page's text and an embedded picture. Another writes into folders that cannot take
 * the file and checks the DeviceError message. The last drops devices before end() and checks that
 * no file is created and an older file is left unchanged. Each test function gets a fresh
 * temporary folder from init.
 */
#include "DeviceTestFolders.h"
#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/PdfDevice.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// Runs one of the PDF readers of poppler-utils; the test is skipped where they are not installed.
QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A timeout or non-zero exit gives an "<tool failed: ...>" string instead of output, so the
    // caller's contains checks fail and show the tool's error.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

Page textPage(int number, QSizeF size, const QString &text)
{
    Page page;
    page.number = number;
    page.size = size;
    // One item at 20,20 sized 150 × 10 mm, holding the given text, with its kind left at its
    // default.
    DisplayItem item;
    item.rect = QRectF(20, 20, 150, 10);
    item.text = text;
    page.items.push_back(item);
    return page;
}

void write(PdfDevice &device, const std::vector<Page> &pages, const PageResources &resources)
{
    device.begin(QStringLiteral("Employee Roster"), int(pages.size()));
    for (const Page &page : pages)
        device.addPage(page, resources);
    device.end();
}

} // namespace

class PdfDeviceTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void writesPagesTextSizesAndTitle();
    void writeErrorsNameFileAndReason_data();
    void writeErrorsNameFileAndReason();
    void unfinishedRunLeavesNoFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PdfDeviceTest::init()
{
    // pdfinfo and pdftotext are required and skip every test when absent; pdfimages is optional
    // and checked only where it is used.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
    m_dir = std::make_unique<QTemporaryDir>(); // each test on a folder of its own
    QVERIFY(m_dir->isValid());
}

void PdfDeviceTest::writesPagesTextSizesAndTitle()
{
    PageResources resources;
    resources.fontIndex(FontSpec{});
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    resources.pictures.push_back(picture);
    // 215.9 × 279.401 mm is 612 × 792 points, since 215.9 / 25.4 × 72 = 612. A4 at 210 × 297 mm
    // comes to about 595.28 × 841.89 points.
    std::vector<Page> pages{textPage(1, QSizeF(215.9, 279.401), QStringLiteral("Roster first page")),
                            textPage(2, QSizeF(297, 210), QStringLiteral("Landscape second page")),
                            textPage(3, QSizeF(210, 297), QStringLiteral("Third page with a picture"))};
    DisplayItem image;
    image.kind = ItemKind::Picture;
    image.rect = QRectF(20, 40, 60, 30);
    image.picture = 0;
    pages[2].items.push_back(image);

    const QString path = m_dir->filePath(QStringLiteral("roster.pdf"));
    PdfDevice device(path);
    write(device, pages, resources);

    const QString info =
        runTool(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), path});
    // The regexes accept either the rounded or the fractional form that pdfinfo may print for the
    // A4 sizes.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Employee Roster"))),
             qPrintable(info));
    // Points of 1/72 inch: Letter upright, A4 turned, A4 upright.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +612(\\.\\d+)? x 792"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +(841\\.[89]\\d*|842) x 595"))),
             qPrintable(info));
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Page +3 size: +595(\\.[23]\\d*)? x (841\\.[89]|842)"))),
             qPrintable(info));

    for (int number = 1; number <= 3; ++number) {
        const QString text = runTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), QString::number(number), QStringLiteral("-l"),
                                      QString::number(number), path, QStringLiteral("-")});
        // pdftotext is run one page at a time, so each page's text must land on its own page.
        QVERIFY2(text.contains(pages[size_t(number - 1)].items[0].text), qPrintable(text));
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
        const QString images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
        // pdfimages lists one row per image; the row must give page 3 and the picture's own 64 ×
        // 32 pixels.
        QVERIFY2(images.contains(QRegularExpression(QStringLiteral("\\n +3 +\\d+ image +64 +32 "))),
                 qPrintable(images));
    }
}

void PdfDeviceTest::writeErrorsNameFileAndReason_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing folder") << "no such folder/out.pdf" << false << "does not exist";
    QTest::newRow("folder is a file") << "plain.txt/out.pdf" << false << "is not a folder";
    // "ermission" matches both "Permission" and "permission".
    QTest::newRow("no permission") << "locked/out.pdf" << true << "ermission";
}

void PdfDeviceTest::writeErrorsNameFileAndReason()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(relativePath);
    const FailingTarget target = prepareFailingTarget(m_dir->path(), path, readOnlyFolder);
    // NotMade means the failing folder could not be set up. WritableAnyway means the read-only
    // folder still takes writes for this user, so the row cannot be tested and is skipped.
    QVERIFY(target != FailingTarget::NotMade);
    if (target == FailingTarget::WritableAnyway)
        QSKIP("this user may write in a read-only folder");

    PdfDevice device(path);
    try {
        write(device, {textPage(1, QSizeF(215.9, 279.401), QStringLiteral("x"))}, {});
        QFAIL("no error for an unwritable file");
    } catch (const DeviceError &error) {
        // The message must name the file with native separators and give the reason.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    QVERIFY(!QFile::exists(path));
}

// A run that fails after some pages (the engine threw) drops its file and leaves an older file of the same
// name as it was.
void PdfDeviceTest::unfinishedRunLeavesNoFile()
{
    const QString path = m_dir->filePath(QStringLiteral("kept.pdf"));
    const QString other = m_dir->filePath(QStringLiteral("new.pdf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older report");
    old.close();
    // Each device is destroyed at the end of its iteration without end() being called, which
    // stands for a run that stopped partway.
    for (const QString &target : {path, other}) {
        PdfDevice device(target);
        device.begin(QStringLiteral("Report"), 2);
        device.addPage(textPage(1, QSizeF(215.9, 279.401), QStringLiteral("half")), {});
    }
    QVERIFY(!QFile::exists(other));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older report"));
    // Only kept.pdf remains, so the dropped runs left no other file behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({QStringLiteral("kept.pdf")}));
}

QTEST_MAIN(PdfDeviceTest)
#include "tst_pdfdevice.moc"
