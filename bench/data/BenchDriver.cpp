/*
 * Drives the data benchmark from both ends. In the parent, run prints the database's size and row
 * counts, warms the file cache, then for each task starts one child for the engine side and one
 * for the SQLite side through BenchProcess and prints a row of figures. In the child, runChild
 * finds the database through the Kodal alias under the inherited KODAL_HOME and reports the best
 * of kRuns runs. The exit code is 1 when any task's two sides read different row counts.
 */
#include "BenchDriver.h"

#include "BenchDatabase.h"
#include "BenchSchema.h"
#include "BenchTable.h"
#include "EngineRunner.h"
#include "SqliteRunner.h"

#include "platform/data/AliasRegistry.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kodal::bench {

namespace {

const QString kEngineSide = BenchTable::engineSide();
const QString kSqliteSide = BenchTable::sqliteSide();

const BenchTable &figuresTable()
{
    // Built on first use: the comparison's six columns plus the C API side's peak memory.
    static const BenchTable table = BenchTable::comparison({QStringLiteral("C API peak MiB"), 15});
    return table;
}

} // namespace

BenchDriver::BenchDriver(QString dataDirectory)
    : m_dataDirectory(std::move(dataDirectory)), m_file(BenchDatabase::filePath(m_dataDirectory))
{
}

int BenchDriver::runChild(const QString &side, BenchTask task)
{
    if (side != kEngineSide && side != kSqliteSide)
        throw std::runtime_error("The side is engine or sqlite.");
    // The child is given no directory argument, so it finds the database through the alias the
    // parent set up.
    const QString file = BenchDatabase::filePath(data::AliasRegistry::path(QStringLiteral("Kodal")));
    BenchProcess::reportBest(kRuns, [&] {
        // A fresh connection each run, as a window opening on a program that has just connected.
        return side == kEngineSide ? EngineRunner().run(task) : SqliteRunner(file).run(task);
    });
    return 0;
}

BenchDriver::Figures BenchDriver::runSide(const QString &side, BenchTask task) const
{
    return BenchProcess::run({QStringLiteral("--side"), side, QStringLiteral("--task"), taskName(task)},
                             QStringLiteral("The %1 side of '%2'").arg(side, taskName(task)));
}

void BenchDriver::printDatabase() const
{
    BenchDatabase::printFile(m_file);
    QStringList tables{QStringLiteral("Employee")};
    for (const DetailTable &detail : detailTables())
        tables.append(detail.table);
    QStringList counts;
    qint64 details = 0;
    for (const auto &[table, rows] : BenchDatabase::rowCounts(m_file, tables)) {
        counts.append(QStringLiteral("%1 %2").arg(table).arg(rows));
        // Only detail tables count toward the total; for example, Employee 1000 and LeaveDetails
        // 5000 give 5000.
        details += table == QLatin1String("Employee") ? 0 : rows;
    }
    std::printf("Rows      %s\n          (%lld detail rows)\n", qPrintable(counts.join(u", ")),
                static_cast<long long>(details));
    std::printf(
        "Detail select of the C API side's walk, one of 13, beside the employees in SSN order:\n  %s\n"
        "The C API side's edit writes the changed column only; its filter ignores case, as the "
        "list's does,\ncounts through the department's index built without case (COLLATE NOCASE) "
        "and reads the first row\nthrough the name index.\n\n",
        qPrintable(SqliteRunner::detailSql(detailTables().constFirst())));
}

int BenchDriver::run(const QStringList &only) const
{
    printDatabase();
    // Runs after printDatabase, whose row-count connection has already closed, as warmFileCache
    // requires.
    BenchDatabase::warmFileCache(m_file);
    std::printf("Best of %d runs per task, warm file cache, each task and side in a process of its own.\n", kRuns);
    figuresTable().printHeading();
    qint64 enginePeakKb = 0;
    bool sameWork = true;
    for (const BenchTask task : kAllTasks) {
        // An empty `only` selects every task; otherwise tasks are matched by their names.
        if (!only.isEmpty() && !only.contains(taskName(task)))
            continue;
        const Figures engine = runSide(kEngineSide, task);
        const Figures sqlite = runSide(kSqliteSide, task);
        // The summary uses the highest engine peak over all the tasks run.
        enginePeakKb = std::max(enginePeakKb, engine.peakKb);
        // Peaks arrive in KiB and are turned into bytes for mib; the ratio is engine time over C
        // API time, so 2.00 means the engine took twice as long.
        figuresTable().printRow({taskLabel(task), QString::number(engine.result.rows),
                                 BenchTable::number(engine.result.ms, 2), BenchTable::number(sqlite.result.ms, 2),
                                 BenchTable::number(engine.result.ms / sqlite.result.ms, 2),
                                 BenchTable::number(mib(engine.peakKb * 1024), 1),
                                 BenchTable::number(mib(sqlite.peakKb * 1024), 1)});
        if (engine.result.rows != sqlite.result.rows) {
            sameWork = false;
            std::printf("  ! rows differ: engine %lld, C API %lld\n", static_cast<long long>(engine.result.rows),
                        static_cast<long long>(sqlite.result.rows));
        }
        std::fflush(stdout);
    }
    const qint64 fileSize = QFileInfo(m_file).size();
    // For example, a 200 MiB peak over a 100 MiB file prints 2.00x.
    std::printf("\nEngine peak memory %.1f MiB = %.2fx the database file (target: at most 2x)\n",
                mib(enginePeakKb * 1024), double(enginePeakKb * 1024) / double(fileSize));
    return sameWork ? 0 : 1;
}

} // namespace kodal::bench
