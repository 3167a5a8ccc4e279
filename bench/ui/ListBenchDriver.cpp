/*
 * Drives the employee-list benchmark from the parent process. For each task it starts one child
 * per side through BenchProcess, passing the hidden --side, --task and --rows options, and prints
 * the child's time, rows and peak memory as one row of a fixed table. Plain tasks run the engine
 * first, so that the rows it showed become the rows the C API side reads. Freeze tasks alternate
 * the two sides over kRuns children and keep each side's longest run. runChild is the child's
 * entry point, and any row mismatch between the sides makes the exit code 1.
 */
#include "ListBenchDriver.h"

#include "BenchDatabase.h"
#include "BenchTable.h"
#include "ListSqliteRunner.h"
#include "MainWindowRunner.h"

#include "platform/data/AliasRegistry.h"

#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace kodal::bench {

namespace {

// The rows of a screen of the grid, until task (a) has measured them.
constexpr qint64 kScreenRows = 25;

const QString kEngineSide = BenchTable::engineSide();
const QString kSqliteSide = BenchTable::sqliteSide();

// Built once, on the first call; printRow must be given its values in this column order.
const BenchTable &figuresTable()
{
    static const BenchTable table({{QStringLiteral("task"), 34, true},
                                   {QStringLiteral("rows"), 9},
                                   {QStringLiteral("engine ms"), 11},
                                   {QStringLiteral("C API ms"), 11},
                                   {QStringLiteral("ratio"), 7},
                                   {QStringLiteral("engine peak MiB"), 16},
                                   {QStringLiteral("C API peak MiB"), 15},
                                   {QStringLiteral("target"), 18}});
    return table;
}

// Freeze tasks (d) to (f) are judged by the engine's own time; the others by engine time over C
// API time.
QString target(ListTask task)
{
    return measuresFreeze(task) ? QStringLiteral("engine <= 50 ms") : QStringLiteral("ratio <= 2");
}

// Joins the per-run times, each formatted by BenchTable::number with one decimal, for the line
// that runFreeze prints.
QString runList(const QList<double> &ms)
{
    QStringList figures;
    for (const double m : ms)
        figures.append(BenchTable::number(m, 1));
    return figures.join(QLatin1String(", "));
}

} // namespace

ListBenchDriver::ListBenchDriver(const QString &dataDirectory)
    : m_file(BenchDatabase::filePath(dataDirectory))
{
}

// A freeze task runs once here, because runFreeze already gives each of its runs a process of its
// own. The engine side ignores `rows`. The C API side finds its file through the alias "Kodal" the
// child inherits, not through the parent's m_file.
int ListBenchDriver::runChild(const QString &side, ListTask task, qint64 rows)
{
    const int runs = measuresFreeze(task) ? 1 : kRuns;
    if (side == kEngineSide) {
        BenchProcess::reportBest(runs, [task] { return MainWindowRunner().run(task); });
        return 0;
    }
    if (side != kSqliteSide)
        throw std::runtime_error("The side is engine or sqlite.");
    const QString file = BenchDatabase::filePath(data::AliasRegistry::path(QStringLiteral("Kodal")));
    // A fresh connection each run, as a window opening on a program that has just connected.
    BenchProcess::reportBest(runs, [&] { return ListSqliteRunner(file, rows).run(task); });
    return 0;
}

// The second string names the child in BenchProcess's messages, e.g. "The sqlite side of 'end'".
ListBenchDriver::Figures ListBenchDriver::runSide(const QString &side, ListTask task, qint64 rows) const
{
    return BenchProcess::run({QStringLiteral("--side"), side, QStringLiteral("--task"), taskName(task),
                              QStringLiteral("--rows"), QString::number(rows)},
                             QStringLiteral("The %1 side of '%2'").arg(side, taskName(task)));
}

// The engine child gets 0 rows because it measures its own rows; the C API child reads `rows`. Run
// 0 seeds the worst figures and later runs replace them only when longer. For example, engine runs
// of 30, 45 and 40 ms print all three and return the 45 ms run's figures, peak memory included.
std::pair<ListBenchDriver::Figures, ListBenchDriver::Figures> ListBenchDriver::runFreeze(ListTask task,
                                                                                         qint64 rows) const
{
    QList<double> engineRuns, sqliteRuns;
    Figures worstEngine, worstSqlite;
    for (int run = 0; run < kRuns; ++run) {
        const Figures engine = runSide(kEngineSide, task, 0);
        const Figures sqlite = runSide(kSqliteSide, task, rows);
        engineRuns.append(engine.result.ms);
        sqliteRuns.append(sqlite.result.ms);
        if (run == 0 || engine.result.ms > worstEngine.result.ms)
            worstEngine = engine;
        if (run == 0 || sqlite.result.ms > worstSqlite.result.ms)
            worstSqlite = sqlite;
    }
    std::printf("  %s, longest freeze of each run (ms): engine %s; C API %s\n", qPrintable(taskName(task)),
                qPrintable(runList(engineRuns)), qPrintable(runList(sqliteRuns)));
    return {worstEngine, worstSqlite};
}

