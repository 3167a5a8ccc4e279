#include "DeviceTestFolders.h"
#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/ExportDevices.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// A page with a line of text and a filled box, whose colour the picture must keep.
constexpr QRgb boxColour = 0xff2060c0;
const QRectF boxRect(40, 60, 50, 30);

Page boxPage(int number, QSizeF size)
{
    Page page;
    page.number = number;
    page.size = size;
    DisplayItem text;
    text.rect = QRectF(20, 20, 150, 10);
    text.text = QStringLiteral("Roster page %1").arg(number);
    page.items.push_back(text);
    DisplayItem box;
    box.kind = ItemKind::Rectangle;
    box.rect = boxRect;
    box.fill = boxColour;
    box.color = boxColour;
    page.items.push_back(box);
    return page;
}

void write(PageSink &device, const std::vector<Page> &pages, const PageResources &resources)
{
    device.begin(QStringLiteral("Employee Roster"), int(pages.size()));
    for (const Page &page : pages)
        device.addPage(page, resources);
    device.end();
}

QSize pixels(QSizeF mm)
{
    return QSize(qRound(mm.width() * 96 / 25.4), qRound(mm.height() * 96 / 25.4));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every device that writes one file per page, for the checks all of them share.
void addFilePerPageDevices()
{
    QTest::addColumn<QString>("device");
    for (const ExportDevice &device : exportDevices()) {
        if (device.filePerPage)
            QTest::newRow(qPrintable(device.name)) << device.name;
    }
}

} // namespace

class PictureDevicesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void picturesReadBackPerPage_data();
    void picturesReadBackPerPage();
    void jpegIsProgressive();
    void writeErrorsNameFileAndReason_data();
    void writeErrorsNameFileAndReason();
    void unfinishedRunLeavesNoFile_data();
    void unfinishedRunLeavesNoFile();
    void pageTooLargeForAPictureIsRefused_data();
    void pageTooLargeForAPictureIsRefused();
    void fullDiskIsReported_data();
    void fullDiskIsReported();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PictureDevicesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>(); // each test on a folder of its own
    QVERIFY(m_dir->isValid());
}

void PictureDevicesTest::picturesReadBackPerPage_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("tolerance"); // JPEG is lossy, and so is GIF for a page of many colours
    QTest::addColumn<bool>("photo");
    QTest::newRow("GIF") << "GIF" << QByteArray("gif") << 0 << false;
    QTest::newRow("GIF of many colours") << "GIF" << QByteArray("gif") << 12 << true;
    QTest::newRow("JPEG") << "JPEG" << QByteArray("jpeg") << 6 << false;
    QTest::newRow("BMP") << "BMP" << QByteArray("bmp") << 0 << false;
}

// One picture per page at 96 dots per inch, named name1, name2, ... and readable by Qt's own readers.
void PictureDevicesTest::picturesReadBackPerPage()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, format);
    QFETCH(int, tolerance);
    QFETCH(bool, photo);

    const ExportDevice *type = exportDevice(device);
    QVERIFY(type);
    const QString path = m_dir->filePath(QStringLiteral("roster.") + type->extension);
    std::vector<Page> pages{boxPage(1, QSizeF(215.9, 279.4)), boxPage(2, QSizeF(297, 210))};
    PageResources resources;
    if (photo) { // more than 256 colours: the page's palette is chosen by colour reduction
        QImage gradient(256, 64, QImage::Format_RGB32);
        for (int y = 0; y < gradient.height(); ++y) {
            for (int x = 0; x < gradient.width(); ++x)
                gradient.setPixel(x, y, qRgb(x, y * 4, 255 - x));
        }
        resources.pictures.push_back(gradient);
        DisplayItem picture;
        picture.kind = ItemKind::Picture;
        picture.rect = QRectF(100, 120, 80, 20);
        picture.picture = 0;
        pages[0].items.push_back(picture);
    }
    write(*type->create(path), pages, resources);

    const QStringList expected{QStringLiteral("roster1.") + type->extension,
                               QStringLiteral("roster2.") + type->extension};
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (size_t i = 0; i < pages.size(); ++i) {
        QImageReader reader(m_dir->filePath(expected[qsizetype(i)]));
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), pixels(pages[i].size));
        const QRgb inside =
            image.pixel(qRound(boxRect.center().x() * 96 / 25.4), qRound(boxRect.center().y() * 96 / 25.4));
        QVERIFY2(qAbs(qRed(inside) - qRed(boxColour)) <= tolerance &&
                     qAbs(qGreen(inside) - qGreen(boxColour)) <= tolerance &&
                     qAbs(qBlue(inside) - qBlue(boxColour)) <= tolerance,
                 qPrintable(QString::number(inside, 16)));
        // The paper stays white, also where colours are reduced; only JPEG may blur it.
        const QRgb outside = image.pixel(5, 5);
        const int paper = format == "jpeg" ? tolerance : 0;
        QVERIFY2(qRed(outside) >= 255 - paper && qGreen(outside) >= 255 - paper &&
                     qBlue(outside) >= 255 - paper,
                 qPrintable(QString::number(outside, 16)));
    }
}

