/*
 * Times three data-tool jobs, each done once with the engine and once with the SQLite C API on a
 * given file. The jobs are a filtered employee list painted in a grid, a table exported as
 * comma-separated text, and a table emptied; each returns milliseconds and a row count. The filter
 * is written twice, as the engine's condition group in benchFilterText and as a WHERE clause in
 * benchFilterSql, and the two must select the same rows. The C API export reproduces the program's
 * text form of values (quoting, M/d/yyyy dates, 12-hour times, True/False), so the two files can
 * be compared. peakMemory reads the process's peak resident size from /proc and gives 0 where that
 * file cannot be opened.
 */
#include "DataToolsTasks.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "datatools/empty/TableEmptier.h"
#include "datatools/export/DataExporter.h"
#include "datatools/export/ExportRows.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/query/FilterConditions.h"
#include "platform/widgets/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kodal::bench {

namespace {

// Each engine task opens its own database before starting its timer, so connecting is never
// measured.
std::unique_ptr<data::Database> openDatabase()
{
    auto db = std::make_unique<data::Database>();
    db->setDatabaseName(QStringLiteral("dbUsers"));
    db->setAliasName(QStringLiteral("Kodal"));
    db->open();
    return db;
}

} // namespace

QString benchFilterText()
{
    using namespace query;
    // The three conditions are: Department starting with "s", HireDate on or after 1/1/2000, and
    // PayType other than Hourly. benchFilterSql must express the same rows.
    ConditionGroup g;
    g.conditions = {
        {QStringLiteral("Department"), Operator::StartsWith, QStringLiteral("s"), {}, true},
        {QStringLiteral("HireDate"), Operator::GreaterOrEqual, QStringLiteral("1/1/2000"), {}, true},
        {QStringLiteral("PayType"), Operator::NotEqual, QStringLiteral("Hourly"), {}, true}};
    return filterText(g);
}

// Dates are compared as yyyy-MM-dd text, so 1/1/2000 becomes '2000-01-01'. In SQL, <> gives NULL
// for a NULL PayType and would drop the row, so the IS NULL branch keeps such rows.
const char *benchFilterSql()
{
    // Matched without case, as the list's filter; the department's prefix through its index built without
    // case.
    return "WHERE Department LIKE 's%' AND HireDate >= '2000-01-01' "
           "AND (PayType IS NULL OR PayType <> 'hourly' COLLATE NOCASE)";
}

TaskResult engineFilter()
{
    // The timed span covers building and opening the filtered query, one paint of the grid, and
    // the count.
    auto db = openDatabase();
    QElapsedTimer timer;
    timer.start();
    data::Query q;
    q.setDatabase(db.get());
    q.setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM Employee"), QStringLiteral("WHERE 1=1"),
              QStringLiteral("ORDER BY LastFirstName ASC")});
    q.setFilterCaseInsensitive(true);
    q.setFilter(benchFilterText());
    q.setFiltered(true);
    q.open();
    data::DataSource source(&q, nullptr);
    widgets::DataGrid grid;
    grid.setDataSource(&source);
    grid.setColumns({{"LastFirstName", "Employee Name", 140},
                     {"SSN", "SSN", 80},
                     {"Department", "Department", 160},
                     {"HireDate", "Hire Date", 80},
                     {"PayType", "Pay Type", 80}});
    // The grid's size decides how many rows the first screen paints.
    grid.resize(900, 700);
    grid.show();
    grid.grab(); // one full paint of the first screen
    // Counted after the paint and still inside the timer.
    const int rows = q.recordCount();
    return {elapsedMs(timer), rows};
}

