// What each kind of component puts on the page for one row: texts with their formats and alignment,
// system variables at a set print time, shapes, lines, bar codes, pictures from the template and from a
// field, a region moving its children inside its frame; and charts drawn from a view's rows.
#include "EngineFixture.h"

#include "platform/report/engine/ReportEngine.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QTest>

using namespace kodal::report;
using namespace kodal::report::test;

Q_DECLARE_METATYPE(kodal::report::Component)

namespace {

// Builds a PNG of a solid red image, `width` pixels wide and 4 high. The width is the only thing
// that tells these pictures apart, which is why describe prints it and the tests pick 7 for the
// template image, 9 for the field value, and 3 and 5 for shared and distinct photos.
QByteArray png(int width)
{
    QImage image(width, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Turns a display item into one comparable line: kind name, position and size, then any text,
// symbology and nonzero flags value. For pictures it adds the width of the decoded image, found
// through the item's index into the page resources. A right-aligned text at 15,12 sized 40x5, for
// example, reads "Text 15,12 40x5 $1,234.50 f2".
QString describe(const DisplayItem &item, const PageResources &resources)
{
    // Indexed by the integer value of ItemKind, so this list has to keep the order of that enum's
    // declaration; a kind past the end would read beyond the array.
    static const char *const kinds[] = {"Text",    "RichText", "Line",   "Rectangle", "RoundedRectangle",
                                        "Ellipse", "Picture",  "BarCode"};
    QString out = QStringLiteral("%1 %2,%3 %4x%5")
                      .arg(QLatin1String(kinds[int(item.kind)]))
                      .arg(item.rect.x())
                      .arg(item.rect.y())
                      .arg(item.rect.width())
                      .arg(item.rect.height());
    if (!item.text.isEmpty())
        out += u' ' + item.text;
    if (!item.symbology.isEmpty())
        out += u' ' + item.symbology;
    if (item.flags)
        out += QStringLiteral(" f%1").arg(item.flags);
    // at() on the resource list throws when the index names no stored picture, so a bad index
    // fails the test instead of printing a wrong width.
    if (item.kind == ItemKind::Picture)
        out += QStringLiteral(" w%1").arg(resources.pictures.at(size_t(item.picture)).width());
    return out;
}

// Returns a copy placed at the given geometry. The defaults 5,2 40x5 serve most rows of items_data
// and come out on the page shifted by 10 on each axis, as 15,12.
Component at(Component c, double x = 5, double y = 2, double w = 40, double h = 5)
{
    c.geometry = QRectF(x, y, w, h);
    return c;
}

// Also keeps the resources handed over with a page. Each call replaces the previous ones, so the
// stored resources belong to the last page while the tests read the items of page 0; the two agree
// only while a report fits on one page.
class DocumentRecorder : public RecordingSink
{
public:
    void addPage(const Page &page, const PageResources &res) override
    {
        RecordingSink::addPage(page, res);
        resources = res;
    }
    PageResources resources;
};

} // namespace

class TestComponents : public QObject
{
    Q_OBJECT

private slots:
    void items_data();
    void items();
    void picturesDecodedOnce();
    void charts_data();
    void charts();
};

void TestComponents::items_data()
{
    QTest::addColumn<Component>("component");
    QTest::addColumn<QStringList>("expected");

    // A label prints its own text; the rows after it check data-bound and computed values against
    // the single row set up in items().
    QTest::newRow("label") << at(label(QStringLiteral("Hello"))) << QStringList{"Text 15,12 40x5 Hello"};
    Component salary = at(dataText(QStringLiteral("Salary")));
    salary.displayFormat = QStringLiteral("$#,##0.00");
    salary.alignment = TextAlignment::Right;
    // The field value 1234.5 through "$#,##0.00" gives $1,234.50; the right alignment shows up
    // only in the flags value.
    QTest::newRow("currency, right") << salary << QStringList{"Text 15,12 40x5 $1,234.50 f2"};
    QTest::newRow("date field") << at(dataText(QStringLiteral("Hired")))
                                << QStringList{"Text 15,12 40x5 2/14/2001"};
    // Notes is null in the row, so a text item is still produced but carries no text, and describe
    // adds nothing after the size.
    QTest::newRow("blank field") << at(dataText(QStringLiteral("Notes"))) << QStringList{"Text 15,12 40x5"};
    QTest::newRow("page number") << at(systemVariable(SystemVariableKind::PageNumber))
                                 << QStringList{"Text 15,12 40x5 1"};
    // Date, time and print date-time all come from the print time fixed in items(), not from the
    // clock; its seconds do not appear in the time.
    QTest::newRow("date") << at(systemVariable(SystemVariableKind::Date))
                          << QStringList{"Text 15,12 40x5 3/5/2026"};
    QTest::newRow("time") << at(systemVariable(SystemVariableKind::Time))
                          << QStringList{"Text 15,12 40x5 2:07 PM"};
    QTest::newRow("print date and time") << at(systemVariable(SystemVariableKind::PrintDateTime))
                                         << QStringList{"Text 15,12 40x5 3/5/2026 2:07 PM"};
    QTest::newRow("document name") << at(systemVariable(SystemVariableKind::DocumentName))
                                   << QStringList{"Text 15,12 40x5 Staff list"};

    Component ellipse = at(textOf(ComponentKind::Shape, QStringLiteral("Shape1"), 0, 0));
    ellipse.shape = ShapeKind::Ellipse;
    QTest::newRow("ellipse, no brush") << ellipse << QStringList{"Ellipse 15,12 40x5 f8"};
    Component box = at(textOf(ComponentKind::Shape, QStringLiteral("Shape2"), 0, 0));
    box.brushColor = Qt::yellow;
    QTest::newRow("filled rectangle") << box << QStringList{"Rectangle 15,12 40x5"};
    // A horizontal line is drawn through the middle of its box: y 2 plus half the height 4 gives
    // 4, which lands at 14 on the page, with zero height.
    QTest::newRow("horizontal line") << at(textOf(ComponentKind::Line, QStringLiteral("Line1"), 0, 0), 5, 2,
                                           40, 4)
                                     << QStringList{"Line 15,14 40x0"};
    // The vertical case works the same way across: x 5 plus half the width 4 gives 7, printed at
    // 17, with zero width and the full height of 20.
    Component down = at(textOf(ComponentKind::Line, QStringLiteral("Line2"), 0, 0), 5, 2, 4, 20);
    down.lineOrientation = LineOrientation::Vertical;
    QTest::newRow("vertical line") << down << QStringList{"Line 17,12 0x20"};

    Component code = at(textOf(ComponentKind::BarCode, QStringLiteral("BarCode1"), 0, 0));
    code.text = QStringLiteral("12345");
    code.barcodeType = QStringLiteral("Code39");
    QTest::newRow("bar code") << code << QStringList{"BarCode 15,12 40x5 12345 Code39 f32"};
    // With no barcodeType given, the data bar code prints as Code128, and its text is the Name
    // value of the row.
    Component dataCode = at(textOf(ComponentKind::DataBarCode, QStringLiteral("DBBarCode1"), 0, 0));
    dataCode.dataField = QStringLiteral("Name");
    dataCode.barcodeShowText = false;
    QTest::newRow("data bar code") << dataCode << QStringList{"BarCode 15,12 40x5 Ann Code128"};

    Component image = at(textOf(ComponentKind::Image, QStringLiteral("Image1"), 0, 0));
    image.picture = png(7);
    QTest::newRow("image") << image << QStringList{"Picture 15,12 40x5 f16 w7"};
    // The picture comes from the row's Photo field, the 9-pixel-wide PNG, not from the template,
    // so the width reads w9.
    Component photo = at(textOf(ComponentKind::DataImage, QStringLiteral("DBImage1"), 0, 0));
    photo.dataField = QStringLiteral("Photo");
    photo.keepAspect = false;
    QTest::newRow("data image") << photo << QStringList{"Picture 15,12 40x5 w9"};

    // Children are placed relative to the region: Inside at 2,3 in a region at 5,2 lands at 17,15.
    // The framed region comes first as a rectangle, and the invisible child produces no item at
    // all.
    Component region = at(textOf(ComponentKind::Region, QStringLiteral("Region1"), 0, 0), 5, 2, 60, 20);
    region.frame = true;
    region.children.push_back(label(QStringLiteral("Inside"), 2, 3));
    Component hidden = label(QStringLiteral("Hidden"), 2, 9);
    hidden.visible = false;
    region.children.push_back(hidden);
    QTest::newRow("region") << region << QStringList{"Rectangle 15,12 60x20 f8", "Text 17,15 40x5 Inside"};
    // A shade declared after a text and reaching above it is painted over it, as designed.
    Component shaded = at(textOf(ComponentKind::Region, QStringLiteral("Region2"), 0, 0), 5, 2, 60, 20);
    shaded.children.push_back(label(QStringLiteral("Under"), 0, 3));
    Component shade = textOf(ComponentKind::Shape, QStringLiteral("Shade"), 0, 1, 50, 8);
    shade.brushColor = Qt::lightGray;
    shaded.children.push_back(shade);
    // The shade's offset 0,1 gives 15,13, one unit above the text at 15,15, yet it is listed
    // second because it is declared second.
    QTest::newRow("painting order") << shaded << QStringList{"Text 15,15 40x5 Under", "Rectangle 15,13 50x8"};
}

void TestComponents::items()
{
    QFETCH(Component, component);
    QFETCH(QStringList, expected);

    // One row feeds every case. Each data-bound component above finds its value here, with Notes
    // null and Photo a 9-pixel-wide picture.
    MemoryTable row;
    row.fields = {QStringLiteral("Name"), QStringLiteral("Salary"), QStringLiteral("Hired"),
                  QStringLiteral("Notes"), QStringLiteral("Photo")};
    row.rows = {{"Ann", 1234.5, QDate(2001, 2, 14), QVariant(), png(9)}};
    MemoryData data;
    data.add(QStringLiteral("Main"), row);
    ReportTemplate report = smallReport();
    report.page.documentName = QStringLiteral("Staff list");
    report.bands.push_back(band(BandKind::Detail, 30, {component}));
    DocumentRecorder sink;
    ReportEngine engine(report, data);
    // Fixing the print time keeps the date and time rows independent of when the test runs.
    engine.setPrintTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30)));
    engine.generate(sink);

    QStringList shown;
    // Only page 0 is read: one row in a Detail band of height 30 is expected to fit on the first
    // page.
    for (const DisplayItem &item : sink.pages.at(0).items)
        shown.append(describe(item, sink.resources));
    QCOMPARE(shown, expected);
}

