/*
 * Checks paintPage by painting DisplayItems onto a white image at a chosen resolution in dots per
 * millimetre and reading the pixels back in millimetres. paint() wraps the items in a one-page
 * Page sized in mm, makes an image of size × dotsPerMm pixels and passes the painter, page,
 * resources and resolution to paintPage. Canvas then answers the colour at a point, the bounding
 * box of all ink, or whether strong red appears anywhere. The tests cover shape fills, text
 * clipping, alignment and wrapping, resolution independence, rich text against richTextHeight,
 * picture aspect, valid bar codes and the red crossed box drawn for invalid ones.
 */
#include "platform/report/render/BarCode.h"
#include "platform/report/render/PagePainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace kodal::report;

namespace {

constexpr QRgb red = 0xffff0000;
constexpr QRgb black = 0xff000000;

// A painted image together with its scale; every query takes or returns millimetres, converting
// through dotsPerMm.
struct Canvas
{
    QImage image;
    // Pixels per millimetre, the same value that was passed to paintPage.
    double dotsPerMm;
    QColor at(double xMm, double yMm) const
    {
        // Truncates to the pixel that holds the point: at 4 dots/mm, (10.5, 10.5) mm reads pixel
        // (42, 42).
        return image.pixelColor(int(xMm * dotsPerMm), int(yMm * dotsPerMm));
    }
    // The bounding box, in mm, of every pixel that is not white.
    QRectF ink() const
    {
        // An empty QRect grows by union with each ink pixel; when nothing is inked it stays empty,
        // and so does the returned box, which the tests check with isEmpty.
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != 0xffffffff)
                    box |= QRect(x, y, 1, 1);
            }
        }
        // Pixel box back to mm: at 4 dots/mm, a box starting at pixel 40 that is 80 pixels wide
        // becomes x = 10 mm and width = 20 mm.
        return QRectF(box.x() / dotsPerMm, box.y() / dotsPerMm, box.width() / dotsPerMm,
                      box.height() / dotsPerMm);
    }
    bool hasRed() const
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Thresholds rather than exact equality, so pixels that are blended but still
                // strongly red also count.
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        }
        return false;
    }
};

// The default page is 100 × 60 mm at 4 dots/mm, which gives a 400 × 240 pixel image; qRound takes
// fractional sizes to the nearest pixel.
Canvas paint(const std::vector<DisplayItem> &items, const PageResources &resources = {}, double dotsPerMm = 4,
             QSizeF size = QSizeF(100, 60))
{
    Page page;
    page.size = size;
    page.items = items;
    Canvas canvas{QImage(QSize(qRound(size.width() * dotsPerMm), qRound(size.height() * dotsPerMm)),
                         QImage::Format_ARGB32),
                  dotsPerMm};
    // The white fill is the background that ink() and the colour checks compare against.
    canvas.image.fill(Qt::white);
    QPainter painter(&canvas.image);
    paintPage(painter, page, resources, dotsPerMm);
    return canvas;
}

// Sets only kind, rect, flags and text; every other field keeps DisplayItem's default, and the
// tests set the rest where they need it.
DisplayItem item(ItemKind kind, QRectF rect, quint16 flags = 0, QString text = {})
{
    DisplayItem i;
    i.kind = kind;
    i.rect = rect;
    i.flags = flags;
    i.text = std::move(text);
    return i;
}

} // namespace

class PagePainterTest : public QObject
{
    Q_OBJECT
private slots:
    void shapeFill_data();
    void shapeFill();
    void textStaysInItsRectangle();
    void textAlignsAndWraps_data();
    void textAlignsAndWraps();
    void sizeIsInMillimetresAtAnyResolution_data();
    void sizeIsInMillimetresAtAnyResolution();
    void richTextHeightHoldsThePaintedText_data();
    void richTextHeightHoldsThePaintedText();
    void pictureKeepsAspectWhenFlagged_data();
    void pictureKeepsAspectWhenFlagged();
    void barCodeDrawsBars_data();
    void barCodeDrawsBars();
    void badBarCodeDrawsACrossedBox_data();
    void badBarCodeDrawsACrossedBox();
};

void PagePainterTest::shapeFill_data()
{
    // Kinds and flags are stored as int in the data table and cast back in shapeFill.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QColor>("centre");
    QTest::addColumn<QColor>("corner"); // just inside the rectangle's corner

    QTest::newRow("rectangle") << int(ItemKind::Rectangle) << 0 << QColor(Qt::red) << QColor(Qt::red);
    // The rounded rectangle and the ellipse leave the rectangle's corner uncovered, so the corner
    // sample stays white for them.
    QTest::newRow("rounded rectangle")
        << int(ItemKind::RoundedRectangle) << 0 << QColor(Qt::red) << QColor(Qt::white);
    QTest::newRow("ellipse") << int(ItemKind::Ellipse) << 0 << QColor(Qt::red) << QColor(Qt::white);
    // NoFill leaves even the centre white, because penWidth 0 draws no outline either.
    QTest::newRow("no fill") << int(ItemKind::Rectangle) << int(NoFill) << QColor(Qt::white)
                             << QColor(Qt::white);
}

