// Generation over rows from memory: groups with their headers, footers and totals, calculations reset per
// group, page or report, the page count shown before the last page is known, a new page per group, the
// no-data page, and a run that fails part-way handing the sink no end.
#include "EngineFixture.h"

#include "platform/report/engine/Expression.h"
#include "platform/report/engine/ReportEngine.h"

#include <QRegularExpression>
#include <QTest>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// Six rows already sorted by Dept, so the breaks fall after the second and third rows: A holds 100
// and 200 (sum 300, average 150), B holds 50, and C holds 10, 30 and 20 (sum 60, average 20). The
// expected totals below come from these numbers.
MemoryTable staff()
{
    MemoryTable t;
    t.fields = {QStringLiteral("Dept"), QStringLiteral("Name"), QStringLiteral("Salary")};
    t.rows = {{"A", "Ann", 100.0}, {"A", "Bob", 200.0}, {"B", "Cid", 50.0},
              {"C", "Dee", 10.0},  {"C", "Eve", 30.0},  {"C", "Fay", 20.0}};
    return t;
}

// Grouped by department: header shows the department, detail the name, footer `footer`, summary "End".
ReportTemplate grouped(const Component &footer)
{
    // Paper 100 by 200 is tall enough for the 72 mm that the three headers, six rows, three
    // footers and the summary need, so groups() fits on one page. keepTogether() and failures()
    // shrink it to 100 by 100 to force page breaks.
    ReportTemplate report = smallReport();
    report.page.paperSize = QSizeF(100, 200);
    Group group;
    group.name = QStringLiteral("G1");
    group.breakField = QStringLiteral("Dept");
    report.groups.append(group);
    // Header and footer take the group's name as their last argument, which ties them to G1;
    // detail and summary take none.
    report.bands.push_back(band(BandKind::GroupHeader, 6, {dataText(QStringLiteral("Dept"))}, group.name));
    report.bands.push_back(band(BandKind::Detail, 5, {dataText(QStringLiteral("Name"))}));
    report.bands.push_back(band(BandKind::GroupFooter, 6, {footer}, group.name));
    report.bands.push_back(band(BandKind::Summary, 6, {label(QStringLiteral("End"))}));
    return report;
}

// Recorded texts carry a page prefix such as "1:Ann". section keeps the field after the first
// colon, which is the whole text here because none of these texts holds a colon.
QStringList textsOf(const RecordingSink &sink)
{
    QStringList out;
    for (const QString &t : sink.texts())
        out.append(t.section(u':', 1));
    return out;
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void groups();
    void calculations_data();
    void calculations();
    void variables_data();
    void variables();
    void variableErrors_data();
    void variableErrors();
    void pageTotalsAndPageCount();
    void newPagePerGroup();
    void newPageBeforeGroupLeavesNoPageEmpty_data();
    void newPageBeforeGroupLeavesNoPageEmpty();
    void newPageOfAnInnerGroupTakesTheOuterHeaderAlong();
    void keepTogether_data();
    void keepTogether();
    void emptyData();
    void failures_data();
    void failures();
};

void TestReportEngine::groups()
{
    MemoryData data;
    data.add(QStringLiteral("Main"), staff());
    const ReportTemplate report =
        grouped(calc(CalcFunction::Count, {}, ResetScope::Group, QStringLiteral("G1")));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    QCOMPARE(textsOf(sink),
             QStringList({"A", "Ann", "Bob", "2", "B", "Cid", "1", "C", "Dee", "Eve", "Fay", "3", "End"}));
    QCOMPARE(sink.pages.size(), size_t(1));
    // Each band starts where the one before it ends, from the top margin.
    const QList<double> tops = {10, 16, 21, 26, 32, 38, 43, 49, 55, 60, 65, 70, 76};
    // Heights trace the list: A's 6 mm header at 10 puts Ann at 16, the 5 mm rows put Bob at 21
    // and the footer at 26, and the 6 mm footer puts B's header at 32. Every item sits on the left
    // margin at 10.
    const std::vector<DisplayItem> &items = sink.pages[0].items;
    QCOMPARE(items.size(), size_t(tops.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i].rect.top(), tops[qsizetype(i)]);
        QCOMPARE(items[i].rect.left(), 10.0);
    }
    // One begin and one end frame a run that completes; variableErrors() and failures() check that
    // the end is missing when the run fails.
    QCOMPARE(sink.begins, 1);
    QCOMPARE(sink.ends, 1);
}

