// Bands that grow and travel: a stretching memo pushes what lies below it and the next band, a memo taller
// than a page is split between its lines over the pages, and a sub-report prints each master's detail rows
// inline, down the pages, with the rest of its band after them.
#include "EngineFixture.h"

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/render/PagePainter.h"

#include <QRegularExpression>
#include <QTest>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

Component memo(const QString &field, double width, double height)
{
    // Every memo built here has the same name and stretches.
    Component c = textOf(ComponentKind::DataMemo, QStringLiteral("DBMemo"), 0, 0, width, height);
    c.dataField = field;
    c.stretch = true;
    return c;
}

// Employees and their wages: a master view and a detail view linked on SSN.
ReportTemplate wageReport(MemoryData &data, const QList<int> &wagesPerEmployee)
{
    MemoryTable employees;
    employees.fields = {QStringLiteral("SSN"), QStringLiteral("Name")};
    MemoryTable wages;
    wages.fields = {QStringLiteral("SSN"), QStringLiteral("Amount")};
    // Employee e gets SSN "S<e>" and name "E<e>", with wages 1 to n. For example, {3, 0, 2} gives
    // E0 wages 1, 2, 3, gives E1 none, and gives E2 wages 1, 2.
    for (qsizetype e = 0; e < wagesPerEmployee.size(); ++e) {
        const QString ssn = QStringLiteral("S%1").arg(e);
        employees.rows.append({ssn, QStringLiteral("E%1").arg(e)});
        for (int w = 1; w <= wagesPerEmployee[e]; ++w)
            wages.rows.append({ssn, double(w)});
    }
    data.add(QStringLiteral("Main"), employees);
    data.add(QStringLiteral("Wages"), wages);

    ReportTemplate report = smallReport();
    DataView detail;
    detail.name = QStringLiteral("Wages");
    detail.masterView = QStringLiteral("Main");
    detail.masterFields = QStringList{QStringLiteral("SSN")};
    detail.detailFields = QStringList{QStringLiteral("SSN")};
    report.dataViews.append(detail);

    // Designed 5 mm high at 5 mm down a 15 mm band; its sub-bands print in its place for each
    // master row.
    Component sub = textOf(ComponentKind::SubReport, QStringLiteral("SubReport1"), 10, 5, 60, 5);
    sub.dataView = detail.name;
    Component amount = dataText(QStringLiteral("Amount"));
    amount.dataView = detail.name;
    Component total = calc(CalcFunction::Sum, QStringLiteral("Amount"), ResetScope::Report);
    total.name = QStringLiteral("WageTotal");
    Component name = dataText(QStringLiteral("Name")); // the master's field, seen from the sub-report
    name.dataView = QStringLiteral("Main");
    name.name = QStringLiteral("MasterName");
    name.geometry.moveLeft(20);
    sub.subBands.push_back(band(BandKind::Detail, 5, {amount}));
    sub.subBands.push_back(band(BandKind::Summary, 5, {total, name}));
    // Name at the band's top, the sub-report below it and "after" 10 mm down, so the position of
    // "after" shows how far the sub-report pushed it.
    report.bands.push_back(
        band(BandKind::Detail, 15,
             {dataText(QStringLiteral("Name")), sub, label(QStringLiteral("after"), 0, 10)}));
    return report;
}

} // namespace

class TestBandFlow : public QObject
{
    Q_OBJECT

private slots:
    void stretchingMemo_data();
    void stretchingMemo();
    void stretchingRichText();
    void richTextStretchesToPaintedHeight_data();
    void richTextStretchesToPaintedHeight();
    void memoTallerThanPage();
    void grownBandsCountTheirPages_data();
    void grownBandsCountTheirPages();
    void subReports();
    void subReportAcrossPages();
    void groupHeaderKeepsItsFirstRowAsPrinted_data();
    void groupHeaderKeepsItsFirstRowAsPrinted();
    void subReportWithoutAViewPrintsItsBandsOnce_data();
    void subReportWithoutAViewPrintsItsBandsOnce();
};

void TestBandFlow::stretchingMemo_data()
{
    QTest::addColumn<bool>("bandStretches");
    QTest::newRow("band stretches") << true;
    QTest::newRow("band keeps its height") << false;
}

