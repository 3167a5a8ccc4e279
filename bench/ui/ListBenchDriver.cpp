#include "ListBenchDriver.h"

#include "BenchDatabase.h"
#include "BenchTable.h"
#include "ListSqliteRunner.h"
#include "MainWindowRunner.h"

#include "platform/data/AliasRegistry.h"
#include "platform/widgets/DataGridModel.h"

#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>

namespace kodal::bench {

namespace {

const QString kEngineSide = BenchTable::engineSide();
const QString kSqliteSide = BenchTable::sqliteSide();

const BenchTable &figuresTable()
{
    static const BenchTable table = BenchTable::comparison({QStringLiteral("target ratio"), 13});
    return table;
}

} // namespace

ListBenchDriver::ListBenchDriver(const QString &dataDirectory)
    : m_file(BenchDatabase::filePath(dataDirectory))
{
}

int ListBenchDriver::runChild(const QString &side, ListTask task, qint64 rows)
{
    if (side == kEngineSide) {
        BenchProcess::reportBest(kRuns, [task] { return MainWindowRunner().run(task); });
        return 0;
    }
    if (side != kSqliteSide)
        throw std::runtime_error("The side is engine or sqlite.");
    const QString file = BenchDatabase::filePath(data::AliasRegistry::path(QStringLiteral("Kodal")));
    // A fresh connection each run, as a window opening on a program that has just connected.
    BenchProcess::reportBest(kRuns, [&] { return ListSqliteRunner(file, rows).run(task); });
    return 0;
}

ListBenchDriver::Figures ListBenchDriver::runSide(const QString &side, ListTask task, qint64 rows) const
{
    return BenchProcess::run({QStringLiteral("--side"), side, QStringLiteral("--task"), taskName(task),
                              QStringLiteral("--rows"), QString::number(rows)},
                             QStringLiteral("The %1 side of '%2'").arg(side, taskName(task)));
}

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
        "  (a) the screen of rows the grid shows, (b) ordered by %s, the first page of %d rows,\n"
        "  (c) the last screen, read with ORDER BY ... DESC LIMIT n through the index\n\n",
        qPrintable(employeeListSql(kNameOrderField)), qPrintable(kSortField),
        widgets::DataGridModel::PageSize);
}

int ListBenchDriver::run(const QStringList &only) const
{
    printDatabase();
    BenchDatabase::warmFileCache(m_file);
    std::printf("Best of %d runs per task, warm file cache, each task and side in a process of its own.\n",
                kRuns);
    figuresTable().printHeading();
    bool sameWork = true;
    for (const ListTask task : kAllListTasks) {
        if (!only.isEmpty() && !only.contains(taskName(task)))
            continue;
        const Figures engine = runSide(kEngineSide, task, 0);
        const Figures sqlite = runSide(kSqliteSide, task, engine.result.rows);
        figuresTable().printRow(
            {taskLabel(task), QString::number(engine.result.rows), BenchTable::number(engine.result.ms, 2),
             BenchTable::number(sqlite.result.ms, 2),
             BenchTable::number(engine.result.ms / sqlite.result.ms, 2),
             BenchTable::number(mib(engine.peakKb * 1024), 1), QStringLiteral("at most 2")});
        if (engine.result.rows != sqlite.result.rows) {
            sameWork = false;
            std::printf("  ! rows differ: engine %lld, C API %lld\n",
                        static_cast<long long>(engine.result.rows),
                        static_cast<long long>(sqlite.result.rows));
        }
        std::fflush(stdout);
    }
    // The login's password check is slow by design; it stays out of the list's figures.
    const Figures login = runSide(kEngineSide, ListTask::Login, 0);
    std::printf("\n%s: %s ms (before (a), not part of it)\n", qPrintable(taskLabel(ListTask::Login)),
                qPrintable(BenchTable::number(login.result.ms, 2)));
    return sameWork ? 0 : 1;
}

} // namespace kodal::bench