void TestReportEngine::calculations_data()
{
    // Function and scope travel as ints and are cast back to their enums in calculations().
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("footers");

    const int group = int(ResetScope::Group);
    QTest::newRow("sum per group") << int(CalcFunction::Sum) << "Salary" << group << "G1"
                                   << "" << QStringList{"300", "50", "60"};
    QTest::newRow("count of rows") << int(CalcFunction::Count) << "" << group << "G1"
                                   << "" << QStringList{"2", "1", "3"};
    QTest::newRow("minimum") << int(CalcFunction::Minimum) << "Salary" << group << "G1"
                             << "" << QStringList{"100", "50", "10"};
    QTest::newRow("maximum") << int(CalcFunction::Maximum) << "Salary" << group << "G1"
                             << "" << QStringList{"200", "50", "30"};
    // Average divides each group's sum by its count, 300 / 2 = 150 for A, and the picture adds the
    // currency sign, grouping and two decimals.
    QTest::newRow("average, formatted") << int(CalcFunction::Average) << "Salary" << group << "G1"
                                        << "$#,##0.00" << QStringList{"$150.00", "$50.00", "$20.00"};
    // An empty group name with Group scope gives the same totals as naming G1, so the reset
    // follows the group of the footer the total sits in.
    QTest::newRow("group of its band") << int(CalcFunction::Sum) << "Salary" << group << ""
                                       << "" << QStringList{"300", "50", "60"};
    // Report scope never resets: 300, then 300 + 50 = 350, then 350 + 60 = 410.
    QTest::newRow("report runs on") << int(CalcFunction::Sum) << "Salary" << int(ResetScope::Report) << ""
                                    << "" << QStringList{"300", "350", "410"};
    // Minimum over a text field compares text, picking Ann over Bob and Dee over Eve and Fay.
    QTest::newRow("text minimum") << int(CalcFunction::Minimum) << "Name" << group << "G1"
                                  << "" << QStringList{"Ann", "Cid", "Dee"};
}

void TestReportEngine::calculations()
{
    QFETCH(int, function);
    QFETCH(QString, field);
    QFETCH(int, scope);
    QFETCH(QString, group);
    QFETCH(QString, format);
    QFETCH(QStringList, footers);

    MemoryData data;
    data.add(QStringLiteral("Main"), staff());
    // The last argument places the total 50 in from the band's left. With the 10 mm margin it
    // lands at 60, apart from every other item of the report, which sits at 10.
    Component total = calc(CalcFunction(function), field, ResetScope(scope), group, 50);
    total.displayFormat = format;
    RecordingSink sink;
    ReportEngine(grouped(total), data).generate(sink);

    QStringList shown;
    for (const DisplayItem &item : sink.pages.at(0).items) {
        if (item.rect.left() == 60.0)
            shown.append(item.text);
    }
    QCOMPARE(shown, footers);
}

void TestReportEngine::variables_data()
{
    QTest::addColumn<bool>("inFooter");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("expected");

    // Detail cases give one value per row; footer cases give one per group.
    QTest::newRow("joined fields") << false << "Name & ' (' & Dept & ')'"
                                   << QStringList{"Ann (A)", "Bob (A)", "Cid (B)",
                                                  "Dee (C)", "Eve (C)", "Fay (C)"};
    QTest::newRow("condition") << false << "If(Salary > 60, 'high', 'low')"
                               << QStringList{"high", "high", "low", "low", "low", "low"};
    // In a detail band Sum runs on across the groups. The same expression in a group footer
    // restarts for each group.
    QTest::newRow("running sum") << false << "Sum(Salary)"
                                 << QStringList{"100", "300", "350", "360", "390", "410"};
    QTest::newRow("sum of the group") << true << "Sum(Salary)" << QStringList{"300", "50", "60"};
    QTest::newRow("count of the group")
        << true << "Count(*) & ' staff'" << QStringList{"2 staff", "1 staff", "3 staff"};
    QTest::newRow("formatted average")
        << true << "Str(Avg(Salary), '$0.00')" << QStringList{"$150.00", "$50.00", "$20.00"};
    // All groups share one page, so both the number and the count are 1.
    QTest::newRow("page of pages") << true << "PageNumber & '/' & PageCount"
                                   << QStringList{"1/1", "1/1", "1/1"};
    // Today comes from the print time set on the engine in variables(), not from the clock, so the
    // expected year holds whenever the test runs.
    QTest::newRow("print time") << true << "Year(Today)" << QStringList{"2026", "2026", "2026"};
}