void PagePainterTest::shapeFill()
{
    QFETCH(int, kind);
    QFETCH(int, flags);
    QFETCH(QColor, centre);
    QFETCH(QColor, corner);

    DisplayItem shape = item(ItemKind(kind), QRectF(10, 10, 40, 20), quint16(flags));
    shape.fill = red;
    shape.penWidth = 0; // no outline, so the corner shows the fill alone
    const Canvas canvas = paint({shape});
    // (30, 20) is the centre of the 10..50 by 10..30 mm shape; (60, 20) lies 10 mm to its right,
    // where nothing may be painted.
    QCOMPARE(canvas.at(30, 20), centre);
    QCOMPARE(canvas.at(10.5, 10.5), corner);
    QCOMPARE(canvas.at(60, 20), QColor(Qt::white));
}

void PagePainterTest::textStaysInItsRectangle()
{
    // A run of wide letters far longer than the 20 mm box, so any text that is not clipped would
    // spill out to the right.
    DisplayItem text = item(ItemKind::Text, QRectF(10, 10, 20, 8), 0,
                            QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    // Selects font 0; resources below holds a single FontSpec.
    text.font = 0;
    PageResources resources;
    resources.fontIndex(FontSpec{QStringLiteral("Arial"), 12});
    const QRectF ink = paint({text}, resources).ink();
    QVERIFY(!ink.isEmpty());
    // Half a millimetre of slack on the right and the bottom allows for rounding to whole pixels.
    QVERIFY2(QRectF(10, 10, 20.5, 8.5).contains(ink), qPrintable(QStringLiteral("ink at %1,%2 %3x%4")
                                                                     .arg(ink.x())
                                                                     .arg(ink.y())
                                                                     .arg(ink.width())
                                                                     .arg(ink.height())));
}

void PagePainterTest::textAlignsAndWraps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<double>("inkLeft"); // mm; -1 = not checked
    QTest::addColumn<double>("inkRight");
    QTest::addColumn<bool>("severalLines");

    const QString shortText = QStringLiteral("Wage history");
    const QString longText =
        QStringLiteral("Wage history of every employee of the company"); // wider than its box
    // The box spans 10..90 mm across: left text must start near 10 mm, right text must end near 90
    // mm, and centred text is checked around 50 mm in the test.
    QTest::newRow("left") << shortText << int(AlignLeft) << 10.0 << -1.0 << false;
    QTest::newRow("right") << shortText << int(AlignRight) << -1.0 << 90.0 << false;
    QTest::newRow("centre") << shortText << int(AlignCenter) << -1.0 << -1.0 << false;
    // Without WordWrap the long text stays on one line and is expected to reach both edges of the
    // box.
    QTest::newRow("not wrapped") << longText << int(AlignLeft) << 10.0 << 90.0 << false;
    // WordWrap with no alignment flag still starts at the left edge and must spread over more than
    // one line.
    QTest::newRow("wrapped") << longText << int(WordWrap) << 10.0 << -1.0 << true;
}

void PagePainterTest::textAlignsAndWraps()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(double, inkLeft);
    QFETCH(double, inkRight);
    QFETCH(bool, severalLines);

    DisplayItem i = item(ItemKind::Text, QRectF(10, 10, 80, 40), quint16(flags), text);
    PageResources resources;
    resources.fontIndex(FontSpec{QStringLiteral("Arial"), 14});
    const QRectF ink = paint({i}, resources).ink();
    QVERIFY(!ink.isEmpty());
    if (inkLeft >= 0)
        QVERIFY2(qAbs(ink.left() - inkLeft) < 1.5, qPrintable(QString::number(ink.left())));
    if (inkRight >= 0)
        QVERIFY2(qAbs(ink.right() - inkRight) < 1.5, qPrintable(QString::number(ink.right())));
    // With neither edge checked, the ink must be centred on the box's middle: 10 + 80 / 2 = 50 mm.
    if (inkLeft < 0 && inkRight < 0)
        QVERIFY2(qAbs(ink.center().x() - 50) < 1.5, qPrintable(QString::number(ink.center().x())));
    QCOMPARE(ink.height() > 9, severalLines); // one 14 pt line is about 5 mm high
}

