#include "BenchDriver.h"

#include "BenchDatabase.h"
#include "BenchSchema.h"
#include "EngineRunner.h"
#include "SqliteRunner.h"

#include "platform/data/AliasRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace kodal::bench {

namespace {

const QString kEngineSide = QStringLiteral("engine");
const QString kSqliteSide = QStringLiteral("sqlite");
// The line a child reports on: "result <best ms> <rows> <peak KiB>".
const QString kResultTag = QStringLiteral("result");

double mib(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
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
    const QString file = BenchDatabase::filePath(data::AliasRegistry::path(QStringLiteral("Kodal")));
    TaskResult best{std::numeric_limits<double>::max(), 0};
    for (int run = 0; run < kRuns; ++run) {
        // A fresh connection each run, as a window opening on a program that has just connected.
        const TaskResult result = side == kEngineSide ? EngineRunner().run(task) : SqliteRunner(file).run(task);
        if (result.ms < best.ms)
            best = result;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %.3f %lld %ld\n", qPrintable(kResultTag), best.ms, static_cast<long long>(best.rows),
                usage.ru_maxrss);
    return 0;
}

BenchDriver::Figures BenchDriver::runSide(const QString &side, BenchTask task) const
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--side"), side, QStringLiteral("--task"), taskName(task)});
    child.waitForFinished(-1);
    const QStringList words = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || words.size() != 4
        || words[0] != kResultTag)
        throw std::runtime_error(qPrintable(QStringLiteral("The %1 side of '%2' failed.").arg(side, taskName(task))));
    return {{words[1].toDouble(), words[2].toLongLong()}, words[3].trimmed().toLongLong()};
}

void BenchDriver::printDatabase() const
{
    std::printf("Database  %s, %.1f MiB\n", qPrintable(m_file), mib(QFileInfo(m_file).size()));
    QStringList counts;
    qint64 details = 0;
    for (const auto &[table, rows] : BenchDatabase::rowCounts(m_file)) {
        counts.append(QStringLiteral("%1 %2").arg(table).arg(rows));
        details += table == QLatin1String("Employee") ? 0 : rows;
    }
    std::printf("Rows      %s\n          (%lld detail rows)\n", qPrintable(counts.join(u", ")),
                static_cast<long long>(details));
    std::printf("Detail select of the C API side, one of 13:\n  %s\n\n",
                qPrintable(SqliteRunner::detailSql(detailTables().constFirst())));
}

int BenchDriver::run() const
{
    printDatabase();
    BenchDatabase::warmFileCache(m_file);
    std::printf("Best of %d runs per task, warm file cache, each task and side in a process of its own.\n", kRuns);
    std::printf("%-34s %9s %11s %11s %7s %16s %15s\n", "task", "rows", "engine ms", "C API ms", "ratio",
                "engine peak MiB", "C API peak MiB");
    qint64 enginePeakKb = 0;
    bool sameWork = true;
    for (const BenchTask task : kAllTasks) {
        const Figures engine = runSide(kEngineSide, task);
        const Figures sqlite = runSide(kSqliteSide, task);
        enginePeakKb = std::max(enginePeakKb, engine.peakKb);
        std::printf("%-34s %9lld %11.2f %11.2f %7.2f %16.1f %15.1f\n", qPrintable(taskLabel(task)),
                    static_cast<long long>(engine.result.rows), engine.result.ms, sqlite.result.ms,
                    engine.result.ms / sqlite.result.ms, mib(engine.peakKb * 1024), mib(sqlite.peakKb * 1024));
        if (engine.result.rows != sqlite.result.rows) {
            sameWork = false;
            std::printf("  ! rows differ: engine %lld, C API %lld\n", static_cast<long long>(engine.result.rows),
                        static_cast<long long>(sqlite.result.rows));
        }
        std::fflush(stdout);
    }
    const qint64 fileSize = QFileInfo(m_file).size();
    std::printf("\nEngine peak memory %.1f MiB = %.2fx the database file (target: at most 2x)\n",
                mib(enginePeakKb * 1024), double(enginePeakKb * 1024) / double(fileSize));
    return sameWork ? 0 : 1;
}

} // namespace kodal::bench