void TestReportEngine::variables()
{
    QFETCH(bool, inFooter);
    QFETCH(QString, expression);
    QFETCH(QStringList, expected);

    MemoryData data;
    data.add(QStringLiteral("Main"), staff());
    Component variable = textOf(ComponentKind::Variable, QStringLiteral("Var1"), 50, 0);
    variable.text = expression;
    // In a footer case the variable replaces the footer. Otherwise the footer gets a label at the
    // margin and the variable joins the detail band, bands[1] in grouped(), so only the variable's
    // items land at 60.
    ReportTemplate report = grouped(inFooter ? variable : label(QStringLiteral("-")));
    if (!inFooter)
        report.bands[1].components.push_back(variable);
    RecordingSink sink;
    ReportEngine engine(report, data);
    engine.setPrintTime(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    engine.generate(sink);

    QStringList shown;
    for (const DisplayItem &item : sink.pages.at(0).items) {
        if (item.rect.left() == 60.0)
            shown.append(item.text);
    }
    QCOMPARE(shown, expected);
}

void TestReportEngine::variableErrors_data()
{
    QTest::addColumn<QString>("expression");
    // One expression cannot be parsed, one divides by zero on every row, and one names a field the
    // view lacks.
    QTest::newRow("does not parse") << "Name &";
    QTest::newRow("division by zero") << "Salary / (Salary - Salary)";
    QTest::newRow("unknown field") << "Nosuch + 1";
}

void TestReportEngine::variableErrors()
{
    QFETCH(QString, expression);

    MemoryData data;
    data.add(QStringLiteral("Main"), staff());
    Component variable = textOf(ComponentKind::Variable, QStringLiteral("Var1"), 50, 0);
    variable.text = expression;
    ReportTemplate report = grouped(label(QStringLiteral("-")));
    report.bands[1].components.push_back(variable);
    RecordingSink sink;
    // Each case must throw ExpressionError with the component's name as the message prefix and a
    // position of at least 1.
    try {
        ReportEngine(report, data).generate(sink);
        QFAIL("the run did not fail");
    } catch (const ExpressionError &e) {
        QVERIFY2(e.message().startsWith(QLatin1String("Var1: ")), qPrintable(e.message()));
        QVERIFY(e.position() >= 1);
    }
    // A failed run never ends the sink.
    QCOMPARE(sink.ends, 0);
}

void TestReportEngine::pageTotalsAndPageCount()
{
    // 80 mm between the margins: a 10 mm header and footer leave room for six 10 mm rows a page.
    MemoryTable rows;
    rows.fields = {QStringLiteral("Name"), QStringLiteral("Salary")};
    // Fourteen rows with salary 1, so the report Sum equals the row count. Six rows fill page 1,
    // six fill page 2 and the last two go on page 3.
    for (int i = 1; i <= 14; ++i)
        rows.rows.append({QStringLiteral("N%1").arg(i), 1.0});
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    report.page.documentName = QStringLiteral("Roster");
    // PageNofM appears on every page, and the first page must already read "of 3" before the later
    // rows are laid out.
    report.bands.push_back(band(BandKind::PageHeader, 10, {systemVariable(SystemVariableKind::PageNofM)}));
    report.bands.push_back(band(BandKind::Detail, 10, {dataText(QStringLiteral("Name"))}));
    // The footer holds a per-page row count at 0, a report-wide salary sum at 30 and the document
    // name at 60. Page by page they read 6 and 6, 6 and 12, then 2 and 14.
    report.bands.push_back(
        band(BandKind::PageFooter, 10,
             {calc(CalcFunction::Count, {}, ResetScope::Page),
              calc(CalcFunction::Sum, QStringLiteral("Salary"), ResetScope::Report, {}, 30),
              systemVariable(SystemVariableKind::DocumentName, 60)}));
    RecordingSink sink;
    ReportEngine engine(report, data);
    engine.generate(sink);

    // Once generation finishes the engine reports the count, and the sink was told the same count
    // along with the document name set above.
    QCOMPARE(engine.pageCount(), 3);
    QCOMPARE(sink.announcedPages, 3);
    QCOMPARE(sink.documentName, QStringLiteral("Roster"));
    QCOMPARE(sink.pages.size(), size_t(3));
    const QStringList expected[] = {
        {"Page 1 of 3", "N1", "N2", "N3", "N4", "N5", "N6", "6", "6", "Roster"},
        {"Page 2 of 3", "N7", "N8", "N9", "N10", "N11", "N12", "6", "12", "Roster"},
        {"Page 3 of 3", "N13", "N14", "2", "14", "Roster"}};
    // Each page lists its items in layout order: the page header, the rows, then the three footer
    // items.
    for (size_t p = 0; p < sink.pages.size(); ++p) {
        QStringList shown;
        for (const DisplayItem &item : sink.pages[p].items)
            shown.append(item.text);
        QCOMPARE(shown, expected[p]);
        // The footer sits on the bottom margin whatever the page holds.
        QCOMPARE(sink.pages[p].items.back().rect.top(), 80.0);
        QCOMPARE(sink.pages[p].number, int(p) + 1);
    }
}

void TestReportEngine::newPagePerGroup()
{
    MemoryData data;
    data.add(QStringLiteral("Main"), staff());
    // With no reset group named, the count follows the footer's group, and newPage sends each
    // department to a fresh page.
    ReportTemplate report = grouped(calc(CalcFunction::Count, {}, ResetScope::Group));
    report.groups[0].newPage = true;
    report.bands.push_back(band(BandKind::Title, 8, {label(QStringLiteral("Staff"))}));
    report.bands.push_back(band(BandKind::PageHeader, 6, {label(QStringLiteral("Name"))}));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    // The title prints on page 1 only and the page header on every page. The summary follows C's
    // footer on page 3, and A starts on page 1 with no blank page before it.
    QCOMPARE(sink.texts(),
             QStringList({"1:Staff", "1:Name", "1:A", "1:Ann", "1:Bob", "1:2", "2:Name", "2:B", "2:Cid",
                          "2:1", "3:Name", "3:C", "3:Dee", "3:Eve", "3:Fay", "3:3", "3:End"}));
    int page = 0;
    // On page 2 the 6 mm page header, starting at 10, pushes B's header down to 16.
    QCOMPARE(sink.find(QStringLiteral("B"), &page)->rect.top(), 16.0);
    QCOMPARE(page, 2);
}

void TestReportEngine::newPageBeforeGroupLeavesNoPageEmpty_data()
{
    // The title: "" none, "label", "sub-report" (its rows flowing down from the title), "region" (a region
    // with a sub-report laid out in it)
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");

    const QStringList groups = {"A", "Ann", "Bob", "2",   "B", "Cid", "1",
                                "C", "Dee", "Eve", "Fay", "3", "End"};
    // Builds the expected list: the title texts on page 1, then the group texts, with the page
    // raised at the B and C headers, the only texts equal to B or C.
    const auto paged = [&](const QStringList &title) {
        QStringList out;
        int page = 1;
        for (const QString &text : title)
            out.append(QStringLiteral("1:%1").arg(text));
        for (const QString &text : groups) {
            if (text == QLatin1String("B") || text == QLatin1String("C"))
                ++page;
            out.append(QStringLiteral("%1:%2").arg(page).arg(text));
        }
        return out;
    };
    QTest::newRow("no title") << "" << paged({});
    QTest::newRow("title") << "label" << paged({"Staff"});
    QTest::newRow("title with a sub-report") << "sub-report" << paged({"Staff", "Ann", "Cid"});
    QTest::newRow("title with a region") << "region" << paged({"Staff", "Ann", "Cid"});
}

// The first group starts on the first page, under the title; each later one on a page of its own.
void TestReportEngine::newPageBeforeGroupLeavesNoPageEmpty()
{
    QFETCH(QString, title);
    QFETCH(QStringList, expected);

    MemoryData data;
    data.add(QStringLiteral("Main"), staff());
    MemoryTable names;
    names.fields = {QStringLiteral("First")};
    // Two rows for the sub-report. Their names, Ann and Cid, also appear in the main rows, so only
    // the expected order tells the two apart.
    names.rows = {{"Ann"}, {"Cid"}};
    data.add(QStringLiteral("Names"), names);
    ReportTemplate report = grouped(calc(CalcFunction::Count, {}, ResetScope::Group));
    DataView view;
    view.name = QStringLiteral("Names");
    report.dataViews.append(view);
    report.groups[0].newPage = true;
    if (!title.isEmpty()) {
        Band top = band(BandKind::Title, 8, {label(QStringLiteral("Staff"))});
        // The sub-report reads Names and shows First in its detail band, one row per name.
        Component sub = textOf(ComponentKind::SubReport, QStringLiteral("SubReport1"), 50, 0, 40, 5);
        sub.dataView = view.name;
        Component first = dataText(QStringLiteral("First"));
        first.dataView = view.name;
        sub.subBands.push_back(band(BandKind::Detail, 5, {first}));
        if (title == QLatin1String("sub-report")) {
            top.components.push_back(sub);
        } else if (title == QLatin1String("region")) {
            // In the region case the sub-report moves to left 0 inside a region, and the title is
            // set to stretch. In both variants both names are expected on page 1.
            Component region = textOf(ComponentKind::Region, QStringLiteral("Region1"), 50, 0, 40, 5);
            sub.geometry.moveLeft(0);
            region.children.push_back(sub);
            top.components.push_back(region);
            top.stretch = true;
        }
        report.bands.push_back(top);
    }
    report.bands.push_back(band(BandKind::PageHeader, 6, {label(QStringLiteral("Head"))}));
    report.bands.push_back(band(BandKind::PageFooter, 6, {label(QStringLiteral("Foot"))}));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    QStringList shown = sink.texts();
    // Exactly three page headers and three page footers show that no empty page was added before
    // the first group.
    QCOMPARE(shown.filter(QStringLiteral(":Head")), QStringList({"1:Head", "2:Head", "3:Head"}));
    QCOMPARE(shown.filter(QStringLiteral(":Foot")), QStringList({"1:Foot", "2:Foot", "3:Foot"}));
    // With headers and footers removed, the rest must match paged().
    shown.removeIf([](const QString &t) {
        return t.endsWith(QLatin1String(":Head")) || t.endsWith(QLatin1String(":Foot"));
    });
    QCOMPARE(shown, expected);
}

// An inner group that starts a new page as the outer group changes takes the outer header with it, rather
// than leaving it alone under the rows before.
void TestReportEngine::newPageOfAnInnerGroupTakesTheOuterHeaderAlong()
{
    MemoryTable rows;
    rows.fields = {QStringLiteral("Site"), QStringLiteral("Dept"), QStringLiteral("Name")};
    rows.rows = {{"North", "A", "Ann"}, {"North", "B", "Bob"}, {"South", "C", "Cid"}};
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = smallReport();
    // Site is appended first, so it is the outer group; only Dept starts new pages.
    for (const char *field : {"Site", "Dept"}) {
        Group group;
        group.name = QLatin1String(field);
        group.breakField = QLatin1String(field);
        group.newPage = group.name == QLatin1String("Dept");
        report.groups.append(group);
        report.bands.push_back(band(BandKind::GroupHeader, 6, {dataText(group.breakField)}, group.name));
    }
    report.bands.push_back(band(BandKind::Detail, 5, {dataText(QStringLiteral("Name"))}));
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    // B goes to page 2 without a repeated North header, because Site did not change. On page 3
    // South's header comes first, ahead of C.
    QCOMPARE(sink.texts(),
             QStringList({"1:North", "1:A", "1:Ann", "2:B", "2:Bob", "3:South", "3:C", "3:Cid"}));
}

void TestReportEngine::keepTogether_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("expected");

    // On 80 mm a page: A takes 52 mm, B 37 mm, C 47 mm.
    QTest::newRow("groups flow on") << false
                                    << QStringList{"1:A", "1:A8", "1:B", "1:B4", "2:B5", "2:C", "2:C6"};
    // When groups flow, A fills 52 of the 80 mm, B's header and four rows reach 78, and B5 would
    // pass 80, so it moves on; B's footer and all 47 mm of C then fit on page 2. When groups are
    // kept together, B's 37 mm exceed the 28 mm left, so B opens page 2, and 37 + 47 = 84 sends C
    // to page 3.
    QTest::newRow("groups kept together")
        << true << QStringList{"1:A", "1:A8", "2:B", "2:B4", "2:B5", "3:C", "3:C6"};
}