void TestBandFlow::stretchingMemo()
{
    QFETCH(bool, bandStretches);

    MemoryTable rows;
    rows.fields = {QStringLiteral("Notes"), QStringLiteral("Name")};
    rows.rows = {{"one two three four five six seven eight nine ten eleven twelve", "Ann"}, {"short", "Bob"}};
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    Band detail = band(BandKind::Detail, 10,
                       {memo(QStringLiteral("Notes"), 20, 5), dataText(QStringLiteral("Name"), 0, 5)});
    detail.stretch = bandStretches;
    report.bands.push_back(detail);
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    const std::vector<DisplayItem> &items = sink.pages.at(0).items;
    const DisplayItem *ann = sink.find(QStringLiteral("Ann"));
    const DisplayItem *bob = sink.find(QStringLiteral("Bob"));
    QVERIFY(ann && bob);
    // The memo's lines print before Ann, so Ann's index is the number of memo line items.
    const qsizetype lines =
        std::find_if(items.begin(), items.end(), [&](const DisplayItem &i) { return &i == ann; }) -
        items.begin();
    const double lineHeight = items[0].rect.height();
    QStringList words;
    for (qsizetype i = 0; i < lines; ++i)
        words.append(items[size_t(i)].text);
    if (bandStretches) {
        // Every word printed, one line under the other; the name and the next row pushed down as far.
        QVERIFY(lines > 2);
        QCOMPARE(words.join(u' '), rows.rows[0][0].toString());
        // For example, with 4 lines of 2.5 mm the memo takes 10 mm against its designed 5, so it
        // grows by 5 mm.
        const double growth = double(lines) * lineHeight - 5;
        // 10 mm margin plus Ann's 5 mm offset, moved down by the memo's growth.
        QCOMPARE(ann->rect.top(), 15 + growth);
        // The item after Ann starts the second row: its memo line at the 10 mm margin plus the 10
        // mm band, moved by the growth.
        QCOMPARE(items[size_t(lines) + 1].rect.top(), 20 + growth);
    } else {
        // Without a stretching band the memo keeps only the lines that fit its 5 mm, and at least
        // one.
        QCOMPARE(lines, std::max(qsizetype(1), qsizetype(5 / lineHeight)));
        QCOMPARE(ann->rect.top(), 15.0);
        // The second band starts at 20 mm and Bob sits 5 mm into it.
        QCOMPARE(bob->rect.top(), 25.0);
    }
    QCOMPARE(items.at(size_t(lines) + 1).text, QStringLiteral("short"));
}

void TestBandFlow::stretchingRichText()
{
    MemoryTable rows;
    rows.fields = {QStringLiteral("Html"), QStringLiteral("Name")};
    rows.rows = {{"<p>one</p><p>two</p><p>three</p><p>four</p><p>five</p>", "Ann"}, {"<b>x</b>", "Bob"}};
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    Component html = textOf(ComponentKind::DataRichText, QStringLiteral("DBRichText1"), 0, 0, 40, 5);
    html.dataField = QStringLiteral("Html");
    html.stretch = true;
    Band detail = band(BandKind::Detail, 10, {html, dataText(QStringLiteral("Name"), 0, 5)});
    detail.stretch = true;
    report.bands.push_back(detail);
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    // Five paragraphs need more than 5 mm; the name and the next row move down by what the text grew.
    const std::vector<DisplayItem> &items = sink.pages.at(0).items;
    // The first row's rich text and name, then the second row's rich text and name.
    QCOMPARE(items.size(), size_t(4));
    QCOMPARE(items[0].kind, ItemKind::RichText);
    const double growth = items[0].rect.height() - 5;
    QVERIFY(growth > 5);
    QCOMPARE(items[1].rect.top(), 15 + growth);
    QCOMPARE(items[2].rect.top(), 20 + growth);
    // Bold "x" fits one 5 mm line, so the second row's text keeps its designed height.
    QCOMPARE(items[2].rect.height(), 5.0); // one short line: no growth
}

