#pragma once

#include "BenchSchema.h"
#include "BenchTask.h"
#include "SqliteConnection.h"

namespace kodal::bench {

// The floor of each task: the cheapest way to the same result with the SQLite C API on the same file,
// reading every column value of every row read, as the engine does.
class SqliteRunner
{
public:
    explicit SqliteRunner(const QString &databaseFile);

    // Runs the task once on a fresh connection and measures it. Throws SqliteError.
    TaskResult run(BenchTask task);

    // The statement that reads every row of a detail table in SSN order, each employee's rows in the order
    // the engine gives them.
    static QString detailSql(const DetailTable &detail);

private:
    TaskResult openEmployees();
    TaskResult walkDetails();
    TaskResult filterDepartment();
    TaskResult resort();
    TaskResult editEmployee();
    TaskResult lastEmployees();

    SqliteConnection m_db;
};

} // namespace kodal::bench