void TestReportEngine::keepTogether()
{
    QFETCH(bool, keep);
    QFETCH(QStringList, expected);

    MemoryTable rows;
    rows.fields = {QStringLiteral("Dept"), QStringLiteral("Name"), QStringLiteral("Salary")};
    // A gets 8 rows, B 5 and C 7, each named by department and index, with salary 1.
    for (const auto &[dept, count] : {std::pair{"A", 8}, std::pair{"B", 5}, std::pair{"C", 7}}) {
        for (int i = 1; i <= count; ++i)
            rows.rows.append({dept, QStringLiteral("%1%2").arg(QLatin1String(dept)).arg(i), 1.0});
    }
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = grouped(calc(CalcFunction::Count, {}, ResetScope::Group));
    report.page.paperSize = QSizeF(100, 100);
    report.groups[0].keepTogether = keep;
    RecordingSink sink;
    ReportEngine(report, data).generate(sink);

    const QStringList all = sink.texts();
    // Keeps only the group headers and the rows on either side of the breaks, where the two
    // settings differ.
    const QStringList shown = all.filter(QRegularExpression(QStringLiteral("^\\d+:(A|A8|B|B4|B5|C|C6)$")));
    QCOMPARE(shown, expected);
    // Nothing lost or doubled on the way, and each page's items in reading order.
    QCOMPARE(all.size(), 3 + 20 + 3 + 1);
    for (const Page &page : sink.pages) {
        for (size_t i = 1; i < page.items.size(); ++i)
            QVERIFY(page.items[i].rect.top() > page.items[i - 1].rect.top());
    }
}

