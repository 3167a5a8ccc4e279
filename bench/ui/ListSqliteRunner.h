#pragma once

#include "BenchFigures.h"
#include "ListTask.h"
#include "SqliteConnection.h"

namespace kodal::bench {

// The floor of each task: the employee list's statement run directly with the SQLite C API on the same
// file, reading every column value of every row stepped.
class ListSqliteRunner
{
public:
    // `rows`: the rows the engine's grid showed, which task (a) steps.
    ListSqliteRunner(const QString &databaseFile, qint64 rows);

    // Runs the task once on a fresh connection and measures it. Throws SqliteError.
    TaskResult run(ListTask task);

private:
    // Prepares the statement in that order and steps up to `rows` rows (every row when negative); returns
    // the rows stepped.
    qint64 readRows(const QString &orderField, qint64 rows);

    TaskResult firstScreen();
    TaskResult sortByHeading();
    TaskResult everyRow();

    SqliteConnection m_db;
    qint64 m_rows;
};

} // namespace kodal::bench