// Each row gives one photo item and one logo item, except the last. Its bytes do not decode, so it
// yields only the logo, making nine items. Width-3 photos from the field and the width-3 logo from
// the template share index 0; the width-5 photo on the third row is index 1.
void TestComponents::picturesDecodedOnce()
{
    // The same photo on every row, another on one: two pictures among the page resources.
    MemoryTable rows;
    rows.fields = {QStringLiteral("Photo")};
    rows.rows = {{png(3)}, {png(3)}, {png(5)}, {png(3)}, {QByteArray("not a picture")}};
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    Component photo = at(textOf(ComponentKind::DataImage, QStringLiteral("DBImage1"), 0, 0), 0, 0, 10, 5);
    photo.dataField = QStringLiteral("Photo");
    Component logo = at(textOf(ComponentKind::Image, QStringLiteral("Image1"), 0, 0), 20, 0, 10, 5);
    logo.picture = png(3);
    report.bands.push_back(band(BandKind::Detail, 6, {photo, logo}));
    DocumentRecorder sink;
    ReportEngine(report, data).generate(sink);

    // Identical bytes are stored once whether they come from a field or from the template, and
    // bytes that are not a picture add no resource.
    QCOMPARE(sink.resources.pictures.size(), size_t(2));
    QList<int> indexes;
    for (const DisplayItem &item : sink.pages.at(0).items)
        indexes.append(item.picture);
    QCOMPARE(indexes, QList<int>({0, 0, 0, 0, 1, 0, 0, 0, 0}));
}

