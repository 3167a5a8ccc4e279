#include "DataToolsTasks.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "datatools/empty/TableEmptier.h"
#include "datatools/export/DataExporter.h"
#include "datatools/export/ExportRows.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/query/FilterConditions.h"
#include "platform/widgets/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kodal::bench {

namespace {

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
    ConditionGroup g;
    g.conditions = {
        {QStringLiteral("Department"), Operator::StartsWith, QStringLiteral("s"), {}, true},
        {QStringLiteral("HireDate"), Operator::GreaterOrEqual, QStringLiteral("1/1/2000"), {}, true},
        {QStringLiteral("PayType"), Operator::NotEqual, QStringLiteral("Hourly"), {}, true}};
    return filterText(g);
}

const char *benchFilterSql()
{
    return "WHERE LOWER(Department) LIKE 's%' AND HireDate >= '2000-01-01' "
           "AND (PayType IS NULL OR LOWER(PayType) <> 'hourly')";
}

TaskResult engineFilter()
{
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
    grid.resize(900, 700);
    grid.show();
    grid.grab(); // one full paint of the first screen
    const int rows = q.recordCount();
    return {elapsedMs(timer), rows};
}

TaskResult engineExport(const QString &table, const QString &file)
{
    auto db = openDatabase();
    QElapsedTimer timer;
    timer.start();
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

TaskResult sqliteExport(const QString &dbFile, const QString &table, const QString &file)
{
    SqliteConnection c(dbFile);
    QElapsedTimer timer;
    timer.start();
    SqliteStatement s(c, QStringLiteral("SELECT * FROM ") + table);
    FILE *out = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (!out)
        throw std::runtime_error("cannot create the C API's file");
    const int columns = s.columnCount();
    qint64 rows = 0;
    while (s.step()) {
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                std::fputc(',', out);
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s.handle(), i));
            if (!text)
                continue;
            const bool quote = std::strpbrk(text, ",\"\r\n") != nullptr;
            if (!quote) {
                std::fputs(text, out);
                continue;
            }
            std::fputc('"', out);
            for (const char *p = text; *p; ++p) {
                if (*p == '"')
                    std::fputc('"', out);
                std::fputc(*p, out);
            }
            std::fputc('"', out);
        }
        std::fputs("\r\n", out);
        ++rows;
    }
    std::fclose(out);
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
    c.exec("BEGIN");
    c.exec(QStringLiteral("DELETE FROM %1").arg(table).toUtf8().constData());
    c.exec("COMMIT");
    return {elapsedMs(timer), held};
}

qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

} // namespace kodal::bench