void TestBandFlow::richTextStretchesToPaintedHeight_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("paragraphs") << QStringLiteral("<p>one</p><p>two</p><p>three</p>");
    QTest::newRow("own large size") << QStringLiteral(
        "<p><span style=\"font-size:28pt\">Big</span></p><p>after</p>");
    QTest::newRow("own small size") << QStringLiteral(
        "<p style=\"font-size:6pt\">a b c d e f g h i j k l m n o p</p>");
}

// A stretching rich text grows to the height it is painted at, whatever sizes its HTML sets.
void TestBandFlow::richTextStretchesToPaintedHeight()
{
    QFETCH(QString, html);
    MemoryTable rows;
    rows.fields = {QStringLiteral("Html")};
    rows.rows = {{html}};
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    Component text = textOf(ComponentKind::DataRichText, QStringLiteral("DBRichText1"), 0, 0, 40, 2);
    text.dataField = QStringLiteral("Html");
    text.stretch = true;
    Band detail = band(BandKind::Detail, 2, {text});
    detail.stretch = true;
    report.bands.push_back(detail);
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    const DisplayItem &item = sink.pages.at(0).items.at(0);
    QCOMPARE(item.kind, ItemKind::RichText);
    // The height the painter needs for this HTML at the component's 40 mm width and font; the
    // item's 2 mm design is too small for any row.
    const double painted = richTextHeight(html, text.font, 40);
    QVERIFY2(
        qAbs(item.rect.height() - painted) < 0.01,
        qPrintable(QStringLiteral("stretched to %1 mm, painted %2 mm").arg(item.rect.height()).arg(painted)));
}

void TestBandFlow::memoTallerThanPage()
{
    QStringList text;
    for (int i = 1; i <= 60; ++i)
        text.append(QStringLiteral("line %1").arg(i));
    MemoryTable rows;
    rows.fields = {QStringLiteral("Notes")};
    // A 60-line memo row, then a short row that must follow its last line.
    rows.rows = {{text.join(u'\n')}, {QStringLiteral("next")}};
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    Band detail = band(BandKind::Detail, 5, {memo(QStringLiteral("Notes"), 60, 5)});
    detail.stretch = true;
    report.bands.push_back(band(BandKind::PageHeader, 6, {label(QStringLiteral("Header"))}));
    report.bands.push_back(detail);
    report.bands.push_back(band(BandKind::PageFooter, 6, {systemVariable(SystemVariableKind::PageNumber)}));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    // Sixty lines can't fit a body of 68 mm between header and footer, so the memo is split over
    // several pages.
    QVERIFY(sink.pages.size() >= 3);
    QStringList printed;
    for (const Page &page : sink.pages) {
        QCOMPARE(page.items.front().text, QStringLiteral("Header"));
        QCOMPARE(page.items.back().text, QString::number(page.number));
        for (const DisplayItem &item : page.items) {
            if (!item.text.startsWith(QLatin1String("line")) && item.text != QLatin1String("next"))
                continue;
            printed.append(item.text);
            // 16 mm is the top margin plus the 6 mm header, and 84 mm is the 90 mm bottom minus
            // the 6 mm footer.
            QVERIFY(item.rect.top() >= 16 - 1e-9);
            QVERIFY2(item.rect.bottom() <= 84 + 1e-9, qPrintable(item.text)); // above the page footer
        }
    }
    // Each line prints once and in order across the splits, and "next" comes after the last one.
    QCOMPARE(printed, text + QStringList{QStringLiteral("next")});
}

void TestBandFlow::grownBandsCountTheirPages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Sixty words, which wrap to many lines in a 30 mm column.
    const QString words = QStringLiteral("one two three four five six seven eight nine ten ").repeated(6);
    QTest::newRow("memo") << int(ComponentKind::DataMemo) << words;
    QTest::newRow("rich text") << int(ComponentKind::DataRichText) << QStringLiteral("<p>%1</p>").arg(words);
}

