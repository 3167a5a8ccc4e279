#include "RosterBench.h"

#include "BenchDatabase.h"
#include "BenchHome.h"
#include "BenchTable.h"
#include "RosterFloor.h"

#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/devices/PdfDevice.h"
#include "platform/report/engine/ReportEngine.h"
#include "reports/SampleReports.h"
#include "schema/ReportDictionary.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace kodal::bench {

namespace {

const QString kGenerate = QStringLiteral("generate");
const QString kPdf = QStringLiteral("pdf");
const QDateTime kPrintTime(QDate(2026, 12, 12), QTime(9, 30));

// Counts the rows of the main view's last pass, as the check that both sides read the same rows.
class CountingRows : public report::RowSource
{
public:
    CountingRows(std::unique_ptr<report::RowSource> rows, qint64 &count)
        : m_rows(std::move(rows)), m_count(count)
    {
    }
    QStringList fieldNames() const override { return m_rows->fieldNames(); }
    bool next() override
    {
        const bool more = m_rows->next();
        m_count += more ? 1 : 0;
        return more;
    }
    QVariant value(int column) const override { return m_rows->value(column); }

private:
    std::unique_ptr<report::RowSource> m_rows;
    qint64 &m_count;
};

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
    report::DataDictionary dictionary = report::DataDictionary::load(db);
    if (!dictionary.tableNames().isEmpty())
        return dictionary;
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

BenchProcess::Figures runSide(const QString &side, const QString &task, int runs)
{
    return BenchProcess::run({QStringLiteral("--side"), side, QStringLiteral("--task"), task,
                              QStringLiteral("--runs"), QString::number(runs)},
                             QStringLiteral("The %1 side of '%2'").arg(side, task));
}

} // namespace

int RosterBench::runChild(const QString &side, const QString &task, int runs)
{
    if (task != kGenerate && task != kPdf)
        throw std::runtime_error("The task is generate or pdf.");
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("Cannot make a scratch directory.");
    const QString pdfPath = scratch.filePath(QStringLiteral("roster.pdf"));
    data::Database db;
    db.setDatabaseName(QStringLiteral("dbUsers"));
    db.setAliasName(QStringLiteral("Kodal"));
    db.open();
    const report::DataDictionary dictionary = dictionaryFor(db, scratch);
    const report::ReportTemplate roster = reports::employeeRoster();
    if (side == BenchTable::engineSide()) {
        report::DatabaseDataProvider data(db, dictionary);
        BenchProcess::reportBest(runs, [&] { return engineRun(task, roster, data, pdfPath); });
        return 0;
    }
    if (side != BenchTable::sqliteSide())
        throw std::runtime_error("The side is engine or sqlite.");
    // The same statement the engine runs for the roster, on a connection of the C API.
    const RosterFloor floor(db.filePath(), report::buildQuery(*roster.view(roster.mainView), dictionary));
    db.close();
    BenchProcess::reportBest(runs, [&] { return floor.run(task == kPdf, pdfPath); });
    return 0;
}

int RosterBench::run(int employees, const QString &given, int smallerEmployees, int runs)
{
    BenchHome home;
    const QString directory = BenchDatabase::dataDirectory(employees, given);
    const QString file = BenchDatabase::filePath(directory);
    home.setKodalAlias(directory);
    BenchDatabase::printFile(file);
    std::printf("Rows      Employee %lld\n",
                static_cast<long long>(
                    BenchDatabase::rowCounts(file, {QStringLiteral("Employee")}).constFirst().second));
    std::printf(
        "Floor: the roster's own statement stepped with the SQLite C API, its texts laid out in the same\n"
        "  pages (two passes, for \"Page n of m\"); with PDF, drawn with QPainter into a QPdfWriter.\n\n");
    BenchDatabase::warmFileCache(file);
    std::printf("Best of %d runs per task, warm file cache, each task and side in a process of its own.\n",
                runs);
    const BenchTable table = BenchTable::comparison({QStringLiteral("target ratio"), 13});
    table.printHeading();
    bool sameWork = true;
    qint64 largePeakKb = 0;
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
        if (task == kPdf)
            largePeakKb = engine.peakKb;
        std::fflush(stdout);
    }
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
    return sameWork ? 0 : 1;
}

} // namespace kodal::bench
