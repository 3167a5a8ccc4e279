// Measures the import of a generated delimited file (every row good) into an empty database and into a copy
// of a large one: the whole import as the user waits for it (the rows written, the detail rows of every
// employee without them, the calculated fields), with its steps, against the same result got with the SQLite
// C API in one transaction (the file parsed, dates and pay rates converted, each employee written with its
// derived fields and its Organization and Wages rows); and the growth of the process's peak memory between
// a small and a large file, which must not follow the file's size. The cost must follow the file, not the
// database: compare the two lines, and run it with --employees 1000000 for the large case. (The detail rows
// look at every employee, on the key's index and the detail tables' SSN indexes: that step alone grows with
// the database, by an index walk.)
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
#include <QBuffer>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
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

// The steps of one import as the user waits for them.
struct ImportFigures
{
    TaskResult whole;
    double rows = 0;       // reading, converting and writing the file's rows
    double completion = 0; // the detail rows of every employee without them
    double calculated = 0; // the calculated-fields pass
};

ImportFigures engineImport(BenchHome &home, const QString &dir, const QString &csv)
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
    ImportFigures f;
    f.rows = elapsedMs(timer);
    const QDateTime now = QDateTime::currentDateTime();
    datatools::completeDetailRows(db, datatools::DetailTable::Organization, now);
    datatools::completeDetailRows(db, datatools::DetailTable::Wages, now);
    f.completion = elapsedMs(timer) - f.rows;
    employees::CalculatedFieldsScope scope;
    scope.rowIds = std::pair{s.firstRowId, s.lastRowId};
    employees::updateCalculatedFields(db, scope);
    f.calculated = elapsedMs(timer) - f.rows - f.completion;
    if (s.failed != 0)
        throw std::runtime_error("rows failed");
    f.whole = TaskResult{elapsedMs(timer), s.written};
    return f;
}

// The fields of one line, split at commas outside quotes (the file doubles no quote the floor keeps).
QList<QByteArray> splitLine(const QByteArray &line)
{
    QList<QByteArray> fields{QByteArray()};
    bool quoted = false;
    for (const char ch : line) {
        if (ch == '"')
            quoted = !quoted;
        else if (ch == ',' && !quoted)
            fields.append(QByteArray());
        else if (ch != '\r' && ch != '\n')
            fields.last().append(ch);
    }
    return fields;
}

// The statements of the floor: an employee with its derived fields, and its two detail rows.
struct FloorStatements
{
    explicit FloorStatements(const SqliteConnection &c)
        : employee(c,
                   QStringLiteral("INSERT INTO Employee (SSN, LastName, FirstName, EmployeeID, HireDate, "
                                  "PayRate, Department, HireMonth, PayType, Location, Nickname, "
                                  "FirstLastName, LastFirstName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Hourly', "
                                  "'Main Location', ?, ?, ?)")),
          organization(c, QStringLiteral("INSERT INTO Organization (SSN, ChangeDate, ChangeTime, Department) "
                                         "VALUES (?, ?, ?, ?)")),
          wages(c, QStringLiteral("INSERT INTO Wages (SSN, WageChangeDate, WageChangeTime, PayRate, PayType, "
                                  "AdjReason) VALUES (?, ?, ?, ?, 'Hourly', 'Hired')"))
    {
    }
    SqliteStatement employee;
    SqliteStatement organization;
    SqliteStatement wages;
};

// "M/d/yyyy" as "yyyy-MM-dd", and the month.
QByteArray isoDate(const QByteArray &text, int &month)
{
    const QList<QByteArray> parts = text.split('/');
    month = parts.value(0).toInt();
    return parts.value(2) + '-' + parts.value(0).rightJustified(2, '0') + '-' +
           parts.value(1).rightJustified(2, '0');
}

