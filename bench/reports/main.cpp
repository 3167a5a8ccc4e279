// Measures report generation on a large database: the sample employee roster (grouped by department, with
// counts and "Page n of m"), generated alone and written to PDF, against a minimal loop that reads the same
// rows with the SQLite C API and draws the same texts with QPainter into a QPdfWriter; then the peak memory
// at a smaller database, to show how it grows with the rows.
//
//   kodal-bench-reports [--employees 100000] [--db <data directory holding Kodal.sqlite>] [--smaller 10000]
//                       [--runs 3]
//
// Run by hand: it prints its figures and never judges them.

#include "RosterBench.h"

#include "schema/KodalSchema.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace kodal::bench;

int main(int argc, char *argv[])
{
    // Headless by default; the children inherit the choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    kodal::schema::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmark of report generation and PDF output."));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Employees of the generated database."),
                                       QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("An existing data directory to measure."),
                                QStringLiteral("dir"));
    const QCommandLineOption smaller(
        QStringLiteral("smaller"),
        QStringLiteral("Employees of the database the peak memory is compared with "
                       "(0: none)."),
        QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs per task; the best counts."),
                                  QStringLiteral("n"), QString::number(RosterBench::kRuns));
    // Used by the benchmark to run one task on one side in a child process.
    QCommandLineOption side(QStringLiteral("side"), QStringLiteral("engine or sqlite (child process)."),
                            QStringLiteral("side"));
    QCommandLineOption task(QStringLiteral("task"), QStringLiteral("generate or pdf (child process)."),
                            QStringLiteral("task"));
    for (QCommandLineOption *hidden : {&side, &task})
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({employees, db, smaller, runs, side, task});
    parser.process(app);

    try {
        const int runCount = std::max(1, parser.value(runs).toInt());
        if (parser.isSet(side))
            return RosterBench::runChild(parser.value(side), parser.value(task), runCount);
        const int count = parser.value(employees).toInt();
        if (count <= 0)
            throw std::runtime_error("--employees needs a positive number.");
        return RosterBench::run(count, parser.value(db), parser.value(smaller).toInt(), runCount);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kodal-bench-reports: %s\n", error.what());
        return 2;
    }
}