// Prints the file, its Employee count and the statements the floor runs, so the figures can be
// read against them.
void ListBenchDriver::printDatabase() const
{
    BenchDatabase::printFile(m_file);
    const qint64 employees =
        BenchDatabase::rowCounts(m_file, {QStringLiteral("Employee")}).constFirst().second;
    std::printf("Rows      Employee %lld\n", static_cast<long long>(employees));
    std::printf("Window    main window on the \"%s\" platform\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf(
        "Floor: the SQLite C API reads the rows into a plain QTableView, every column as text:\n  %s\n"
        "  (a) the screen of rows the grid shows, (b) ordered by %s, the first screen again,\n"
        "  (c) in the view it keeps, shown and counted, the last screen read backward through the index\n"
        "      into its places,\n"
        "  (d) the longest gap of a %d ms timer from the show until the work after it is done: the\n"
        "      window's calculated-fields pass and counts, the floor's COUNT(*); rows are the count,\n"
        "  (e) the longest gap from the Filter window's Set Filter (Department = '%s') through Apply until\n"
        "      the counts are shown; the floor counts the matches through the department's index built\n"
        "      without case and shows their first screen, twice:\n        %s\n        %s\n"
        "  (f) the longest gap from the click on the Emp ID heading of the filtered list until it is\n"
        "      painted; the floor shows the first screen of matches in that order\n\n",
        qPrintable(employeeListSql(kNameOrderField)), qPrintable(kSortField), kAnswerTickMs,
        qPrintable(kFilterDepartment), qPrintable(filteredCountSql()),
        qPrintable(filteredListSql(kNameOrderField)));
}

int ListBenchDriver::run(const QStringList &only) const
{
    printDatabase();
    // Runs before any child, so the first task measured is not charged for cold reads of the file.
    BenchDatabase::warmFileCache(m_file);
    std::printf("Best of %d runs per task, warm file cache, each task and side in a process of its own;\n"
                "(d) to (f): the worst of %d runs, each in a process of its own, the sides in turn.\n",
                kRuns, kRuns);
    figuresTable().printHeading();
    bool sameWork = true;
    // Starts at 25 and takes the rows that (a)'s engine showed. Freeze tasks that come after
    // FirstPaint in kAllListTasks read that many; if `only` leaves out (a), they keep 25.
    qint64 screenRows = kScreenRows;
    for (const ListTask task : kAllListTasks) {
        if (!only.isEmpty() && !only.contains(taskName(task)))
            continue;
        Figures engine, sqlite;
        if (measuresFreeze(task)) {
            // The floor reads a screen of rows; in (d) to (f) the engine's rows are its count.
            std::tie(engine, sqlite) = runFreeze(task, screenRows);
        } else {
            // Runs first so that its rows can be passed to the C API side.
            engine = runSide(kEngineSide, task, 0);
            if (task == ListTask::FirstPaint)
                screenRows = engine.result.rows;
            // The floor reads the rows the engine showed.
            sqlite = runSide(kSqliteSide, task, engine.result.rows);
        }
        // peakKb is turned into bytes for mib.
        figuresTable().printRow(
            {taskLabel(task), QString::number(engine.result.rows), BenchTable::number(engine.result.ms, 2),
             BenchTable::number(sqlite.result.ms, 2),
             BenchTable::number(engine.result.ms / sqlite.result.ms, 2),
             BenchTable::number(mib(engine.peakKb * 1024), 1), BenchTable::number(mib(sqlite.peakKb * 1024), 1),
             target(task)});
        // The run goes on after a mismatch, but the exit code becomes 1.
        if (engine.result.rows != sqlite.result.rows) {
            sameWork = false;
            std::printf("  ! rows differ: engine %lld, C API %lld\n",
                        static_cast<long long>(engine.result.rows),
                        static_cast<long long>(sqlite.result.rows));
        }
        // Flushes so each row appears as soon as it is measured, even when stdout is piped.
        std::fflush(stdout);
    }
    // The login's password check is slow by design; it stays out of the list's figures.
    const Figures login = runSide(kEngineSide, ListTask::Login, 0);
    std::printf("\n%s: %s ms (before (a), not part of it)\n", qPrintable(taskLabel(ListTask::Login)),
                qPrintable(BenchTable::number(login.result.ms, 2)));
    return sameWork ? 0 : 1;
}

} // namespace kodal::bench
