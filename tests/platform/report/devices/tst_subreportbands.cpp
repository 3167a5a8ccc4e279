// Sub-reports and regions wherever a user puts them, generated to PDF and read back with pdftotext: a
// sub-report in the summary with its own totals, one in the page footer of every page (cut at the band's
// foot), one inside a region, and a region inside a region whose memo grows.
#include "../engine/EngineFixture.h"

#include "platform/report/devices/PdfDevice.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kodal::report;
using namespace kodal::report::test;

namespace {

// The lines of a PDF's text as pdftotext lays them out, trimmed, blank ones left out; one page or all.
QStringList pdfLines(const QString &path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const QString simplified = line.simplified();
        if (!simplified.isEmpty())
            lines.append(simplified);
    }
    return lines;
}

qsizetype lineWith(const QStringList &lines, const QString &text)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(text))
            return i;
    }
    return -1;
}

// Employees (the main view) and their wages, a detail view linked on SSN.
ReportTemplate wageReport(MemoryData &data)
{
    MemoryTable employees;
    employees.fields = {QStringLiteral("SSN"), QStringLiteral("Name")};
    MemoryTable wages;
    wages.fields = {QStringLiteral("SSN"), QStringLiteral("Amount")};
    const QList<QList<int>> amounts = {{100, 200}, {30}, {4000, 5}};
    for (qsizetype e = 0; e < amounts.size(); ++e) {
        const QString ssn = QStringLiteral("S%1").arg(e);
        employees.rows.append({ssn, QStringLiteral("Employee%1").arg(e)});
        for (int amount : amounts.at(e))
            wages.rows.append({ssn, double(amount)});
    }
    data.add(QStringLiteral("Main"), employees);
    data.add(QStringLiteral("Wages"), wages);

    ReportTemplate report = smallReport();
    report.page.paperSize = QSizeF(200, 150);
    DataView detail;
    detail.name = QStringLiteral("Wages");
    detail.masterView = QStringLiteral("Main");
    detail.masterFields = QStringList{QStringLiteral("SSN")};
    detail.detailFields = QStringList{QStringLiteral("SSN")};
    report.dataViews.append(detail);
    report.bands.push_back(band(BandKind::Detail, 6, {dataText(QStringLiteral("Name"))}));
    return report;
}

// A sub-report over the wages: each amount, then its own count and total.
Component wageSubReport(const QString &name, double x, double y)
{
    Component sub = textOf(ComponentKind::SubReport, name, x, y, 120, 6);
    sub.dataView = QStringLiteral("Wages");
    Component amount = dataText(QStringLiteral("Amount"));
    amount.name = name + QStringLiteral("Amount");
    amount.dataView = sub.dataView;
    amount.displayFormat = QStringLiteral("0");
    Component total = calc(CalcFunction::Sum, QStringLiteral("Amount"), ResetScope::Report, {}, 70);
    total.name = name + QStringLiteral("Total");
    total.displayFormat = QStringLiteral("0");
    Component count = calc(CalcFunction::Count, QString(), ResetScope::Report, {}, 20);
    count.name = name + QStringLiteral("Count");
    count.displayFormat = QStringLiteral("0");
    Component countLabel = label(QStringLiteral("Wages"), 0, 0);
    countLabel.name = name + QStringLiteral("CountLabel");
    Component totalLabel = label(QStringLiteral("Total"), 50, 0);
    totalLabel.name = name + QStringLiteral("TotalLabel");
    sub.subBands.push_back(band(BandKind::Detail, 5, {amount}));
    sub.subBands.push_back(band(BandKind::Summary, 6, {countLabel, count, totalLabel, total}));
    return sub;
}

Component region(const QString &name, QRectF geometry, std::vector<Component> children)
{
    Component c = textOf(ComponentKind::Region, name, geometry.x(), geometry.y(), geometry.width(),
                         geometry.height());
    c.frame = true;
    c.children = std::move(children);
    return c;
}

} // namespace

class SubReportBandsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void summarySubReportPrintsWholeViewWithItsTotals();
    void pageFooterSubReportOnEveryPageCutAtItsFoot();
    void subReportInsideRegionPushesWhatIsBelow();
    void regionInRegionGrowsWithItsMemo();

private:
    QString generate(const ReportTemplate &report, MemoryData &data);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void SubReportBandsTest::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils (pdftotext) are not installed");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString SubReportBandsTest::generate(const ReportTemplate &report, MemoryData &data)
{
    const QString path = m_dir->filePath(QStringLiteral("report.pdf"));
    PdfDevice device(path);
    ReportEngine(report, data).generate(device);
    return path;
}

// In the summary no employee's row is current: the linked wages print whole, with their own count and total.
void SubReportBandsTest::summarySubReportPrintsWholeViewWithItsTotals()
{
    MemoryData data;
    ReportTemplate report = wageReport(data);
    report.bands.push_back(
        band(BandKind::Summary, 20, {label(QStringLiteral("AllWages")), wageSubReport("Sub", 10, 6),
                                     label(QStringLiteral("EndOfSummary"), 0, 14)}));
    const QStringList lines = pdfLines(generate(report, data));

    const qsizetype heading = lineWith(lines, QStringLiteral("AllWages"));
    QVERIFY2(heading > lineWith(lines, QStringLiteral("Employee2")), qPrintable(lines.join(u'|')));
    QStringList after = lines.mid(heading + 1);
    QCOMPARE(after, QStringList({"100", "200", "30", "4000", "5", "Wages 5 Total 4335", "EndOfSummary"}));
}

