/*
 * Runs the sample roster report as a benchmark, each task and side in a child process started by
 * BenchProcess::run with --side, --task and --runs. In the child, runChild opens the database of
 * the alias "Kodal" and gets a report dictionary for it. It then times either the report engine,
 * reading through a provider that counts the main view's rows, or RosterFloor running the engine's
 * own statement through the C API. The parent, run, compares generation and generation with PDF on
 * both sides, then a roster with a summary sub-report, each export device and, when asked, the
 * peak memory at a smaller database. Differing row counts print a warning and make run return 1.
 */
#include "RosterBench.h"

#include "BenchDatabase.h"
#include "BenchHome.h"
#include "BenchTable.h"
#include "RosterFloor.h"

#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/PdfDevice.h"
#include "platform/report/engine/ReportEngine.h"
#include "reports/SampleReports.h"
#include "schema/ReportDictionary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kodal::bench {

namespace {

// The two tasks both sides take; the engine side also takes kSummary and any name
// report::exportDevice knows.
const QString kGenerate = QStringLiteral("generate");
const QString kPdf = QStringLiteral("pdf");
// Generation of the roster with a sub-report in its summary: departments and their head counts.
const QString kSummary = QStringLiteral("summary");

// Takes the roster by value and returns the changed copy: an SQL view of head counts per
// department, and a sub-report bound to it whose one 5 mm detail band holds two data texts, at x 0
// and x 60.
report::ReportTemplate withSummarySubReport(report::ReportTemplate roster)
{
    using namespace report;
    DataView departments;
    departments.name = QStringLiteral("DepartmentCounts");
    departments.kind = DataViewKind::Sql;
    departments.sql = QStringLiteral("SELECT Department, COUNT(*) AS Employees FROM Employee "
                                     "GROUP BY Department ORDER BY Department");
    roster.dataViews.append(departments);
    Component sub;
    sub.kind = ComponentKind::SubReport;
    sub.name = QStringLiteral("BenchDepartments");
    // Only the width and height hold; the top is set again once the summary band's height is
    // known.
    sub.geometry = QRectF(0, 2, 120, 6);
    sub.dataView = departments.name;
    Band detail;
    for (const auto &[field, x] : {std::pair{"Department", 0.0}, std::pair{"Employees", 60.0}}) {
        Component text;
        text.kind = ComponentKind::DataText;
        text.name = QStringLiteral("BenchSub") + QLatin1String(field);
        text.geometry = QRectF(x, 0, 50, 5);
        text.dataView = departments.name;
        text.dataField = QLatin1String(field);
        detail.components.push_back(text);
    }
    detail.height = 5;
    sub.subBands.push_back(detail);
    // When the roster has no summary band, a 10 mm one is appended. The iterator is set again
    // after push_back because the append may move the vector's elements.
    auto summary = std::find_if(roster.bands.begin(), roster.bands.end(),
                                [](const Band &b) { return b.kind == BandKind::Summary; });
    if (summary == roster.bands.end()) {
        Band band;
        band.kind = BandKind::Summary;
        band.height = 10;
        roster.bands.push_back(band);
        summary = roster.bands.end() - 1;
    }
    // At least 10 mm, so that the 6 mm sub-report placed at height minus 8 fits: at height 10 it
    // spans 2 to 8.
    summary->height = std::max(summary->height, 10.0);
    sub.geometry.moveTop(summary->height - 8);
    summary->components.push_back(sub);
    return roster;
}
// A fixed print time keeps each run's pages the same whatever the clock says, and matches the
// printed time the floor writes in its footers.
const QDateTime kPrintTime(QDate(2026, 12, 12), QTime(9, 30));

// Counts the rows of the main view's last pass, as the check that both sides read the same rows.
class CountingRows : public report::RowSource
{
public:
    // Keeps a reference to the provider's counter, so it must not outlive the CountingProvider
    // that made it.
    CountingRows(std::unique_ptr<report::RowSource> rows, qint64 &count)
        : m_rows(std::move(rows)), m_count(count)
    {
    }
    QStringList fieldNames() const override { return m_rows->fieldNames(); }
    bool next() override
    {
        const bool more = m_rows->next();
        // Only a true next() is counted, so the closing false adds nothing.
        m_count += more ? 1 : 0;
        return more;
    }
    QVariant value(int column) const override { return m_rows->value(column); }
    void takeRow(std::vector<QVariant> &row, int columns) override { m_rows->takeRow(row, columns); }

private:
    std::unique_ptr<report::RowSource> m_rows;
    qint64 &m_count;
};

// Wraps the real provider and counts only rows of the view named as the main view; every other
// view, such as a sub-report's, is passed through as it is.
class CountingProvider : public report::DataProvider
{
public:
    CountingProvider(report::DataProvider &data, const QString &mainView) : m_data(data), m_mainView(mainView)
    {
    }
    std::unique_ptr<report::RowSource> open(const report::DataView &view, const QVariantMap &master) override
    {
        std::unique_ptr<report::RowSource> rows = m_data.open(view, master);
        if (view.name != m_mainView)
            return rows;
        // Reset at each open of the main view, so that rows() holds the count of the last pass
        // alone and not the sum of every pass.
        m_rows = 0;
        return std::make_unique<CountingRows>(std::move(rows), m_rows);
    }
    qint64 rows() const { return m_rows; }

private:
    report::DataProvider &m_data;
    QString m_mainView;
    qint64 m_rows = 0;
};

// Generation alone: every page is made and let go.
class DroppingSink : public report::PageSink
{
public:
    void begin(const QString &, int) override {}
    // Each page is let go as soon as its item count is added, so generation is timed without any
    // writing.
    void addPage(const report::Page &page, const report::PageResources &) override
    {
        m_items += qint64(page.items.size());
    }
    void end() override {}

private:
    qint64 m_items = 0;
};

// A database generated before the report dictionary existed has none: the benchmark then takes the one
// every new database gets, from a new database of its own.
report::DataDictionary dictionaryFor(data::Database &db, QTemporaryDir &scratch)
{
    // The database's own dictionary is used whenever it names any table.
    report::DataDictionary dictionary = report::DataDictionary::load(db);
    if (!dictionary.tableNames().isEmpty())
        return dictionary;
    // Otherwise the alias "KodalSamples" is pointed at the scratch directory and a database is
    // created there without asking, since the confirmer always agrees. The dictionary written into
    // that new database is the one returned.
    if (!data::AliasRegistry::setPath(QStringLiteral("KodalSamples"), scratch.path()))
        throw std::runtime_error("Cannot point an alias at a scratch database.");
    data::Database::setCreationConfirmer([](const QString &, const QString &) { return true; });
    data::Database fresh;
    fresh.setDatabaseName(QStringLiteral("dbScratch"));
    fresh.setAliasName(QStringLiteral("KodalSamples"));
    fresh.open();
    QSqlDatabase connection = fresh.connection();
    schema::writeReportDictionary(connection);
    return report::DataDictionary::load(fresh);
}

// The timer covers wrapping the provider, building the engine and the whole generation into the
// chosen device. The rows returned are the main view's last-pass count.
TaskResult engineRun(const QString &task, const report::ReportTemplate &roster, report::DataProvider &data,
                     const QString &pdfPath)
{
    QElapsedTimer timer;
    timer.start();
    CountingProvider counting(data, roster.mainView);
    report::ReportEngine engine(roster, counting);
    engine.setPrintTime(kPrintTime);
    if (task == kPdf) {
        report::PdfDevice device(pdfPath);
        engine.generate(device);
    } else if (const report::ExportDevice *device = report::exportDevice(task)) {
        // An export device writes "roster." with its extension, beside the PDF path in the scratch
        // directory.
        const QString path = QFileInfo(pdfPath).dir().filePath(QStringLiteral("roster.") + device->extension);
        const std::unique_ptr<report::PageSink> sink = device->create(path);
        engine.generate(*sink);
    } else {
        DroppingSink sink;
        engine.generate(sink);
    }
    return {elapsedMs(timer), counting.rows()};
}

QString label(const QString &task)
{
    return task == kPdf ? QStringLiteral("roster: generation + PDF") : QStringLiteral("roster: generation");
}

// The child gets side, task and runs as options; its best result and its peak memory come back as
// Figures.
BenchProcess::Figures runSide(const QString &side, const QString &task, int runs)
{
    return BenchProcess::run({QStringLiteral("--side"), side, QStringLiteral("--task"), task,
                              QStringLiteral("--runs"), QString::number(runs)},
                             QStringLiteral("The %1 side of '%2'").arg(side, task));
}

// Every other device writes the same pages; its time is set beside the PDF's, with its own peak memory.
void printDevices(int runs, double pdfMs, qint64 pdfPeakKb)
{
    // Peaks come in KiB and are multiplied by 1024 because mib takes bytes.
    std::printf("\nThe same roster to each export device (generation + writing), beside generation + PDF "
                "(%s ms, %s MiB):\n",
                qPrintable(BenchTable::number(pdfMs, 2)), qPrintable(BenchTable::number(mib(pdfPeakKb * 1024), 1)));
    std::printf("  %-8s %12s %12s %12s\n", "device", "ms", "x PDF", "peak MiB");
    for (const report::ExportDevice &device : report::exportDevices()) {
        // PDF is skipped here, since its figures are the ones passed in.
        if (device.name == QStringLiteral("PDF"))
            continue;
        const BenchProcess::Figures figures = runSide(BenchTable::engineSide(), device.name.toLower(), runs);
        std::printf("  %-8s %12s %12s %12s\n", qPrintable(device.name),
                    qPrintable(BenchTable::number(figures.result.ms, 2)),
                    qPrintable(BenchTable::number(figures.result.ms / std::max(1.0, pdfMs), 2)),
                    qPrintable(BenchTable::number(mib(figures.peakKb * 1024), 1)));
        // Flushed after each device, so every line shows while the next child process runs.
        std::fflush(stdout);
    }
}

} // namespace