// Each case gives a chart kind, a value field (empty means rows are counted) and the texts
// expected in drawing order. These are the title, then for bar and line charts the largest value
// and 0, then the category names.
void TestComponents::charts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("valueField");
    QTest::addColumn<QStringList>("texts");

    // Summing Amount by Region gives East 10 + 10 = 20 and West 30, so the largest value shown is
    // 30.
    QTest::newRow("bars of sums") << int(ChartKind::Bar) << "Amount"
                                  << QStringList{"Sales", "30", "0", "East", "West"};
    // Counting rows instead gives East 2 and West 1, so the largest value shown is 2.
    QTest::newRow("line of counts") << int(ChartKind::Line) << ""
                                    << QStringList{"Sales", "2", "0", "East", "West"};
    // A pie shows no axis values, only the title and the category names.
    QTest::newRow("pie with legend") << int(ChartKind::Pie) << "Amount"
                                     << QStringList{"Sales", "East", "West"};
}

void TestComponents::charts()
{
    QFETCH(int, kind);
    QFETCH(QString, valueField);
    QFETCH(QStringList, texts);

    MemoryTable sales;
    sales.fields = {QStringLiteral("Region"), QStringLiteral("Amount")};
    sales.rows = {{"East", 10.0}, {"West", 30.0}, {"East", 10.0}};
    MemoryData data;
    data.add(QStringLiteral("Sales"), sales);
    ReportTemplate report = smallReport();
    report.mainView.clear(); // bands print once
    DataView view;
    view.name = QStringLiteral("Sales");
    report.dataViews.append(view);
    // The chart fills the band from 0,0 at 80x60, which appears on the page as the 10,10 80x60
    // frame every item is checked against.
    Component chart = at(textOf(ComponentKind::Chart, QStringLiteral("Chart1"), 0, 0), 0, 0, 80, 60);
    chart.chartKind = ChartKind(kind);
    chart.dataView = view.name;
    chart.chartCategoryField = QStringLiteral("Region");
    chart.chartValueField = valueField;
    chart.chartTitle = QStringLiteral("Sales");
    report.bands.push_back(band(BandKind::Detail, 60, {chart}));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    QStringList shown;
    QList<double> bars;
    int strokes = 0;
    for (const DisplayItem &item : sink.pages.at(0).items) {
        // The frame is widened by a tiny margin so that items touching its edges exactly are not
        // rejected through floating-point rounding.
        const QRectF frame = QRectF(10, 10, 80, 60).adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
        QVERIFY(frame.contains(item.rect.topLeft()) && frame.contains(item.rect.bottomRight()));
        if (item.kind == ItemKind::Text)
            shown.append(item.text);
        // Only filled rectangles with zero flags, positive height and width above 5 count as bars;
        // rectangles failing any of these tests stay out of the list.
        if (item.kind == ItemKind::Rectangle && item.fill && item.flags == 0 && item.rect.height() > 0 &&
            item.rect.width() > 5)
            bars.append(item.rect.height());
        if (item.kind == ItemKind::Line)
            ++strokes;
    }
    QCOMPARE(shown, texts);
    if (ChartKind(kind) == ChartKind::Bar) {
        QCOMPARE(bars.size(), 2);
        // Bar heights proportional to the sums 20 and 30 satisfy h20 * 3 = h30 * 2 whatever scale
        // the chart uses.
        QCOMPARE(bars[0] * 3, bars[1] * 2); // 20 against 30
    } else {
        // Line and pie charts are only checked for being drawn with more than two line items.
        QVERIFY(strokes > 2);
    }
}

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
