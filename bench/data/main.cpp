// Measures the data engine on a large database against the same work done with the SQLite C API.
//
//   kodal-bench-data [--employees 100000] [--db <data directory holding Kodal.sqlite>] [--only open,last]
//
// Run by hand: it prints its figures and never judges them.

#include "BenchDatabase.h"
#include "BenchDriver.h"
#include "BenchHome.h"

#include "schema/KodalSchema.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace kodal::bench;

namespace {

// Measures in a program directory of its own whose alias "Kodal" names the data directory, so that the
// user's own aliases and settings are never read or written.
int runParent(int employees, const QString &given, const QStringList &only)
{
    BenchHome home;
    const QString directory = BenchDatabase::dataDirectory(employees, given);
    home.setKodalAlias(directory);
    return BenchDriver(directory).run(only);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    kodal::schema::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmark of the data engine against the SQLite C API."));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Employees of the generated database."), QStringLiteral("n"),
                                       QStringLiteral("100000"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("An existing data directory to measure."),
                                QStringLiteral("dir"));
    // Used by the benchmark to run one task on one side in a child process.
    QCommandLineOption side(QStringLiteral("side"), QStringLiteral("engine or sqlite (child process)."),
                            QStringLiteral("side"));
    QCommandLineOption task(QStringLiteral("task"), QStringLiteral("The task (child process)."),
                            QStringLiteral("task"));
    side.setFlags(QCommandLineOption::HiddenFromHelp);
    task.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only these tasks, comma-separated (e.g. open,last)."),
                                  QStringLiteral("tasks"));
    parser.addOptions({employees, db, only, side, task});
    parser.process(app);

    try {
        if (parser.isSet(side)) {
            const auto which = taskFromName(parser.value(task));
            if (!which)
                throw std::runtime_error("Unknown task.");
            return BenchDriver::runChild(parser.value(side), *which);
        }
        const int count = parser.value(employees).toInt();
        if (count <= 0)
            throw std::runtime_error("--employees needs a positive number.");
        return runParent(count, parser.value(db),
                         parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kodal-bench-data: %s\n", error.what());
        return 2;
    }
}