// "Page n of m" is counted before the pages print: the count takes in every band grown by its text, and
// a plain data text beside it on one line.
void TestBandFlow::grownBandsCountTheirPages()
{
    QFETCH(int, kind);
    QFETCH(QString, text);

    MemoryTable rows;
    rows.fields = {QStringLiteral("Notes"), QStringLiteral("Name")};
    for (int i = 0; i < 6; ++i)
        rows.rows.append({text, QStringLiteral("N%1").arg(i)});
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    Component notes = memo(QStringLiteral("Notes"), 30, 5);
    // Only the kind changes, so the rich text keeps the memo's field, size and stretch.
    notes.kind = ComponentKind(kind);
    Band detail = band(BandKind::Detail, 5, {notes, dataText(QStringLiteral("Name"), 40, 0)});
    detail.stretch = true;
    report.bands.push_back(detail);
    report.bands.push_back(band(BandKind::PageFooter, 6, {systemVariable(SystemVariableKind::PageNofM)}));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    const int count = int(sink.pages.size());
    QVERIFY(count > 2);
    // The count given to begin() must equal the pages delivered, so the pre-count must grow each
    // band as printing does.
    QCOMPARE(sink.announcedPages, count);
    for (const Page &page : sink.pages)
        QCOMPARE(page.items.back().text, QStringLiteral("Page %1 of %2").arg(page.number).arg(count));
    // The last row must print, so no rows are lost to a page count that was too low.
    QVERIFY(sink.find(QStringLiteral("N5")));
}

void TestBandFlow::subReports()
{
    MemoryData data;
    const ReportTemplate report = wageReport(data, {3, 0, 2});
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    // E0's wages 1, 2, 3 are followed by the total 6 and the master's name. E1 has no wages, so
    // neither rows nor a summary print for it. E2's total is 3, not 9, so the report-scope sum
    // restarts for each run of the sub-report.
    QCOMPARE(sink.texts(), QStringList({"1:E0", "1:1", "1:2", "1:3", "1:6", "1:E0", "1:after", "1:E1",
                                        "1:after", "1:E2", "1:1", "1:2", "1:3", "1:E2", "1:after"}));
    // The last open of the detail view carried the third employee's key.
    QCOMPARE(data.lastMasterValues, QVariantMap({{QStringLiteral("SSN"), QStringLiteral("S2")}}));
    // The wages sit under the name, moved right by the sub-report; what follows it comes after its rows.
    const std::vector<DisplayItem> &items = sink.pages[0].items;
    // The first wage sits at 10 mm margin plus the sub-report's 10 mm x and 5 mm y.
    QCOMPARE(items[1].rect.topLeft(), QPointF(20, 15));
    QCOMPARE(items[3].rect.topLeft(), QPointF(20, 25));
    QCOMPARE(items[4].rect.topLeft(), QPointF(20, 30));
    // The sub-report printed 20 mm (three rows and a summary) against its designed 5, so "after"
    // moves from 10 + 10 to 35 mm.
    QCOMPARE(items[6].rect.topLeft(), QPointF(10, 35));
    // No wages: the sub-report's place closes up.
    QCOMPARE(items[7].rect.topLeft(), QPointF(10, 40));
    // Normally 40 + 10 = 50, but the empty sub-report's 5 mm is removed.
    QCOMPARE(items[8].rect.topLeft(), QPointF(10, 45));
}

void TestBandFlow::subReportAcrossPages()
{
    MemoryData data;
    // E1's 40 wages take 200 mm, well over one page's body, so its sub-report has to continue on
    // later pages.
    ReportTemplate report = wageReport(data, {1, 40, 1});
    report.bands.push_back(band(BandKind::PageHeader, 6, {label(QStringLiteral("Header"))}));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    QStringList wages;
    QStringList order;
    for (const Page &page : sink.pages) {
        QCOMPARE(page.items.front().text, QStringLiteral("Header"));
        for (const DisplayItem &item : page.items) {
            // Nothing may print below the 90 mm bottom margin, even inside the split sub-report.
            QVERIFY(item.rect.bottom() <= 90 + 1e-9);
            // The sub-report's detail rows and total start 20 mm in; the names and "after" sort
            // into the print order.
            if (item.rect.left() == 20.0 && item.text != QLatin1String("E1") &&
                item.text != QLatin1String("E0") && item.text != QLatin1String("E2"))
                wages.append(item.text);
            else
                order.append(item.text);
        }
    }
    QStringList expected = {"1", "1"};
    for (int w = 1; w <= 40; ++w)
        expected.append(QString::number(w));
    // 820 is the sum of 1 to 40. Each single-wage employee prints its wage 1 and a total of 1.
    expected += QStringList{"820", "1", "1"};
    QCOMPARE(wages, expected);
    QVERIFY(sink.pages.size() >= 3);
    order.removeAll(QStringLiteral("Header"));
    // Each employee appears as the main band's name, then as the sub-report's master name, then as
    // "after", even when the sub-report is split.
    QCOMPARE(order, QStringList({"E0", "E0", "after", "E1", "E1", "after", "E2", "E2", "after"}));
}