TaskResult engineExport(const QString &table, const QString &file)
{
    auto db = openDatabase();
    QElapsedTimer timer;
    timer.start();
    // TableRows supplies the rows and the exporter writes them. Any outcome other than Completed
    // throws, so a partial export never reports a time.
    datatools::TableRows rows(*db, table);
    datatools::DataExporter exporter;
    exporter.setFileName(file);
    exporter.setOptions({});
    if (exporter.execute(rows) != datatools::DataExporter::Outcome::Completed)
        throw std::runtime_error("the export did not complete");
    return {elapsedMs(timer), exporter.rowsWritten()};
}

TaskResult engineEmpty(const QString &table)
{
    auto db = openDatabase();
    // The count is taken before the timer starts. The result reports the rows the table held, not
    // a count from emptyTables.
    const qint64 held =
        data::SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    QElapsedTimer timer;
    timer.start();
    datatools::emptyTables(*db, {table});
    return {elapsedMs(timer), held};
}

TaskResult sqliteFilter(const QString &dbFile)
{
    SqliteConnection c(dbFile);
    QElapsedTimer timer;
    timer.start();
    // The count followed by a screen of 40 rows in name order: the C API counterpart of counting
    // and painting the first screen.
    SqliteStatement count(c,
                          QStringLiteral("SELECT COUNT(*) FROM Employee ") + QLatin1String(benchFilterSql()));
    count.step();
    const qint64 rows = count.columnInteger(0);
    SqliteStatement screen(c, QStringLiteral("SELECT * FROM Employee ") + QLatin1String(benchFilterSql()) +
                                  QStringLiteral(" ORDER BY LastFirstName LIMIT 40"));
    while (screen.step())
        screen.readRow();
    return {elapsedMs(timer), rows};
}

