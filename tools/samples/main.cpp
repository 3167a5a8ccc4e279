/*
 * Command-line front end of the sample generator. It reads --dir, --employees, --seed and --force
 * into SampleGenerator::Options, runs generate() once, and prints the path and row counts the
 * generator reports. A usage error or any std::exception from generating prints a message on
 * standard error and exits with code 1.
 */
#include "SampleGenerator.h"

#include "schema/KodalSchema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <exception>

using kodal::samples::SampleGenerator;

namespace {

// Reads a whole number option; false when it is present but not a number within the limits.
bool readNumber(const QCommandLineParser &parser, const QString &name, qint64 low, qint64 high, qint64 &value)
{
    // An absent option counts as valid and leaves value at the default the caller put in it.
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    value = parser.value(name).toLongLong(&ok);
    // value is overwritten even when the check fails, but main then stops. Text such as "12x"
    // fails to parse, and "-5" falls below the low limit.
    return ok && value >= low && value <= high;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    kodal::schema::install();
    QCoreApplication::setApplicationName(QStringLiteral("kodal-samples"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a Kodal database of sample data: the samples database, or with --employees a "
                       "large database for the benchmarks."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Data directory to write Kodal.sqlite into."),
                      QStringLiteral("directory")});
    parser.addOption({QStringLiteral("employees"), QStringLiteral("Number of employees of a large database."),
                      QStringLiteral("N")});
    parser.addOption(
        {QStringLiteral("seed"), QStringLiteral("Seed of the invented data."), QStringLiteral("S")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("Replace a database that already exists.")});
    parser.process(app);

    SampleGenerator::Options options;
    options.directory = parser.value(QStringLiteral("dir"));
    qint64 employees = options.employees;
    qint64 seed = options.seed;
    // The limits keep the later casts exact: up to 10000000 fits an int, and 0 to 0xffffffff is
    // the whole quint32 range, so --seed 4294967296 is refused.
    if (options.directory.isEmpty() ||
        !readNumber(parser, QStringLiteral("employees"), 0, 10000000, employees) ||
        !readNumber(parser, QStringLiteral("seed"), 0, 0xffffffffLL, seed)) {
        err << "Usage: kodal-samples --dir <directory> [--employees N] [--seed S] [--force]\n";
        return 1;
    }
    options.employees = int(employees);
    options.seed = quint32(seed);
    // large follows whether --employees is given, not its value: --employees 60 still makes the
    // benchmark-style database with fewer detail rows.
    options.large = parser.isSet(QStringLiteral("employees"));
    options.replace = parser.isSet(QStringLiteral("force"));

    SampleGenerator generator;
    try {
        generator.generate(options);
    } catch (const std::exception &error) {
        err << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    out << "Created " << generator.databasePath() << ": " << generator.employeeCount() << " employees, "
        << generator.detailRowCount() << " detail rows\n";
    return 0;
}