// The floor: the same result as the engine's whole import with the C API, in one transaction: each line
// split, its date and pay rate converted and its names derived ("Last, First" and "First Last" for the
// file's names, which all have both parts), the employee written with them and its two detail rows.
TaskResult sqliteImport(const QString &dir, const QString &csv)
{
    SqliteConnection c(BenchDatabase::filePath(dir));
    QElapsedTimer timer;
    timer.start();
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file");
    c.exec("BEGIN");
    c.exec("INSERT INTO Locations (LocationID, LocationName) SELECT '0001', 'Main Location' "
           "WHERE NOT EXISTS (SELECT 1 FROM Locations WHERE LocationName = 'Main Location')");
    FloorStatements st(c);
    const QByteArray now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
    file.readLine();
    qint64 rows = 0;
    while (!file.atEnd()) {
        const QList<QByteArray> f = splitLine(file.readLine());
        int month = 0;
        const QByteArray hireDate = isoDate(f[4], month);
        const double pay = QByteArray(f[5]).replace(',', "").toDouble();
        const QByteArray firstLast = f[2] + ' ' + f[1];
        const QByteArray lastFirst = f[1] + ", " + f[2];
        SqliteStatement &e = st.employee;
        for (const auto &[n, text] :
             {std::pair{1, &f[0]}, std::pair{2, &f[1]}, std::pair{3, &f[2]}, std::pair{4, &f[3]},
              std::pair{5, &hireDate}, std::pair{7, &f[6]}, std::pair{9, &f[2]}, std::pair{10, &firstLast},
              std::pair{11, &lastFirst}})
            e.bindUtf8(n, *text);
        e.bindDouble(6, pay);
        e.bindInteger(8, month);
        e.step();
        e.reset();
        for (const auto &[n, text] :
             {std::pair{1, &f[0]}, std::pair{2, &hireDate}, std::pair{3, &now}, std::pair{4, &f[6]}})
            st.organization.bindUtf8(n, *text);
        st.organization.step();
        st.organization.reset();
        for (const auto &[n, text] : {std::pair{1, &f[0]}, std::pair{2, &hireDate}, std::pair{3, &now}})
            st.wages.bindUtf8(n, *text);
        st.wages.bindDouble(4, pay);
        st.wages.step();
        st.wages.reset();
        ++rows;
    }
    c.exec("COMMIT");
    return TaskResult{elapsedMs(timer), rows};
}

// The time the reader takes over a file whose one record is `bytes` long, which it reports and skips.
double skipLongRecord(int bytes)
{
    QByteArray data = "SSN,Notes\n1," + QByteArray(bytes, 'x') + "\n2,short\n";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    import::DelimitedReader reader(buffer, import::DelimitedFormat{});
    reader.start();
    import::SourceRecord record;
    int failed = 0;
    while (reader.next(record))
        failed += record.error.isEmpty() ? 0 : 1;
    if (failed != 1)
        throw std::runtime_error("the long record was not the one refused");
    return elapsedMs(timer);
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
        std::printf("%-15s %9s %9s %9s %9s %9s %7s\n", "into", "engine ms", "rows", "details", "calc.",
                    "C API ms", "ratio");
        for (const auto &[label, source] :
             {std::pair{"empty database", empty}, std::pair{"large database", large}}) {
            // Engine and floor in turn, the best of each.
            ImportFigures engine;
            TaskResult capi{-1, 0};
            for (int run = 0; run < 3; ++run) {
                const ImportFigures e =
                    engineImport(home, prepareDirectory(home.path(), QStringLiteral("e"), source), csv);
                if (run == 0 || e.whole.ms < engine.whole.ms)
                    engine = e;
                const TaskResult c =
                    sqliteImport(prepareDirectory(home.path(), QStringLiteral("c"), source), csv);
                if (capi.ms < 0 || c.ms < capi.ms)
                    capi = c;
            }
            std::printf("%-15s %9.0f %9.0f %9.0f %9.0f %9.0f %7.2f%s\n", label, engine.whole.ms, engine.rows,
                        engine.completion, engine.calculated, capi.ms, engine.whole.ms / capi.ms,
                        engine.whole.rows == capi.rows ? "" : "  ! not the same rows");
        }
        std::printf("peak anonymous memory while importing: %.1f MiB for %d rows, %.1f MiB for %d rows\n",
                    mib(peakSmall), rows / 10, mib(g_peakDuringImport), rows);
        std::printf("a 5 MB record read and skipped in %.0f ms\n", skipLongRecord(5 << 20));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kodal-bench-import: %s\n", e.what());
        return 1;
    }
    return 0;
}