namespace {

// A value written as the program writes it: quoted when it holds the delimiter, a quote or a line break.
void writeQuoted(std::string &out, const char *text, int size)
{
    // A value is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are
    // doubled. For example, a"b becomes "a""b".
    const bool quote =
        std::any_of(text, text + size, [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (!quote) {
        out.append(text, size_t(size));
        return;
    }
    out += '"';
    for (int i = 0; i < size; ++i) {
        if (text[i] == '"')
            out += '"';
        out += text[i];
    }
    out += '"';
}

// "yyyy-MM-dd" as M/d/yyyy, "HH:mm:ss" as h:mm:ss AP.
void writeDate(std::string &out, const char *t)
{
    // Expects "yyyy-MM-dd": atoi stops at each '-', and %.4s takes the year. For example,
    // "2003-07-09" becomes "7/9/2003".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%.4s", std::atoi(t + 5), std::atoi(t + 8), t);
    out += buffer;
}

void writeTime(std::string &out, const char *t)
{
    // atoi stops at ':', and %.6s copies ":mm:ss" from the third character. For example,
    // "00:05:30" becomes "12:05:30 AM" and "13:45:00" becomes "1:45:00 PM".
    const int hour = std::atoi(t);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d%.6s %s", hour % 12 == 0 ? 12 : hour % 12, t + 2,
                  hour < 12 ? "AM" : "PM");
    out += buffer;
}

void writeValue(std::string &out, sqlite3_stmt *s, int i, data::FieldType type)
{
    // A NULL writes nothing, leaving an empty field between the commas.
    if (sqlite3_column_type(s, i) == SQLITE_NULL)
        return;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    const int size = sqlite3_column_bytes(s, i);
    char buffer[32];
    switch (type) {
    case data::FieldType::Date:
        writeDate(out, text);
        return;
    case data::FieldType::Time:
        writeTime(out, text);
        return;
    case data::FieldType::Boolean:
        // Read as an integer, so any nonzero value writes True.
        out += sqlite3_column_int64(s, i) != 0 ? "True" : "False";
        return;
    case data::FieldType::Float:
    case data::FieldType::Currency:
        // %.15g keeps 15 significant digits: 2.5 gives "2.5" and 1e20 gives "1e+20". Currency is
        // written the same way as Float.
        std::snprintf(buffer, sizeof buffer, "%.15g", sqlite3_column_double(s, i));
        out += buffer;
        return;
    case data::FieldType::Integer:
    case data::FieldType::SmallInt:
    case data::FieldType::AutoInc:
        // The integer's text is copied as SQLite gives it, with no conversion.
        out.append(text, size_t(size));
        return;
    case data::FieldType::Text:
        writeQuoted(out, text, size);
        return;
    default:
        // sqliteExport drops Memo and Blob columns before this call. Any type not listed stops the
        // export with an exception.
        throw std::runtime_error("the C API's export writes no such column");
    }
}

} // namespace

TaskResult sqliteExport(const QString &dbFile, const QString &table, const QString &file)
{
    SqliteConnection c(dbFile);
    QElapsedTimer timer;
    timer.start();
    // The columns the program writes (memos and pictures are not text it exports), in the table's order,
    // with their names as the header line, and every value in the form the program writes it.
    const data::TableDef &def = *data::SchemaCatalog::instance().table(table);
    // types and names stay parallel, so column i of the SELECT is written with types[i].
    QList<data::FieldType> types;
    QStringList names;
    std::string out;
    for (const data::ColumnDef &column : def.columns) {
        if (column.type == data::FieldType::Memo || column.type == data::FieldType::Blob)
            continue;
        // A comma goes before every header name except the first.
        if (!types.isEmpty())
            out += ',';
        const QByteArray name = column.name.toUtf8();
        writeQuoted(out, name.constData(), int(name.size()));
        types.append(column.type);
        // The SELECT uses quoted names, while the header line holds the raw names written with
        // writeQuoted.
        names.append(data::SqlCommand::quoted(column.name));
    }
    out += "\r\n";
    SqliteStatement s(c, QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), table));
    // Opened in binary mode so "\r\n" is written unchanged. The header is still in the buffer and
    // goes out with the first write.
    FILE *target = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (!target)
        throw std::runtime_error("cannot create the C API's file");
    qint64 rows = 0;
    while (s.step()) {
        const size_t lineStart = out.size();
        for (int i = 0; i < types.size(); ++i) {
            if (i > 0)
                out += ',';
            writeValue(out, s.handle(), i, types[i]);
        }
        // An empty line appears only for a one-column table whose value writes nothing. Such a row
        // is written as "" so it is not a blank line.
        if (out.size() == lineStart)
            out += "\"\"";
        out += "\r\n";
        ++rows;
        // The buffer is written out once it reaches 1 << 20 = 1048576 bytes, which bounds its
        // memory.
        if (out.size() >= 1 << 20) {
            std::fwrite(out.data(), 1, out.size(), target);
            out.clear();
        }
    }
    // Writes what is left in the buffer, which includes the header when the whole file is under 1
    // MiB.
    std::fwrite(out.data(), 1, out.size(), target);
    std::fclose(target);
    return {elapsedMs(timer), rows};
}

TaskResult sqliteEmpty(const QString &dbFile, const QString &table)
{
    SqliteConnection c(dbFile);
    qint64 held = 0;
    {
        // Finished before the timer starts: a statement left open keeps a read on the database, and a
        // connection reading cannot checkpoint, so the commit below would skip the checkpoint that every
        // commit past the log's limit runs (as the engine's does) and leave it to the close.
        SqliteStatement count(c, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        count.step();
        held = count.columnInteger(0);
    }
    QElapsedTimer timer;
    timer.start();
    // Only BEGIN, DELETE and COMMIT are timed. held was counted before the timer started.
    c.exec("BEGIN");
    c.exec(QStringLiteral("DELETE FROM %1").arg(table).toUtf8().constData());
    c.exec("COMMIT");
    return {elapsedMs(timer), held};
}

qint64 peakMemory()
{
    // The file exists only on Linux. Elsewhere open fails and the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For example, "VmHWM:   123456 kB" becomes "123456 kB" after mid(6) and trimming. Its
        // first token times 1024 gives 126418944 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

} // namespace kodal::bench
