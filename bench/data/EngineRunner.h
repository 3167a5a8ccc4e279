#pragma once

#include "BenchTask.h"

#include "platform/data/Database.h"

#include <memory>

namespace kodal::data {
class Dataset;
class Query;
} // namespace kodal::data

namespace kodal::bench {

// Each task as the employee windows do it with the data engine, on the database of the alias "Kodal".
class EngineRunner
{
public:
    // Connects a database component to the alias (not measured: the program connects once at start).
    EngineRunner();

    // Runs the task once and measures it. Throws DatabaseError.
    TaskResult run(BenchTask task);

private:
    // qEmployee as the employee list sets it up: live, with cached updates; not yet open.
    std::unique_ptr<data::Query> employeeQuery();
    // Reads every field value of the current row, as a form showing the row does; returns the values
    // that are not empty.
    static int readRow(const data::Dataset &dataset);
    void changeFirstName(data::Query &query, const QString &name);

    TaskResult openEmployees();
    TaskResult walkDetails();
    TaskResult filterDepartment();
    TaskResult resort();
    TaskResult editEmployee();
    TaskResult lastEmployees();

    data::Database m_db;
};

} // namespace kodal::bench
