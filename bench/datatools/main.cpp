// Measures the data tools on a large database against the same work done with the SQLite C API on the
// same file: the employee list filtered by three conditions and painted, the Employee table and a large
// detail table exported to delimited text (with the growth of the process's peak memory, which must not
// follow the row count; the C API writes the same bytes, which is checked), and a detail table emptied.
//
//   kodal-bench-datatools [--employees 100000] [--detail-rows 1000000] [--db <data directory>]
//
// Run by hand: it prints its figures and never judges them.

#include "BenchDatabase.h"
#include "BenchHome.h"
#include "BenchTable.h"
#include "DataToolsTasks.h"
#include "SqliteConnection.h"

#include "schema/KodalSchema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

using namespace kodal::bench;

namespace {

constexpr int kRuns = 3;
const QString kDetailTable = QStringLiteral("Reviews");

// A copy of the database whose detail table holds exactly `rows` rows.
QString prepareBase(const QString &home, const QString &sourceFile, qint64 rows)
{
    const QString dir = QDir(home).filePath(QStringLiteral("base"));
    QDir().mkpath(dir);
    const QString file = BenchDatabase::filePath(dir);
    if (!QFile::copy(sourceFile, file))
        throw std::runtime_error("cannot copy the database");
    SqliteConnection c(file);
    c.exec("BEGIN");
    c.exec("DELETE FROM Reviews");
    c.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Reviews (SSN, ReviewDate, ReviewType, Supervisor, EmpCopy, UserFld1) "
                       "SELECT printf('%09d', i % 100000), date('2000-01-01', '+' || (i % 7000) || ' days'), "
                       "'Annual, with \"notes\"', 'Supervisor ' || (i % 50), i % 2, NULL FROM n")
            .arg(rows)
            .toUtf8()
            .constData());
    c.exec("COMMIT");
    return dir;
}

// Whether two files hold the same bytes, read a piece at a time.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 20) != second.read(1 << 20))
            return false;
    }
    return true;
}

QString freshCopy(const QString &home, const QString &base, int run)
{
    const QString dir = QDir(home).filePath(QStringLiteral("copy-%1").arg(run));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    if (!QFile::copy(BenchDatabase::filePath(base), BenchDatabase::filePath(dir)))
        throw std::runtime_error("cannot copy the database");
    return dir;
}

// The best of each side, the engine's and the C API's runs taken in turn, so that a change in the machine's
// load during the runs falls on both.
std::pair<TaskResult, TaskResult> bestOfInTurn(const std::function<TaskResult(int run)> &engine,
                                               const std::function<TaskResult(int run)> &sqlite)
{
    TaskResult bestEngine{-1, 0};
    TaskResult bestSqlite{-1, 0};
    for (int run = 0; run < kRuns; ++run) {
        for (auto [task, best] : {std::pair{&engine, &bestEngine}, std::pair{&sqlite, &bestSqlite}}) {
            const TaskResult r = (*task)(run);
            if (best->ms < 0 || r.ms < best->ms)
                *best = r;
        }
    }
    return {bestEngine, bestSqlite};
}

int runAll(int employees, qint64 detailRows, const QString &given)
{
    BenchHome home;
    const QString source = BenchDatabase::filePath(BenchDatabase::dataDirectory(employees, given));
    BenchDatabase::printFile(source);
    const QString base = prepareBase(home.path(), source, detailRows);
    const QString baseFile = BenchDatabase::filePath(base);
    home.setKodalAlias(base);
    BenchDatabase::warmFileCache(baseFile);
    std::printf("%s holds %lld rows. Best of %d runs per task, warm file cache.\n", qPrintable(kDetailTable),
                static_cast<long long>(detailRows), kRuns);
    const BenchTable table({{QStringLiteral("task"), 40, true},
                            {QStringLiteral("rows"), 10},
                            {QStringLiteral("engine ms"), 11},
                            {QStringLiteral("C API ms"), 11},
                            {QStringLiteral("ratio"), 7},
                            {QStringLiteral("peak +MiB"), 10}});
    table.printHeading();
    bool sameWork = true;
    const auto row = [&](const QString &label, const TaskResult &engine, const TaskResult &sqlite,
                         qint64 grown) {
        table.printRow({label, QString::number(engine.rows), BenchTable::number(engine.ms, 1),
                        BenchTable::number(sqlite.ms, 1), BenchTable::number(engine.ms / sqlite.ms, 2),
                        grown < 0 ? QString() : BenchTable::number(mib(grown), 1)});
        sameWork = sameWork && engine.rows == sqlite.rows;
        std::fflush(stdout);
    };
    const auto filtered =
        bestOfInTurn([](int) { return engineFilter(); }, [&](int) { return sqliteFilter(baseFile); });
    row(QStringLiteral("filter (3 conditions) and paint"), filtered.first, filtered.second, -1);
    const QString out = QDir(home.path()).filePath(QStringLiteral("out.csv"));
    const QString floorOut = QDir(home.path()).filePath(QStringLiteral("floor.csv"));
    for (const QString &t : {QStringLiteral("Employee"), kDetailTable}) {
        // The engine's first run alone, for the growth of the peak memory it causes.
        const qint64 before = peakMemory();
        engineExport(t, out);
        const qint64 grown = peakMemory() - before;
        const auto exported = bestOfInTurn([&](int) { return engineExport(t, out); },
                                           [&](int) { return sqliteExport(baseFile, t, floorOut); });
        row(QStringLiteral("export %1 to CSV").arg(t), exported.first, exported.second, grown);
        if (!sameBytes(out, floorOut)) {
            sameWork = false;
            std::printf("  ! the engine's and the C API's files of %s differ\n", qPrintable(t));
        }
    }
    QFile::remove(out);
    QFile::remove(floorOut);
    const auto emptied = bestOfInTurn(
        [&](int run) {
            home.setKodalAlias(freshCopy(home.path(), base, run));
            return engineEmpty(kDetailTable);
        },
        [&](int run) {
            return sqliteEmpty(BenchDatabase::filePath(freshCopy(home.path(), base, run)), kDetailTable);
        });
    row(QStringLiteral("empty %1").arg(kDetailTable), emptied.first, emptied.second, -1);
    if (!sameWork)
        std::printf("  ! the engine and the C API did not handle the same rows\n");
    return sameWork ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kodal::schema::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmark of the data tools against the SQLite C API."));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Employees of the database."), QStringLiteral("n"),
                                       QStringLiteral("100000"));
    const QCommandLineOption detail(QStringLiteral("detail-rows"),
                                    QStringLiteral("Rows of the detail table."), QStringLiteral("n"),
                                    QStringLiteral("1000000"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("An existing data directory to measure."),
                                QStringLiteral("dir"));
    parser.addOptions({employees, detail, db});
    parser.process(app);
    try {
        const int count = parser.value(employees).toInt();
        const qint64 rows = parser.value(detail).toLongLong();
        if (count <= 0 || rows <= 0)
            throw std::runtime_error("--employees and --detail-rows need positive numbers.");
        return runAll(count, rows, parser.value(db));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kodal-bench-datatools: %s\n", error.what());
        return 2;
    }
}