void TestReportEngine::emptyData()
{
    MemoryTable none = staff();
    none.rows.clear();
    MemoryData data;
    data.add(QStringLiteral("Main"), none);
    // The template has a title, a page footer, group bands, a count and a summary, yet with no
    // rows only the no-data text is expected, on one page of the full 100 by 200 paper.
    ReportTemplate report = grouped(calc(CalcFunction::Count, {}, ResetScope::Report));
    report.noDataText = QStringLiteral("Nothing to print.");
    report.bands.push_back(band(BandKind::Title, 8, {label(QStringLiteral("Staff"))}));
    report.bands.push_back(band(BandKind::PageFooter, 6, {systemVariable(SystemVariableKind::PageNofM)}));
    RecordingSink sink;
    ReportEngine engine(report, data);
    engine.generate(sink);

    QCOMPARE(sink.texts(), QStringList{"1:Nothing to print."});
    QCOMPARE(engine.pageCount(), 1);
    QCOMPARE(sink.begins, 1);
    QCOMPARE(sink.ends, 1);
    QCOMPARE(sink.pages.at(0).size, QSizeF(100, 200));
}

void TestReportEngine::failures_data()
{
    QTest::addColumn<int>("failAfter");
    QTest::addColumn<QString>("shownField");
    QTest::addColumn<QString>("breakField");
    QTest::addColumn<QString>("mainView");
    QTest::addColumn<QString>("message");

    // failAfter 40 makes the table fail part-way, while -1 leaves the rows whole. The other cases
    // fail on a name instead: a misspelt shown field, a misspelt break field, or a main view other
    // than the Main the data holds.
    QTest::newRow("rows fail part-way") << 40 << "Name"
                                        << "Dept"
                                        << "Main"
                                        << "disk I/O error";
    QTest::newRow("unknown field") << -1 << "Salry"
                                   << "Dept"
                                   << "Main"
                                   << "DBSalry shows the field \"Salry\"";
    QTest::newRow("unknown break field") << -1 << "Name"
                                         << "Dpt"
                                         << "Main"
                                         << "The group G1 breaks on the field \"Dpt\"";
    QTest::newRow("unknown main view") << -1 << "Name"
                                       << "Dept"
                                       << "Staff"
                                       << "reads the view \"Staff\"";
}