// The page footer's sub-report prints its whole view (no employee's row is its master there) on each of the
// three pages, as far as the band's 12 mm reach: two rows of 5 mm, not the third that would cross the foot.
void SubReportBandsTest::pageFooterSubReportOnEveryPageCutAtItsFoot()
{
    MemoryData data;
    ReportTemplate report = wageReport(data);
    MemoryTable many;
    many.fields = {QStringLiteral("SSN"), QStringLiteral("Name")};
    for (int i = 0; i < 30; ++i)
        many.rows.append({QStringLiteral("S%1").arg(i % 3), QStringLiteral("Row%1").arg(i)});
    data.add(QStringLiteral("Main"), many);
    report.page.paperSize = QSizeF(200, 100); // 80 mm between the margins: 68 for rows, 12 for the footer
    report.bands.push_back(
        band(BandKind::PageFooter, 12, {label(QStringLiteral("Foot"), 150, 0), wageSubReport("Sub", 10, 0)}));
    const QString path = generate(report, data);

    QStringList wages;
    for (int page = 1; page <= 3; ++page) {
        const QStringList lines = pdfLines(path, page);
        const qsizetype foot = lineWith(lines, QStringLiteral("Foot"));
        QVERIFY2(foot >= 0, qPrintable(lines.join(u'|')));
        QVERIFY2(lines.at(foot).startsWith(QStringLiteral("100")), qPrintable(lines.join(u'|')));
        QVERIFY2(lines.mid(foot + 1) == QStringList{"200"}, qPrintable(lines.join(u'|')));
        wages.append(lines.mid(foot));
    }
    QCOMPARE(pdfLines(path, 4).value(0), QStringLiteral("<pdftotext failed>")); // three pages, no fourth
    QVERIFY(!wages.join(u' ').contains(QStringLiteral("Total")));
}

// A sub-report standing in a region prints its master's rows there; the region grows with them and pushes
// down what stands below it inside the region and on the band.
void SubReportBandsTest::subReportInsideRegionPushesWhatIsBelow()
{
    MemoryData data;
    ReportTemplate report = wageReport(data);
    Band &detail = report.bands.front();
    detail.height = 24;
    detail.components.push_back(region(QStringLiteral("Box"), QRectF(40, 0, 140, 14),
                                       {wageSubReport("Sub", 0, 0), label(QStringLiteral("InBox"), 0, 8)}));
    detail.components.push_back(label(QStringLiteral("UnderBox"), 0, 16));
    const QStringList lines = pdfLines(generate(report, data));

    const auto at = [&](const QString &text) { return lineWith(lines, text); };
    QVERIFY2(at(QStringLiteral("Employee0")) >= 0, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.mid(at(QStringLiteral("Employee0")), 6),
             QStringList({"Employee0 100", "200", "Wages 2 Total 300", "InBox", "UnderBox", "Employee1 30"}));
    QCOMPARE(lines.mid(at(QStringLiteral("Employee2")), 5),
             QStringList({"Employee2 4000", "5", "Wages 2 Total 4005", "InBox", "UnderBox"}));
}

// A memo that grows inside a region inside a region pushes the inner region's neighbours below it, the outer
// region grows, and so does its band, pushing the band's own components below the region.
void SubReportBandsTest::regionInRegionGrowsWithItsMemo()
{
    MemoryData data;
    ReportTemplate report = wageReport(data);
    QStringList words;
    for (int i = 1; i <= 24; ++i)
        words.append(QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')));
    Component memo = textOf(ComponentKind::Memo, QStringLiteral("Memo1"), 0, 0, 20, 5);
    memo.text = words.join(u' ');
    memo.stretch = true;
    Component inner =
        region(QStringLiteral("Inner"), QRectF(0, 0, 40, 6), {memo, label(QStringLiteral("BesideMemo"), 22, 0)});
    Component outer = region(QStringLiteral("Outer"), QRectF(40, 0, 120, 14),
                             {inner, label(QStringLiteral("UnderInner"), 0, 8)});
    Band &detail = report.bands.front();
    detail.height = 20;
    detail.stretch = true;
    detail.components.push_back(outer);
    detail.components.push_back(label(QStringLiteral("UnderOuter"), 0, 15));
    const QStringList lines = pdfLines(generate(report, data));

    const qsizetype first = lineWith(lines, QStringLiteral("Employee0"));
    const qsizetype lastWord = lineWith(lines, QStringLiteral("w24"));
    const qsizetype underInner = lineWith(lines, QStringLiteral("UnderInner"));
    const qsizetype underOuter = lineWith(lines, QStringLiteral("UnderOuter"));
    QVERIFY2(first >= 0 && lastWord > first + 3, qPrintable(lines.join(u'|'))); // the memo took many lines
    QVERIFY2(lines.at(first).contains(QStringLiteral("BesideMemo")), qPrintable(lines.join(u'|')));
    QCOMPARE(underInner, lastWord + 1);
    QCOMPARE(underOuter, underInner + 1);
    QVERIFY2(lines.at(underOuter + 1).startsWith(QStringLiteral("Employee1")), qPrintable(lines.join(u'|')));
}

QTEST_MAIN(SubReportBandsTest)
#include "tst_subreportbands.moc"
