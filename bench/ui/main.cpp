// Measures the main window's employee list on a large database against the same statement run with the
// SQLite C API.
//
//   kodal-bench-ui [--employees 100000] [--db <data directory holding Kodal.sqlite>] [--only paint,end]
//
// The window is drawn off screen unless QT_QPA_PLATFORM names another platform. Run by hand: it prints its
// figures and never judges them.

#include "BenchDatabase.h"
#include "BenchHome.h"
#include "ListBenchDriver.h"

#include "schema/KodalSchema.h"

#include <QApplication>
#include <QCommandLineParser>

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
    return ListBenchDriver(directory).run(only);
}

int runChild(const QString &side, const QString &task, const QString &rows)
{
    const auto which = taskFromName(task);
    if (!which)
        throw std::runtime_error("Unknown task.");
    return ListBenchDriver::runChild(side, *which, rows.toLongLong());
}

} // namespace

int main(int argc, char *argv[])
{
    // Headless by default; the children inherit the choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kodal::schema::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Benchmark of the employee list against the SQLite C API."));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Employees of the generated database."),
                                       QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("An existing data directory to measure."),
                                QStringLiteral("dir"));
    // Used by the benchmark to run one task on one side in a child process.
    QCommandLineOption side(QStringLiteral("side"), QStringLiteral("engine or sqlite (child process)."),
                            QStringLiteral("side"));
    QCommandLineOption task(QStringLiteral("task"), QStringLiteral("The task (child process)."),
                            QStringLiteral("task"));
    QCommandLineOption rows(QStringLiteral("rows"),
                            QStringLiteral("Rows the C API side steps (child process)."),
                            QStringLiteral("n"));
    for (QCommandLineOption *hidden : {&side, &task, &rows})
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only these tasks, comma-separated (e.g. open,last)."),
                                  QStringLiteral("tasks"));
    parser.addOptions({employees, db, only, side, task, rows});
    parser.process(app);

    try {
        if (parser.isSet(side))
            return runChild(parser.value(side), parser.value(task), parser.value(rows));
        const int count = parser.value(employees).toInt();
        if (count <= 0)
            throw std::runtime_error("--employees needs a positive number.");
        return runParent(count, parser.value(db),
                         parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kodal-bench-ui: %s\n", error.what());
        return 2;
    }
}