int RosterBench::runChild(const QString &side, const QString &task, int runs)
{
    // Tasks are checked before any file is opened or made.
    if (task != kGenerate && task != kSummary && !report::exportDevice(task))
        throw std::runtime_error("The task is generate or an export device (pdf, html, rtf, excel, ...).");
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("Cannot make a scratch directory.");
    const QString pdfPath = scratch.filePath(QStringLiteral("roster.pdf"));
    data::Database db;
    db.setDatabaseName(QStringLiteral("dbUsers"));
    db.setAliasName(QStringLiteral("Kodal"));
    db.open();
    // The dictionary is read before the roster is chosen, because the floor builds its statement
    // from it.
    const report::DataDictionary dictionary = dictionaryFor(db, scratch);
    const report::ReportTemplate roster = task == kSummary ? withSummarySubReport(reports::employeeRoster())
                                                           : reports::employeeRoster();
    // The engine side reads through a DatabaseDataProvider on the same open database, and
    // reportBest keeps the best of the runs.
    if (side == BenchTable::engineSide()) {
        report::DatabaseDataProvider data(db, dictionary);
        BenchProcess::reportBest(runs, [&] { return engineRun(task, roster, data, pdfPath); });
        return 0;
    }
    // The floor lays out only the plain roster, with or without PDF, so any other task on its side
    // is refused.
    if (side != BenchTable::sqliteSide() || (task != kGenerate && task != kPdf))
        throw std::runtime_error("The floor's side is sqlite, for generate or pdf.");
    // The same statement the engine runs for the roster, on a connection of the C API.
    const RosterFloor floor(db.filePath(), report::buildQuery(*roster.view(roster.mainView), dictionary));
    // The engine's connection is closed before the floor's runs; each of those runs opens a
    // connection of its own to the file.
    db.close();
    BenchProcess::reportBest(runs, [&] { return floor.run(task == kPdf, pdfPath); });
    return 0;
}