// Progressive JPEG: a start-of-frame marker of the progressive kind and none of the baseline kind.
void PictureDevicesTest::jpegIsProgressive()
{
    const QString path = m_dir->filePath(QStringLiteral("page.jpg"));
    write(*createJpegDevice(path), {boxPage(1, QSizeF(100, 80))}, {});
    const QByteArray bytes = readAll(m_dir->filePath(QStringLiteral("page1.jpg")));
    // The frame header comes before the first scan; past it the data is entropy coded.
    QList<int> markers;
    for (qsizetype at = 2; at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF;) {
        const int marker = uchar(bytes[at + 1]);
        markers.append(marker);
        if (marker == 0xDA)
            break;
        at += 2 + (uchar(bytes[at + 2]) << 8 | uchar(bytes[at + 3]));
    }
    QVERIFY2(markers.contains(0xC2), qPrintable(QString::number(markers.size())));
    QVERIFY(!markers.contains(0xC0));
    QCOMPARE(markers.last(), 0xDA);
}

void PictureDevicesTest::writeErrorsNameFileAndReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason");

    for (const ExportDevice &device : exportDevices()) {
        if (!device.filePerPage)
            continue;
        const QString file = QStringLiteral("out.") + device.extension;
        QTest::addRow("%s missing folder", qPrintable(device.name))
            << device.name << QStringLiteral("no such folder/") + file << false << "does not exist";
        QTest::addRow("%s folder is a file", qPrintable(device.name))
            << device.name << QStringLiteral("plain.txt/") + file << false << "is not a folder";
        QTest::addRow("%s no permission", qPrintable(device.name))
            << device.name << QStringLiteral("locked/") + file << true << "ermission";
    }
}

