// Measures the main window's commands over every employee of a large database against the same statements
// run with the SQLite C API on the same file.
//
//   kodal-bench-commands [--employees 100000] [--db <data directory holding Kodal.sqlite>] [--only pass-same]
//
// Each run works on a fresh copy of the database, so the commands that write find the same rows every time.
// Run by hand: it prints its figures and never judges them.

#include "BenchDatabase.h"
#include "BenchHome.h"
#include "BenchTable.h"
#include "CommandTask.h"
#include "EngineCommands.h"
#include "SqliteCommands.h"

#include "schema/KodalSchema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace kodal::bench;

namespace {

// Number of runs per side of each task, each on its own copy.
constexpr int kRuns = 3;

// The best of kRuns runs of one side, each on its own fresh copy.
TaskResult best(BenchHome &home, const QString &source, CommandTask task, bool engine)
{
    // A time of -1 marks that no run is kept yet. The fastest run's whole result is kept, its row
    // count included.
    TaskResult best;
    best.ms = -1;
    for (int run = 0; run < kRuns; ++run) {
        // Runs reuse copy-0, copy-1 and so on under the bench home, and prepareCopy empties each
        // one first.
        const QString copy = QDir(home.path()).filePath(QStringLiteral("copy-%1").arg(run));
        prepareCopy(source, copy, task);
        // Points the alias at this copy before any engine code opens the database.
        home.setKodalAlias(copy);
        // Runs the engine pass once before either side is measured, so the measured pass finds the
        // state a pass leaves.
        if (task == CommandTask::PassUnchanged)
            EngineCommands::settle();
        const QString file = BenchDatabase::filePath(copy);
        // Both sides start with the copy's file in the cache, and the Delete target is chosen
        // before timing.
        BenchDatabase::warmFileCache(file);
        const QString ssn = task == CommandTask::Delete ? employeeToDelete(file) : QString();
        const TaskResult result =
            engine ? EngineCommands::run(task, ssn) : SqliteCommands::run(file, task, ssn);
        if (best.ms < 0 || result.ms < best.ms)
            best = result;
        // Each copy is removed after its run, so the next run starts fresh.
        QDir(copy).removeRecursively();
    }
    return best;
}

// The source is only ever copied. For each task, all engine runs come before all C API runs.
int runAll(int employees, const QString &given, const QStringList &only)
{
    BenchHome home;
    const QString source = BenchDatabase::filePath(BenchDatabase::dataDirectory(employees, given));
    BenchDatabase::printFile(source);
    std::printf("Best of %d runs per task, each on a fresh copy with a warm file cache.\n", kRuns);
    const BenchTable table({{QStringLiteral("task"), 38, true},
                            {QStringLiteral("rows written"), 13},
                            {QStringLiteral("engine ms"), 11},
                            {QStringLiteral("C API ms"), 11},
                            {QStringLiteral("ratio"), 7}});
    table.printHeading();
    bool sameWork = true;
    for (CommandTask task : kAllCommandTasks) {
        // Tasks not named in --only are skipped, and names that match no task select nothing.
        if (!only.isEmpty() && !only.contains(taskName(task)))
            continue;
        const TaskResult engine = best(home, source, task, true);
        const TaskResult sqlite = best(home, source, task, false);
        table.printRow({taskLabel(task), QString::number(engine.rows), BenchTable::number(engine.ms, 2),
                        BenchTable::number(sqlite.ms, 2), BenchTable::number(engine.ms / sqlite.ms, 2)});
        // A difference is printed under the row and makes the exit code 1.
        if (engine.rows != sqlite.rows) {
            sameWork = false;
            std::printf("  ! rows differ: engine %lld, C API %lld\n", static_cast<long long>(engine.rows),
                        static_cast<long long>(sqlite.rows));
        }
        std::fflush(stdout);
    }
    return sameWork ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Selects the offscreen platform unless one is already chosen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kodal::schema::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Benchmark of the main window's commands against the SQLite C API."));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Employees of the generated database."),
                                       QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("An existing data directory to measure."),
                                QStringLiteral("dir"));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("Only these tasks, comma-separated (pass-same, pass-all, delete, "
                       "leave, leave-rebuild, leave-reset)."),
        QStringLiteral("tasks"));
    parser.addOptions({employees, db, only});
    parser.process(app);
    try {
        const int count = parser.value(employees).toInt();
        if (count <= 0)
            throw std::runtime_error("--employees needs a positive number.");
        // Empty items are dropped, so "pass-same,,leave" names two tasks. An absent --only gives
        // an empty list, which runs every task.
        return runAll(count, parser.value(db),
                      parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kodal-bench-commands: %s\n", error.what());
        return 2;
    }
}
