// Pictures: JPEG files decoded through libjpeg come out the size and colours they went in, damaged or
// unreadable files give an error text, and the picture box shows the file its path field names.
#include "ControlFixture.h"

#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/widgets/DBImage.h"
#include "platform/widgets/JpegDecoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kodal::data;
using kodal::test::ControlFixture;
using kodal::widgets::DBImage;
using kodal::widgets::JpegDecoder;

namespace {

// Smooth gradients survive JPEG compression with small errors.
QImage gradient(int width, int height, QImage::Format format)
{
    // The gradient is drawn in RGB32 and converted at the end, so the grey row gets the same
    // gradient as a Grayscale8 image. Red ramps across x, green down y, and blue stays 128. With
    // width 61, the last column's red is 60 * 255 / 61 = 250 in integer division.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    }
    return image.convertToFormat(format);
}

// The mean difference of the colour channels, per channel and pixel.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both images are converted to RGB32, so an RGB888 or Grayscale8 decode compares channel by
    // channel with the original. The loop runs over a's size, so b must be at least as large; the
    // decode test compares sizes first.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // The total is divided by three channels times the pixel count. A result of 3.0 means each
    // channel is off by 3 of 255 on average.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

class TestJpegDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesWhatWasEncoded_data();
    void decodesWhatWasEncoded();
    void badFileGivesErrorText_data();
    void badFileGivesErrorText();
    void pictureBoxFollowsPathField();

private:
    // One temporary directory is shared by every row and slot of the object. The rows overwrite
    // picture.jpg and bad.jpg there, and whole.jpg, written by badFileGivesErrorText_data, is read
    // again by badFileGivesErrorText.
    QTemporaryDir m_dir;
};

void TestJpegDecoder::decodesWhatWasEncoded_data()
{
    QTest::addColumn<QImage>("original");
    QTest::addColumn<QImage::Format>("decodedFormat");

    // Neither size is a multiple of 8, JPEG's block size, so partly filled edge blocks are decoded
    // too. Colour is expected back as RGB888, while grey stays Grayscale8.
    QTest::newRow("colour") << gradient(61, 37, QImage::Format_RGB32) << QImage::Format_RGB888;
    QTest::newRow("grey") << gradient(40, 50, QImage::Format_Grayscale8) << QImage::Format_Grayscale8;
}

void TestJpegDecoder::decodesWhatWasEncoded()
{
    QFETCH(QImage, original);
    QFETCH(QImage::Format, decodedFormat);

    const QString path = m_dir.filePath(QStringLiteral("picture.jpg"));
    // Quality 95 keeps the compression error well inside the 3.0 bound checked below.
    QVERIFY(original.save(path, "JPEG", 95));

    JpegDecoder decoder;
    const QImage decoded = decoder.decodeFile(path);
    QVERIFY2(!decoded.isNull(), qPrintable(decoder.errorString()));
    // A successful decode leaves the error text empty.
    QCOMPARE(decoder.errorString(), QString());
    QCOMPARE(decoded.size(), original.size());
    QCOMPARE(decoded.format(), decodedFormat);
    QVERIFY2(meanDifference(decoded, original) < 3.0,
             qPrintable(QString::number(meanDifference(decoded, original))));
}

void TestJpegDecoder::badFileGivesErrorText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // The damaged row needs the bytes of a real JPEG, so one is encoded and read back. The file
    // also serves later as the good picture loaded into the box.
    QByteArray jpeg;
    {
        QFile file(m_dir.filePath(QStringLiteral("whole.jpg")));
        QVERIFY(gradient(64, 64, QImage::Format_RGB32).save(&file, "JPEG"));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        jpeg = file.readAll();
    }
    // Each message is matched as a substring of the error text. The content "missing" is a marker:
    // badFileGivesErrorText writes no file for it.
    QTest::newRow("not JPEG data") << QByteArray("Personnel records\n") << "Not a JPEG file";
    // The first 40 bytes of a real JPEG start correctly but hold no image.
    QTest::newRow("header cut short") << jpeg.left(40) << "contains no image";
    QTest::newRow("empty file") << QByteArray() << "Empty input file";
    QTest::newRow("no such file") << QByteArray("missing") << "Cannot open";
}

void TestJpegDecoder::badFileGivesErrorText()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    const QString path = m_dir.filePath(QStringLiteral("bad.jpg"));
    // The file is removed first, so the "missing" row cannot find one left by an earlier row.
    QFile::remove(path);
    if (content != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    JpegDecoder decoder;
    QVERIFY(decoder.decodeFile(path).isNull());
    QVERIFY2(decoder.errorString().contains(message), qPrintable(decoder.errorString()));

    // The picture box says which file it could not show and keeps what it showed.
    DBImage box;
    // An empty string back from loadFile means the load succeeded and the box now holds a picture.
    QVERIFY(box.loadFile(m_dir.filePath(QStringLiteral("whole.jpg"))).isEmpty());
    const QString error = box.loadFile(path);
    // The failed load's text names the file, and hasImage shows the earlier picture is still kept.
    QVERIFY2(error.contains(QStringLiteral("bad.jpg")), qPrintable(error));
    QVERIFY(box.hasImage());
}

void TestJpegDecoder::pictureBoxFollowsPathField()
{
    ControlFixture f;
    const QString jpeg = m_dir.filePath(QStringLiteral("ann.jpg"));
    const QString bitmap = m_dir.filePath(QStringLiteral("ben.bmp"));
    const QString unknown = m_dir.filePath(QStringLiteral("cara.gif"));
    QVERIFY(gradient(30, 20, QImage::Format_RGB32).save(jpeg, "JPEG"));
    QVERIFY(gradient(24, 16, QImage::Format_RGB32).save(bitmap, "BMP"));
    // Each file is written in a real picture format, and every size differs, so a wrong file would
    // show as a wrong size.
    QVERIFY(
        gradient(8, 8, QImage::Format_RGB32).save(unknown, "PNG")); // a picture, by a name of no kind we show
    const QList<QPair<QString, QString>> paths = {
        {QStringLiteral("Abbot"), bitmap},
        {QStringLiteral("Baker"), jpeg},
        {QStringLiteral("Cole"), m_dir.filePath(QStringLiteral("gone.jpg"))},
        {QStringLiteral("Drake"), unknown}};
    // Paths are set by last name. The expected sizes below assume the records come as Abbot,
    // Baker, Cole, Drake and one more whose path is left as it was.
    for (const auto &[last, path] : paths)
        SqlCommand::exec(*f.db, QStringLiteral("UPDATE Employee SET ImagePath = ? WHERE LastName = ?"),
                         {path, last});
    // Refreshed so the records read from here on carry the updated paths.
    f.employees.refresh();

    auto *picture = f.add<DBImage>(QStringLiteral("imgEmployee"));
    picture->setDataSource(&f.source);
    picture->setDataField(QStringLiteral("ImagePath"));
    // Abbot's bitmap and Baker's JPEG load at their saved sizes. An invalid QSize means no
    // picture: a missing file, a PNG under a .gif name, or the fifth record.
    const QList<QSize> expected = {QSize(24, 16), QSize(30, 20), QSize(), QSize(), QSize()};
    for (const QSize &size : expected) {
        // With no picture the image is expected to be 0x0 and the box to show "No image
        // available."; with one, the text is empty.
        QCOMPARE(picture->image().size(), size.isValid() ? size : QSize(0, 0));
        QCOMPARE(picture->text(), size.isValid() ? QString() : QStringLiteral("No image available."));
        // Moving to the next record must make the box load that record's path.
        f.employees.next();
    }
}

QTEST_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