// The error names the first page's file and the reason; nothing is left in the folder.
void PictureDevicesTest::writeErrorsNameFileAndReason()
{
    QFETCH(QString, device);
    QFETCH(QString, relativePath);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(relativePath);
    const FailingTarget target = prepareFailingTarget(m_dir->path(), path, readOnlyFolder);
    QVERIFY(target != FailingTarget::NotMade);
    if (target == FailingTarget::WritableAnyway)
        QSKIP("this user may write in a read-only folder");
    const QString folder = QFileInfo(path).absolutePath();

    const auto sink = exportDevice(device)->create(path);
    try {
        write(*sink, {boxPage(1, QSizeF(100, 80)), boxPage(2, QSizeF(100, 80))}, {});
        QFAIL("no error for an unwritable file");
    } catch (const DeviceError &error) {
        const QString first = QDir::toNativeSeparators(pageFileName(path, 1));
        QVERIFY2(error.message().contains(first), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    if (readOnlyFolder)
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void PictureDevicesTest::unfinishedRunLeavesNoFile_data()
{
    addFilePerPageDevices();
}

// A run that fails after some pages (the engine threw) leaves no page file and no temporary file, and an
// older picture of the same name stays as it was; a finished run's picture is readable by its owner only.
void PictureDevicesTest::unfinishedRunLeavesNoFile()
{
    QFETCH(QString, device);
    const ExportDevice *type = exportDevice(device);
    const QString path = m_dir->filePath(QStringLiteral("kept.") + type->extension);
    QFile old(pageFileName(path, 1));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older report");
    old.close();
    {
        const auto sink = type->create(path);
        sink->begin(QStringLiteral("Report"), 3);
        sink->addPage(boxPage(1, QSizeF(100, 80)), {});
        sink->addPage(boxPage(2, QSizeF(100, 80)), {});
    }
    QCOMPARE(readAll(pageFileName(path, 1)), QByteArray("older report"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QFileInfo(pageFileName(path, 1)).fileName()}));

    // The same device finishing replaces the older picture.
    const auto sink = type->create(path);
    write(*sink, {boxPage(1, QSizeF(100, 80))}, {});
    QVERIFY(readAll(pageFileName(path, 1)) != QByteArray("older report"));
    // Pictures of personnel data are the owner's alone, as the databases are.
    const QFileInfo written(pageFileName(path, 1));
    QCOMPARE(written.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QVERIFY(written.permissions() & QFile::ReadOwner);
}

void PictureDevicesTest::pageTooLargeForAPictureIsRefused_data()
{
    // The devices that paint a page into a bitmap; the metafiles draw it as vectors.
    QTest::addColumn<QString>("device");
    for (const char *device : {"GIF", "JPEG", "BMP"})
        QTest::newRow(device) << QString::fromLatin1(device);
}

// A page of 20 m a side would take gigabytes as a bitmap: the device refuses it with a message before any
// memory is taken (the address space is held to 4 GB while it runs), and leaves no file.
void PictureDevicesTest::pageTooLargeForAPictureIsRefused()
{
    QFETCH(QString, device);
    const ExportDevice *type = exportDevice(device);
    const QString path = m_dir->filePath(QStringLiteral("wall.") + type->extension);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    rlimit bound = before;
    // AddressSanitizer reserves far more address space than any cap allows, so there the refusal is
    // checked without one.
    if (!kAddressSanitizer)
        bound.rlim_cur = std::min<rlim_t>(before.rlim_max, rlim_t(1024) * 1024 * 1024 * 4);
    QCOMPARE(setrlimit(RLIMIT_AS, &bound), 0);
    QString message;
    try {
        const auto sink = type->create(path);
        write(*sink, {boxPage(1, QSizeF(20000, 20000))}, {});
    } catch (const DeviceError &error) {
        message = error.message();
    }
    setrlimit(RLIMIT_AS, &before);
    QVERIFY2(message.contains(QStringLiteral("20000 × 20000 mm")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("too large")), qPrintable(message));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void PictureDevicesTest::fullDiskIsReported_data()
{
    addFilePerPageDevices();
}

// A disk that fills while a page is written, made by a limit on the size of files this process writes: the
// error names the page's file, and neither the page nor its temporary file stays.
void PictureDevicesTest::fullDiskIsReported()
{
    QFETCH(QString, device);
    const ExportDevice *type = exportDevice(device);
    const QString path = m_dir->filePath(QStringLiteral("full.") + type->extension);
    PageResources resources;
    QImage noise(96, 96, QImage::Format_RGB32); // too varied to compress into a few bytes
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (seed = seed * 1103515245u + 12345u) >> 8);
    }
    resources.pictures.push_back(noise);
    Page page = boxPage(1, QSizeF(100, 80));
    DisplayItem picture;
    picture.kind = ItemKind::Picture;
    picture.rect = QRectF(10, 10, 60, 60);
    picture.picture = 0;
    page.items.push_back(picture);

    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    const auto oldHandler =
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending us
    rlimit small = old;
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString message;
    try {
        write(*type->create(path), {page}, resources);
    } catch (const DeviceError &error) {
        message = error.message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(message.contains(QDir::toNativeSeparators(pageFileName(path, 1))), qPrintable(message));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(PictureDevicesTest)
#include "tst_picturedevices.moc"
