// Measures the import of a generated delimited file (every row good) into an empty database and into a copy
// of a large one, with the completion of the detail rows and the calculated-fields pass, against the same
// rows parsed and inserted with the SQLite C API in one transaction; and the growth of the process's peak
// memory between a small and a large file, which must not follow the file's size.
//
//   kodal-bench-import [--rows 100000] [--employees 100000] [--db <data directory>]
//
// Run by hand: it prints its figures and never judges them.

#include "BenchDatabase.h"
#include "BenchFigures.h"
#include "BenchHome.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "datatools/import/DetailCompletion.h"
#include "datatools/import/EmployeeImportHooks.h"
#include "employees/rules/CalculatedFields.h"
#include "platform/data/Database.h"
#include "platform/import/ImportRun.h"
#include "schema/KodalSchema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace kodal;
using namespace kodal::bench;

namespace {

const char *const kHeader = "SSN,Last Name,First Name,EmployeeID,Hire Date,Pay Rate,Department,Notes\r\n";

void writeFile(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the file");
    file.write(kHeader);
    for (int i = 0; i < rows; ++i) {
        file.write(
            QStringLiteral(
                "I%1,Last%2,First%3,X%1,%4/%5/19%6,\"%7,%8.50\",Dept %9,\"a, \"\"quoted\"\" note\"\r\n")
                .arg(i, 8, 10, QLatin1Char('0'))
                .arg(i % 977)
                .arg(i % 313)
                .arg(1 + i % 12)
                .arg(1 + i % 28)
                .arg(50 + i % 49)
                .arg(1 + i % 90)
                .arg(i % 1000, 3, 10, QLatin1Char('0'))
                .arg(i % 40)
                .toUtf8());
    }
}

// The process's anonymous resident memory now: the heap and stacks, without the database file that SQLite
// maps into memory (which follows the file, not the import).
qint64 anonymousMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

qint64 g_peakDuringImport = 0;

// A data directory holding a copy of `source` (or a new, empty database when `source` is empty).
QString prepareDirectory(const QString &home, const QString &name, const QString &source)
{
    const QString dir = QDir(home).filePath(name);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    if (!source.isEmpty() && !QFile::copy(source, BenchDatabase::filePath(dir)))
        throw std::runtime_error("cannot copy the database");
    return dir;
}

TaskResult engineImport(BenchHome &home, const QString &dir, const QString &csv)
{
    home.setKodalAlias(dir);
    data::Database db;
    db.setDatabaseName(QStringLiteral("dbUsers"));
    db.setAliasName(QStringLiteral("Kodal"));
    db.open();
    QElapsedTimer timer;
    timer.start();
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file");
    import::DelimitedReader reader(file, import::DelimitedFormat{});
    if (!reader.start().isEmpty())
        throw std::runtime_error("the file was refused");
    datatools::EmployeeImportHooks hooks;
    const auto mapping =
        import::automaticMapping(reader.columns(), import::mappableFields(QStringLiteral("Employee"), hooks));
    const import::ImportSummary s =
        import::runImport(db, reader, datatools::EmployeeImportHooks::target(), mapping, hooks, [](qint64) {
            g_peakDuringImport = std::max(g_peakDuringImport, anonymousMemory());
            return true;
        });
    const double imported = elapsedMs(timer);
    const QDateTime now = QDateTime::currentDateTime();
    datatools::completeDetailRows(db, datatools::DetailTable::Organization, now);
    datatools::completeDetailRows(db, datatools::DetailTable::Wages, now);
    const double completed = elapsedMs(timer);
    employees::updateCalculatedFields(db);
    std::printf("  engine phases: import %.0f ms, completion %.0f ms, calculated fields %.0f ms\n", imported,
                completed - imported, elapsedMs(timer) - completed);
    if (s.failed != 0)
        throw std::runtime_error("rows failed");
    return TaskResult{elapsedMs(timer), s.written};
}

// The C API: the same file split at commas outside quotes and inserted in one transaction.
TaskResult sqliteImport(const QString &dir, const QString &csv)
{
    SqliteConnection c(BenchDatabase::filePath(dir));
    QElapsedTimer timer;
    timer.start();
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file");
    c.exec("BEGIN");
    SqliteStatement insert(
        c, QStringLiteral("INSERT INTO Employee (SSN, LastName, FirstName, EmployeeID, HireDate, "
                          "PayRate, Department) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    file.readLine();
    qint64 rows = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        QList<QByteArray> fields{QByteArray()};
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char ch = line.at(i);
            if (ch == '"')
                quoted = !quoted;
            else if (ch == ',' && !quoted)
                fields.append(QByteArray());
            else if (ch != '\r' && ch != '\n')
                fields.last().append(ch);
        }
        fields[5].replace(',', "");
        for (int f = 0; f < 7; ++f)
            insert.bindText(f + 1, QString::fromUtf8(fields.at(f)));
        insert.step();
        insert.reset();
        ++rows;
    }
    c.exec("COMMIT");
    return TaskResult{elapsedMs(timer), rows};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("rows"), QStringLiteral("rows of the file"), QStringLiteral("n"),
                        QStringLiteral("100000")},
                       {QStringLiteral("employees"), QStringLiteral("employees of the large database"),
                        QStringLiteral("n"), QStringLiteral("100000")},
                       {QStringLiteral("db"), QStringLiteral("data directory of the large database"),
                        QStringLiteral("dir")}});
    parser.process(app);
    try {
        schema::install();
        data::Database::setCreationConfirmer([](const QString &, const QString &) { return true; });
        const int rows = parser.value(QStringLiteral("rows")).toInt();
        BenchHome home;
        const QString large = BenchDatabase::filePath(BenchDatabase::dataDirectory(
            parser.value(QStringLiteral("employees")).toInt(), parser.value(QStringLiteral("db"))));
        const QString small = QDir(home.path()).filePath(QStringLiteral("small.csv"));
        const QString csv = QDir(home.path()).filePath(QStringLiteral("import.csv"));
        writeFile(small, rows / 10);
        writeFile(csv, rows);
        std::printf("file: %d rows, %.1f MiB\n", rows, mib(QFile(csv).size()));

        // An empty database made by the program itself, the source of the "empty" runs on both sides.
        const QString emptyDir = prepareDirectory(home.path(), QStringLiteral("empty"), {});
        engineImport(home, emptyDir, small);
        const qint64 peakSmall = g_peakDuringImport;
        g_peakDuringImport = 0;
        const QString empty = QDir(home.path()).filePath(QStringLiteral("empty.sqlite"));
        {
            SqliteConnection c(BenchDatabase::filePath(emptyDir));
            c.exec(
                "DELETE FROM Employee; DELETE FROM Organization; DELETE FROM Wages; DELETE FROM Locations;");
            c.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        if (!QFile::copy(BenchDatabase::filePath(emptyDir), empty))
            throw std::runtime_error("cannot copy the empty database");
        for (const auto &[label, source] :
             {std::pair{"empty database", empty}, std::pair{"large database", large}}) {
            const TaskResult engine =
                engineImport(home, prepareDirectory(home.path(), QStringLiteral("e"), source), csv);
            const TaskResult capi =
                sqliteImport(prepareDirectory(home.path(), QStringLiteral("c"), source), csv);
            std::printf("%-15s engine %8.0f ms (%lld rows)  C API %8.0f ms (%lld rows)  ratio %.2f\n", label,
                        engine.ms, engine.rows, capi.ms, capi.rows, engine.ms / capi.ms);
        }
        std::printf("peak anonymous memory while importing: %.1f MiB for %d rows, %.1f MiB for %d rows\n",
                    mib(peakSmall), rows / 10, mib(g_peakDuringImport), rows);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kodal-bench-import: %s\n", e.what());
        return 1;
    }
    return 0;
}