void TestReportEngine::failures()
{
    QFETCH(int, failAfter);
    QFETCH(QString, shownField);
    QFETCH(QString, breakField);
    QFETCH(QString, mainView);
    QFETCH(QString, message);

    // Enough rows for several pages before the fault.
    MemoryTable rows = staff();
    // Adds sixty rows in departments D0 to D11, five each through i / 5. On 100 by 100 paper these
    // fill pages that are handed on before the fault at row 40.
    for (int i = 0; i < 60; ++i)
        rows.rows.append({QStringLiteral("D%1").arg(i / 5), QStringLiteral("P%1").arg(i), 1.0});
    rows.failAfter = failAfter;
    MemoryData data;
    data.add(QStringLiteral("Main"), rows);
    ReportTemplate report = grouped(calc(CalcFunction::Count, {}, ResetScope::Group));
    report.page.paperSize = QSizeF(100, 100);
    report.bands[1].components[0].dataField = shownField;
    // The detail component is renamed DB plus its field, so the expected message can name it, as
    // in "DBSalry".
    report.bands[1].components[0].name = QStringLiteral("DB") + shownField;
    report.groups[0].breakField = breakField;
    report.mainView = mainView;
    RecordingSink sink;
    try {
        ReportEngine(report, data).generate(sink);
        QFAIL("the run did not fail");
    } catch (const DataError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(sink.ends, 0);
    if (failAfter > 0)
        QVERIFY(!sink.pages.empty()); // pages went out as they were finished
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