void TestBandFlow::groupHeaderKeepsItsFirstRowAsPrinted_data()
{
    QTest::addColumn<QString>("grower"); // what makes a detail row taller than its band: "region", "memo"
    QTest::addColumn<int>("growth");     // wages, or lines of notes, of Sales' first employee
    QTest::addColumn<int>("page");       // the page Sales' header and its first row print on

    // Office's 11 rows end at 71 mm of the 90; Sales' header takes 6 mm, leaving 13 mm below it.
    QTest::newRow("row fits below the header") << "region" << 2 << 1;
    QTest::newRow("region grown by its sub-report") << "region" << 4 << 2;
    QTest::newRow("row fits, memo of two lines") << "memo" << 2 << 1;
    QTest::newRow("memo grown by its text") << "memo" << 6 << 2;
}

// The room kept below a group header is what its first row takes as printed, not its band's height: a
// header is never left alone at the foot of a page with its rows starting the next one.
void TestBandFlow::groupHeaderKeepsItsFirstRowAsPrinted()
{
    QFETCH(QString, grower);
    QFETCH(int, growth);
    QFETCH(int, page);

    MemoryTable staff;
    staff.fields = {QStringLiteral("Dept"), QStringLiteral("SSN"), QStringLiteral("Name"),
                    QStringLiteral("Notes")};
    MemoryTable wages;
    wages.fields = {QStringLiteral("SSN"), QStringLiteral("Amount")};
    // Employee number n gets SSN "S<n>" and count wages and note lines, numbered from 1, so count
    // sets how tall the row prints.
    const auto hire = [&](const QString &dept, const QString &name, int count) {
        const QString ssn = QStringLiteral("S%1").arg(staff.rows.size());
        QStringList lines;
        for (int i = 1; i <= count; ++i) {
            lines.append(QStringLiteral("line%1").arg(i));
            wages.rows.append({ssn, double(i)});
        }
        staff.rows.append({dept, ssn, name, lines.join(u'\n')});
    };
    // The header at 10 mm, then 11 rows of 5 mm from 16 to 71 mm.
    for (int i = 0; i < 11; ++i)
        hire(QStringLiteral("Office"), QStringLiteral("O%1").arg(i), 1);
    // Only Sales' first row grows. With 2 it needs 10 mm of the 13 mm left, and with 4 it needs 20
    // mm.
    hire(QStringLiteral("Sales"), QStringLiteral("Seller"), growth);
    hire(QStringLiteral("Sales"), QStringLiteral("Second"), 1);
    MemoryData data;
    data.add(QStringLiteral("Main"), staff);
    data.add(QStringLiteral("Wages"), wages);

    ReportTemplate report = smallReport();
    DataView detail;
    detail.name = QStringLiteral("Wages");
    detail.masterView = QStringLiteral("Main");
    detail.masterFields = QStringList{QStringLiteral("SSN")};
    detail.detailFields = QStringList{QStringLiteral("SSN")};
    report.dataViews.append(detail);
    Group group;
    group.name = QStringLiteral("Group1");
    group.breakField = QStringLiteral("Dept");
    report.groups.append(group);
    report.bands.push_back(band(BandKind::GroupHeader, 6, {dataText(QStringLiteral("Dept"))}, group.name));

    // A row is 5 mm as designed; one wage or one line of notes fills it.
    Component grown;
    if (grower == QLatin1String("region")) {
        Component sub = textOf(ComponentKind::SubReport, QStringLiteral("SubReport1"), 0, 0, 40, 5);
        sub.dataView = detail.name;
        Component amount = dataText(QStringLiteral("Amount"));
        amount.dataView = detail.name;
        sub.subBands.push_back(band(BandKind::Detail, 5, {amount}));
        // The region sits 40 mm in and holds the sub-report, so the region grows with the wages.
        grown = textOf(ComponentKind::Region, QStringLiteral("Region1"), 40, 0, 40, 5);
        grown.children.push_back(sub);
    } else {
        grown = memo(QStringLiteral("Notes"), 40, 5);
        grown.geometry.moveLeft(40);
        grown.wordWrap = true;
    }
    Band rows = band(BandKind::Detail, 5, {dataText(QStringLiteral("Name")), grown});
    rows.stretch = true;
    report.bands.push_back(rows);
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    int headerPage = 0;
    int rowPage = 0;
    QVERIFY(sink.find(QStringLiteral("Sales"), &headerPage));
    QVERIFY(sink.find(QStringLiteral("Seller"), &rowPage));
    QCOMPARE(headerPage, page);
    QCOMPARE(rowPage, page);
    // Office's rows stay on the first page, each row once.
    QCOMPARE(sink.texts().filter(QRegularExpression(QStringLiteral("^1:O\\d+$"))).size(), 11);
    // The first Sales row is not printed twice when its header moves on to the next page.
    QCOMPARE(sink.texts().filter(QStringLiteral(":Seller")).size(), 1);
}