int RosterBench::run(int employees, const QString &given, int smallerEmployees, int runs)
{
    BenchHome home;
    const QString directory = BenchDatabase::dataDirectory(employees, given);
    const QString file = BenchDatabase::filePath(directory);
    // The children open the database through the alias "Kodal", so it is pointed at this directory
    // before any of them starts.
    home.setKodalAlias(directory);
    BenchDatabase::printFile(file);
    std::printf("Rows      Employee %lld\n",
                static_cast<long long>(
                    BenchDatabase::rowCounts(file, {QStringLiteral("Employee")}).constFirst().second));
    std::printf(
        "Floor: the roster's own statement stepped with the SQLite C API, its texts laid out in the same\n"
        "  pages (two passes, for \"Page n of m\"); with PDF, drawn with QPainter into a QPdfWriter.\n\n");
    // The file is read once ahead of the runs, so each side finds it in the file cache.
    BenchDatabase::warmFileCache(file);
    std::printf("Best of %d runs per task, warm file cache, each task and side in a process of its own.\n",
                runs);
    const BenchTable table = BenchTable::comparison({QStringLiteral("target ratio"), 13});
    table.printHeading();
    // Set to false whenever a task's two sides count different rows; it becomes the return value.
    bool sameWork = true;
    qint64 largePeakKb = 0;
    double largePdfMs = 0;
    double generateMs = 0;
    for (const QString &task : {kGenerate, kPdf}) {
        const BenchProcess::Figures engine = runSide(BenchTable::engineSide(), task, runs);
        const BenchProcess::Figures floor = runSide(BenchTable::sqliteSide(), task, runs);
        table.printRow({label(task), QString::number(engine.result.rows),
                        BenchTable::number(engine.result.ms, 2), BenchTable::number(floor.result.ms, 2),
                        BenchTable::number(engine.result.ms / floor.result.ms, 2),
                        BenchTable::number(mib(engine.peakKb * 1024), 1), QStringLiteral("at most 2")});
        if (engine.result.rows != floor.result.rows) {
            sameWork = false;
            std::printf("  ! rows differ: engine %lld, floor %lld\n",
                        static_cast<long long>(engine.result.rows),
                        static_cast<long long>(floor.result.rows));
        }
        // Generation runs before PDF, so generateMs is set before the summary task needs it; the
        // PDF's time and peak feed the device table and the memory comparison.
        if (task == kPdf) {
            largePeakKb = engine.peakKb;
            largePdfMs = engine.result.ms;
        } else {
            generateMs = engine.result.ms;
        }
        std::fflush(stdout);
    }
    // A sub-report in the summary runs once, over a few rows: the roster's time should hardly change.
    const BenchProcess::Figures summary = runSide(BenchTable::engineSide(), kSummary, runs);
    // The summary roster's time over the plain roster's, divided by at least 1 ms.
    std::printf("\nroster with a summary sub-report: generation %s ms, roster alone %s ms: x%s "
                "(target at most 1.1)\n",
                qPrintable(BenchTable::number(summary.result.ms, 2)),
                qPrintable(BenchTable::number(generateMs, 2)),
                qPrintable(BenchTable::number(summary.result.ms / std::max(1.0, generateMs), 2)));
    std::fflush(stdout);
    printDevices(runs, largePdfMs, largePeakKb);
    // Runs only when a smaller size is given and differs, with a single PDF run at the alias
    // pointed at the smaller database. For example, peaks of 200 and 100 MiB at 100000 and 10000
    // employees print x2.00 for x10.0 the employees.
    if (smallerEmployees > 0 && smallerEmployees != employees) {
        const QString smaller = BenchDatabase::dataDirectory(smallerEmployees, {});
        home.setKodalAlias(smaller);
        const BenchProcess::Figures small = runSide(BenchTable::engineSide(), kPdf, 1);
        std::printf("\nPeak memory of generation + PDF: %s MiB at %d employees (%lld rows), %s MiB at %d "
                    "employees (x%s for x%s the employees)\n",
                    qPrintable(BenchTable::number(mib(small.peakKb * 1024), 1)), smallerEmployees,
                    static_cast<long long>(small.result.rows),
                    qPrintable(BenchTable::number(mib(largePeakKb * 1024), 1)), employees,
                    qPrintable(BenchTable::number(
                        double(largePeakKb) / double(std::max<qint64>(1, small.peakKb)), 2)),
                    qPrintable(BenchTable::number(double(employees) / smallerEmployees, 1)));
    }
    // Only a row mismatch fails the run; the times are printed and never judged.
    return sameWork ? 0 : 1;
}

} // namespace kodal::bench
