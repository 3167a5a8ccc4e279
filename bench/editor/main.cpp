// Measures the employee record editor on a large database against the same work done with the SQLite C API:
// opening it, an SSN change, the navigator's Next and the apply of a leave row.
//
//   kodal-bench-editor [--employees 100000] [--db <data directory holding Kodal.sqlite>]
//
// The database is copied first: the benchmark adds detail rows and changes an SSN. Drawn off screen unless
// QT_QPA_PLATFORM names another platform. Run by hand: it prints its figures and never judges them.

#include "BenchDatabase.h"
#include "BenchHome.h"
#include "EditorBench.h"
#include "EditorStepsBench.h"

#include "schema/KodalSchema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace kodal::bench;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kodal::schema::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmark of the employee record editor."));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Employees of the generated database."),
                                       QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("An existing data directory to copy."),
                                QStringLiteral("dir"));
    parser.addOptions({employees, db});
    parser.process(app);
    try {
        const int count = parser.value(employees).toInt();
        if (count <= 0)
            throw std::runtime_error("--employees needs a positive number.");
        QTemporaryDir copy;
        if (!copy.isValid())
            throw std::runtime_error("Cannot make a scratch directory.");
        const QString file =
            BenchDatabase::copyInto(BenchDatabase::dataDirectory(count, parser.value(db)), copy.path());
        BenchHome home;
        home.setKodalAlias(copy.path());
        BenchDatabase::printFile(file);
        if (const int code = EditorBench(file).run())
            return code;
        return EditorStepsBench(file).run();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kodal-bench-editor: %s\n", error.what());
        return 2;
    }
}