void TestBandFlow::subReportWithoutAViewPrintsItsBandsOnce_data()
{
    QTest::addColumn<QString>(
        "where"); // the sub-report on the "detail" band, in a "region" there, or "title"
    QTest::addColumn<QStringList>("expected");
    // Its bands print once where it stands, showing the rows around it.
    QTest::newRow("on the detail band") << "detail" << QStringList{"E0", "Heading", "Note", "E0", "End",
                                                                   "E1", "Heading", "Note", "E1", "End"};
    QTest::newRow("in a region") << "region" << QStringList{"E0", "Heading", "Note", "E0", "End",
                                                            "E1", "Heading", "Note", "E1", "End"};
    QTest::newRow("on the title") << "title" << QStringList{"Heading", "Note", "End", "E0", "E1"};
}

void TestBandFlow::subReportWithoutAViewPrintsItsBandsOnce()
{
    QFETCH(QString, where);
    QFETCH(QStringList, expected);
    MemoryData data;
    // Two employees with no wages; the new sub-report has no view, so the wages don't matter.
    ReportTemplate report = wageReport(data, {0, 0});
    Component sub = textOf(ComponentKind::SubReport, QStringLiteral("SubReport2"), 10, 0, 60, 5);
    Component master = dataText(QStringLiteral("Name")); // the main rows' field, read from the sub-report
    if (where == QLatin1String("title"))
        master = label(QStringLiteral("End"));
    sub.subBands.push_back(band(BandKind::Title, 5, {label(QStringLiteral("Heading"))}));
    sub.subBands.push_back(band(BandKind::Detail, 5, {label(QStringLiteral("Note")), master}));
    // The master field moves 40 mm right, beside "Note".
    sub.subBands.back().components.back().geometry.moveLeft(40);
    sub.subBands.push_back(band(BandKind::Summary, 5, {label(QStringLiteral("End"))}));
    if (where == QLatin1String("title"))
        sub.subBands.pop_back();
    Band &detail = report.bands.front();
    // Replaces the wage report's components, so only this sub-report prints beside each name.
    detail.components = {dataText(QStringLiteral("Name"))};
    if (where == QLatin1String("detail")) {
        detail.components.push_back(sub);
    } else if (where == QLatin1String("region")) {
        Component region = textOf(ComponentKind::Region, QStringLiteral("Region1"), 10, 0, 60, 5);
        // Within the region, which is already 10 mm in.
        sub.geometry.moveLeft(0);
        region.children.push_back(sub);
        detail.components.push_back(region);
        detail.stretch = true;
    } else {
        // The main report's title band, printed once before any rows.
        report.bands.push_back(band(BandKind::Title, 5, {sub}));
    }
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    QStringList shown;
    for (const QString &text : sink.texts())
        shown.append(text.section(u':', 1));
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestBandFlow)
#include "tst_bandflow.moc"