void PagePainterTest::sizeIsInMillimetresAtAnyResolution_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    // The newline gives two lines even without wrapping, and "Hxg" has both ascender and
    // descender, so the ink spans full line heights.
    QTest::newRow("text") << int(ItemKind::Text) << QStringLiteral("Hxg\nHxg");
    QTest::newRow("rich text") << int(ItemKind::RichText) << QStringLiteral("<p>Hxg</p><p><b>Hxg</b></p>");
    QTest::newRow("line") << int(ItemKind::Line) << QString();
}

// The same item drawn at screen and at printer resolution covers the same millimetres.
void PagePainterTest::sizeIsInMillimetresAtAnyResolution()
{
    QFETCH(int, kind);
    QFETCH(QString, text);

    DisplayItem i = item(ItemKind(kind), QRectF(10, 10, 60, 40), WordWrap, text);
    // A line gets zero height and a 2 mm pen, so its ink height should equal the pen width.
    if (i.kind == ItemKind::Line)
        i.rect = QRectF(10, 10, 60, 0), i.penWidth = 2;
    PageResources resources;
    resources.fontIndex(FontSpec{QStringLiteral("Arial"), 24});
    // The same item at 4 and at 12 dots/mm must agree within 1 mm in height and 1.5 mm in width.
    const QRectF coarse = paint({i}, resources, 4).ink();
    const QRectF fine = paint({i}, resources, 12).ink();
    QVERIFY(!coarse.isEmpty());
    QVERIFY2(qAbs(coarse.height() - fine.height()) < 1.0 && qAbs(coarse.width() - fine.width()) < 1.5,
             qPrintable(QStringLiteral("%1x%2 mm against %3x%4 mm")
                            .arg(coarse.width())
                            .arg(coarse.height())
                            .arg(fine.width())
                            .arg(fine.height())));
    if (i.kind == ItemKind::Line)
        QVERIFY(qAbs(fine.height() - 2) < 0.3);
    else // a 24 pt line is about 8.5 mm: two lines are well over 10 mm
        QVERIFY(fine.height() > 10 && fine.height() < 30);
}

void PagePainterTest::richTextHeightHoldsThePaintedText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("lines"); // at least

    const QString words =
        QStringLiteral("Leave balances of every employee in the company, by department and year");
    QTest::newRow("wrapped paragraphs") << QStringLiteral("<p>%1</p><p><b>%1</b></p>").arg(words) << 6;
    QTest::newRow("own point sizes")
        << QStringLiteral("<p style='font-size:24pt'>Roster</p><p>%1</p>").arg(words) << 4;
}

// What a stretching rich text asks (the measured height) holds every line the painter then draws, at any
// resolution.
void PagePainterTest::richTextHeightHoldsThePaintedText()
{
    QFETCH(QString, html);
    QFETCH(int, lines);

    const FontSpec font{QStringLiteral("Arial"), 12};
    const double width = 60;
    // The height that a stretching rich text would ask for, measured at 60 mm width with the 12 pt
    // font.
    const double height = richTextHeight(html, font, width);
    // At least six lines must measure more than 6 × 4 = 24 mm.
    QVERIFY2(height > lines * 4.0, qPrintable(QString::number(height))); // a 12 pt line is about 4.2 mm
    PageResources resources;
    resources.fontIndex(font);
    for (double dotsPerMm : {4.0, 12.0}) {
        // The item is 30 mm taller than the measure, so the box never cuts the text and the bottom
        // of the ink shows where the text really ends.
        const DisplayItem i = item(ItemKind::RichText, QRectF(10, 10, width, height + 30), 0, html);
        const QRectF ink = paint({i}, resources, dotsPerMm, QSizeF(100, 160)).ink();
        // The ink must end no more than 0.5 mm below the measured bottom (10 + height) and no more
        // than 3 mm above it, so the measure neither cuts text off nor asks for much more than it
        // draws.
        QVERIFY2(ink.bottom() <= 10 + height + 0.5 && ink.bottom() > 10 + height - 3,
                 qPrintable(QStringLiteral("ink %1 to %2 mm, measured %3 mm at %4 dots/mm")
                                .arg(ink.top())
                                .arg(ink.bottom())
                                .arg(10 + height)
                                .arg(dotsPerMm)));
    }
}

void PagePainterTest::pictureKeepsAspectWhenFlagged_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QColor>("topOfBox");

    QTest::newRow("keep aspect") << int(KeepAspect) << QColor(Qt::white);
    QTest::newRow("stretch") << 0 << QColor(Qt::red);
}

