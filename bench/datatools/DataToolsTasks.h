#pragma once

#include "BenchFigures.h"

#include <QString>

namespace kodal::bench {

// The filter of the benchmark: three conditions on the employee list.
QString benchFilterText();
// The same condition as plain SQL for the C API side.
const char *benchFilterSql();

// The engine: the list query with the filter, painted in a data grid.
TaskResult engineFilter();
// The engine: the table written as delimited text to `file` (rows: rows written).
TaskResult engineExport(const QString &table, const QString &file);
// The engine: the detail table emptied (rows: rows it held).
TaskResult engineEmpty(const QString &table);

// The C API on the same file: the filtered rows counted and the first screen read.
TaskResult sqliteFilter(const QString &dbFile);
// The C API: every row read and written with plain buffered writes, quoting as the exporter does.
TaskResult sqliteExport(const QString &dbFile, const QString &table, const QString &file);
TaskResult sqliteEmpty(const QString &dbFile, const QString &table);

// The process's peak resident memory so far, in bytes.
qint64 peakMemory();

} // namespace kodal::bench
