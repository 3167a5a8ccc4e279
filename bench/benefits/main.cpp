// Measures the benefits eligibility lists over a large database against the same statements run with the
// SQLite C API on the same file: reading every row of each list, and the refill of the scratch table
// (count, empty, fill, statuses in one transaction) that each build of a list does.
//
//   kodal-bench-benefits [--employees 100000] [--db <data directory holding Kodal.sqlite>]
//
// It works on a copy of the database. Run by hand: it prints its figures and never judges them.

#include "BenchDatabase.h"
#include "BenchFigures.h"
#include "BenchHome.h"
#include "BenchTable.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "benefits/EligibilityLists.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "schema/KodalSchema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

using namespace kodal;
using namespace kodal::bench;
using benefits::EligibilityView;

namespace {

// Number of measured runs per side of each task; the warm-up run in best comes on top of these.
constexpr int kRuns = 3;

// Each list with the label that follows "read " or "refill " in the table, in the order the rows
// are printed.
const std::pair<EligibilityView, const char *> kViews[] = {{EligibilityView::AllEligible, "all eligible"},
                                                           {EligibilityView::Assigned, "assigned"},
                                                           {EligibilityView::Unassigned, "unassigned"},
                                                           {EligibilityView::Waived, "waived"},
                                                           {EligibilityView::Cobra, "COBRA"}};

// Runs the task once unmeasured, then kRuns times, and keeps the whole result of the fastest run,
// its row count included; a time of -1 marks that no result is kept yet.
TaskResult best(const std::function<TaskResult()> &run)
{
    run(); // warms the caches and leaves the scratch table as every measured run finds it
    TaskResult result;
    result.ms = -1;
    for (int i = 0; i < kRuns; ++i) {
        const TaskResult r = run();
        if (result.ms < 0 || r.ms < result.ms)
            result = r;
    }
    return result;
}

// Named placeholders become positional ones for the C API, values in reading order.
QString positional(const benefits::EligibilityStatement &statement, QList<QString> &values)
{
    QString sql = statement.sql;
    // The search resumes at the replaced position, which now holds the "?", so it goes on to the
    // next colon. For example, with "x = :a AND y = :b" the name "a" is replaced first and then
    // "b", appending their values in that order.
    for (qsizetype at = sql.indexOf(QLatin1Char(':')); at >= 0; at = sql.indexOf(QLatin1Char(':'), at)) {
        qsizetype end = at + 1;
        while (end < sql.size() && sql.at(end).isLetter())
            ++end;
        // The name is the run of letters after the colon. Every binding with that name appends its
        // value, so a name used twice in the SQL is bound twice, once for each "?".
        const QString name = sql.mid(at + 1, end - at - 1);
        for (const auto &[placeholder, value] : statement.bindings) {
            if (placeholder == name)
                values.append(value.toString());
        }
        sql.replace(at, end - at, QStringLiteral("?"));
    }
    return sql;
}

// The timing covers building the statement, opening the query and stepping every row, so it
// matches what sqliteRead does.
TaskResult engineRead(data::Database &db, EligibilityView view)
{
    QElapsedTimer timer;
    timer.start();
    const benefits::EligibilityStatement statement = benefits::eligibilityStatement(view);
    data::Query q;
    q.setDatabase(&db);
    q.setSql({statement.sql});
    for (const auto &[name, value] : statement.bindings)
        q.setParamValue(name, value);
    q.open();
    qint64 rows = 0;
    for (q.first(); !q.eof(); q.next())
        ++rows;
    return {elapsedMs(timer), rows};
}

// The same statement, with its placeholders made positional and every value bound as text to
// parameters that count from 1.
TaskResult sqliteRead(const SqliteConnection &c, EligibilityView view)
{
    QElapsedTimer timer;
    timer.start();
    QList<QString> values;
    SqliteStatement statement(c, positional(benefits::eligibilityStatement(view), values));
    for (int i = 0; i < values.size(); ++i)
        statement.bindText(i + 1, values[i]);
    qint64 rows = 0;
    while (statement.step()) {
        // Reads the columns of each row, so the C API side does more than step.
        statement.readRow();
        ++rows;
    }
    return {elapsedMs(timer), rows};
}

TaskResult engineRefill(data::Database &db, EligibilityView view)
{
    QElapsedTimer timer;
    timer.start();
    // The row count is the one the program's refill itself returns.
    const int rows = benefits::refillEligibleList(db, view);
    return {elapsedMs(timer), rows};
}

TaskResult sqliteRefill(SqliteConnection &c, EligibilityView view)
{
    QElapsedTimer timer;
    timer.start();
    const benefits::RefillStatements s = benefits::refillStatements(view);
    // Each statement made through this gets every refill value bound in order, so the count and
    // the fill take the same parameters.
    const auto bound = [&](const QString &sql) {
        auto statement = std::make_unique<SqliteStatement>(c, sql);
        for (int i = 0; i < s.values.size(); ++i)
            statement->bindText(i + 1, s.values[i].toString());
        return statement;
    };
    c.exec("BEGIN");
    auto count = bound(s.count);
    count->step();
    const qint64 rows = count->columnInteger(0);
    // Destroys the count statement before the table is written.
    count.reset();
    // When nothing is eligible, the clear, the fill and the status update are all skipped, and the
    // scratch table keeps its rows.
    if (rows > 0) {
        c.exec(s.clear.toUtf8().constData());
        bound(s.fill)->step();
        c.exec(s.statuses.toUtf8().constData());
    }
    c.exec("COMMIT");
    return {elapsedMs(timer), rows};
}

int runAll(int employees, const QString &given)
{
    BenchHome home;
    // Each list's build refills its scratch table: the work is done on a copy.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("Cannot make a scratch directory.");
    // The engine and the C API both open this copy. The alias points at the scratch directory
    // before the engine's Database opens.
    const QString file = BenchDatabase::copyInto(BenchDatabase::dataDirectory(employees, given), scratch.path());
    BenchDatabase::printFile(file);
    home.setKodalAlias(scratch.path());
    BenchDatabase::warmFileCache(file);
    std::printf("Best of %d runs per task, after one warm-up run.\n", kRuns);
    const BenchTable table({{QStringLiteral("task"), 26, true},
                            {QStringLiteral("rows"), 10},
                            {QStringLiteral("engine ms"), 11},
                            {QStringLiteral("C API ms"), 11},
                            {QStringLiteral("ratio"), 7}});
    table.printHeading();
    data::Database db;
    db.setDatabaseName(QStringLiteral("dbUsers"));
    db.setAliasName(QStringLiteral("Kodal"));
    db.open();
    SqliteConnection c(file);
    bool sameWork = true;
    // The ratio is engine time divided by C API time, so a figure above 1 means the engine was
    // slower. Any task whose two sides count different rows clears sameWork for the whole run.
    const auto report = [&](const QString &label, const TaskResult &engine, const TaskResult &sqlite) {
        table.printRow({label, QString::number(engine.rows), BenchTable::number(engine.ms, 2),
                        BenchTable::number(sqlite.ms, 2), BenchTable::number(engine.ms / sqlite.ms, 2)});
        sameWork = sameWork && engine.rows == sqlite.rows;
        std::fflush(stdout);
    };
    // For each list, the reads run before the refill.
    for (const auto &[view, name] : kViews) {
        const QString label = QLatin1String(name);
        report(QStringLiteral("read ") + label, best([&] { return engineRead(db, view); }),
               best([&] { return sqliteRead(c, view); }));
        report(QStringLiteral("refill ") + label, best([&] { return engineRefill(db, view); }),
               best([&] { return sqliteRefill(c, view); }));
    }
    if (!sameWork)
        std::printf("  ! the two sides counted different rows\n");
    return sameWork ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Selects the offscreen platform unless one is already chosen, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::install();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmark of the benefits eligibility lists."));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Employees of the generated database."),
                                       QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("An existing data directory to measure."),
                                QStringLiteral("dir"));
    parser.addOptions({employees, db});
    parser.process(app);
    try {
        // toInt gives 0 for text that is not a number, so such input fails the positive check. The
        // exit code is 2 on any exception, 1 when the row counts differ and 0 otherwise.
        const int count = parser.value(employees).toInt();
        if (count <= 0)
            throw std::runtime_error("--employees needs a positive number.");
        return runAll(count, parser.value(db));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kodal-bench-benefits: %s\n", error.what());
        return 2;
    }
}