void PagePainterTest::pictureKeepsAspectWhenFlagged()
{
    QFETCH(int, flags);
    QFETCH(QColor, topOfBox);

    PageResources resources;
    // The picture is 40 × 20 pixels and the box is 40 × 40 mm: with KeepAspect the picture is
    // drawn 20 mm high, leaving white where (30, 12) is read; stretched, it fills the box from 10
    // to 50 mm.
    QImage picture(40, 20, QImage::Format_RGB32); // twice as wide as high
    picture.fill(Qt::red);
    resources.pictures.push_back(picture);
    DisplayItem i = item(ItemKind::Picture, QRectF(10, 10, 40, 40), quint16(flags));
    // Index into resources.pictures, which holds only this picture.
    i.picture = 0;
    const Canvas canvas = paint({i}, resources);
    QCOMPARE(canvas.at(30, 30), QColor(Qt::red));
    QCOMPARE(canvas.at(30, 12), topOfBox);
}

void PagePainterTest::barCodeDrawsBars_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("linear");

    // The symbology spellings differ in case and spacing ("Code 39", "upca"), and each must still
    // give a valid code.
    QTest::newRow("Code128") << "Code128"
                             << "Kodal 12345" << true;
    QTest::newRow("Code39") << "Code 39"
                            << "KODAL-42" << true;
    QTest::newRow("EAN13") << "EAN13"
                           << "590123412345" << true;
    QTest::newRow("UPCA") << "upca"
                          << "01234567890" << true;
    QTest::newRow("Interleaved2of5") << "Interleaved2of5"
                                     << "1234567890" << true;
    QTest::newRow("Codabar") << "Codabar"
                             << "A123456B" << true;
    QTest::newRow("QRCode") << "QRCode"
                            << "https://example.org/kodal" << false;
    QTest::newRow("DataMatrix") << "DataMatrix"
                                << "Kodal 123" << false;
    QTest::newRow("PDF417") << "PDF417"
                            << "Kodal personnel records" << false;
}

void PagePainterTest::barCodeDrawsBars()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(bool, linear);

    // Validity is checked first, so a failure prints the bar code's own error text.
    QVERIFY2(BarCode(symbology, data, true).isValid(),
             qPrintable(BarCode(symbology, data, true).errorText()));
    DisplayItem i = item(ItemKind::BarCode, QRectF(5, 5, 90, 50), ShowBarText, data);
    i.symbology = symbology;
    i.color = black;
    // 6 dots/mm on the default 100 × 60 mm page gives a 600 × 360 pixel image.
    const Canvas canvas = paint({i}, {}, 6);
    // A valid code must not draw any of the red used for the error cross.
    QVERIFY(!canvas.hasRed());
    const QRectF ink = canvas.ink();
    // Half a millimetre of slack around the item's 5..95 by 5..55 mm box.
    QVERIFY(QRectF(4.5, 4.5, 91, 51).contains(ink));
    // Bars: a scan line across the symbol's middle changes between dark and light many times.
    const int y = int((ink.top() + ink.height() * (linear ? 0.3 : 0.5)) * canvas.dotsPerMm);
    int changes = 0;
    bool dark = false;
    for (int x = 0; x < canvas.image.width(); ++x) {
        // Gray below 128 counts as dark, and each switch between dark and light adds one, so five
        // bars give ten changes.
        const bool d = qGray(canvas.image.pixel(x, y)) < 128;
        changes += d != dark;
        dark = d;
    }
    QVERIFY2(changes >= 10, qPrintable(QString::number(changes)));
}

void PagePainterTest::badBarCodeDrawsACrossedBox_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");

    QTest::newRow("letters in EAN13") << "EAN13"
                                      << "ABCDEFGHIJKL";
    QTest::newRow("too long for UPCA") << "UPCA"
                                       << "0123456789012345";
    QTest::newRow("unknown symbology") << "Morse"
                                       << "123";
    QTest::newRow("no data") << "Code128"
                             << "";
}

void PagePainterTest::badBarCodeDrawsACrossedBox()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);

    // The code itself must be invalid and carry a message; the painter's red cross is the visible
    // sign of it.
    const BarCode code(symbology, data, true);
    QVERIFY(!code.isValid());
    QVERIFY(!code.errorText().isEmpty());
    DisplayItem i = item(ItemKind::BarCode, QRectF(5, 5, 90, 50), ShowBarText, data);
    i.symbology = symbology;
    const Canvas canvas = paint({i});
    QVERIFY(canvas.hasRed());
    // (50, 30) mm is the centre of the 5..95 by 5..55 mm item, where the cross's two diagonals
    // meet.
    const QColor centre = canvas.at(5 + 45, 5 + 25); // the cross meets there
    QVERIFY(centre.red() > 200 && centre.green() < 80);
}

QTEST_MAIN(PagePainterTest)
#include "tst_pagepainter.moc"
