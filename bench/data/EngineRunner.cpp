/*
 * Does each benchmark task the way the employee windows drive the data engine on m_db, which the
 * constructor opens once. run picks one method per task, and each method times its work with
 * QElapsedTimer and returns milliseconds with a row count. Every method builds its own qEmployee
 * through employeeQuery, so no state carries from one task to the next. Work the window has
 * already done before the user acts, such as opening the list and reading its first row, runs
 * before the timer starts. readRow stands for a form showing a row: it reads every field value.
 */
#include "EngineRunner.h"

#include "BenchSchema.h"

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/StatementBuilder.h"
#include "platform/data/Table.h"
#include "platform/data/UpdateSql.h"

#include <QElapsedTimer>

#include <vector>

namespace kodal::bench {

namespace {

using data::Query;
using data::Table;

// The detail tables of the employee windows, following the employee on its SSN.
std::vector<std::unique_ptr<Table>> openDetails(data::Database &db, data::DataSource &employee)
{
    // Each detail gets the object name 't' plus its table name. An index name wins over index
    // field names, and when both are empty the table keeps its primary order.
    std::vector<std::unique_ptr<Table>> tables;
    for (const DetailTable &detail : detailTables()) {
        auto table = std::make_unique<Table>();
        table->setObjectName(QLatin1Char('t') + detail.table);
        table->setDatabase(&db);
        table->setTableName(detail.table);
        if (!detail.indexName.isEmpty())
            table->setIndexName(detail.indexName);
        else if (!detail.indexFieldNames.isEmpty())
            table->setIndexFieldNames(detail.indexFieldNames);
        // The master source and fields are set before open(), so each table opens already linked
        // to the employee's SSN.
        table->setMasterSource(&employee);
        table->setMasterFields(kLinkField);
        table->open();
        tables.push_back(std::move(table));
    }
    return tables;
}

} // namespace

EngineRunner::EngineRunner()
{
    m_db.setDatabaseName(QStringLiteral("dbKodal"));
    m_db.setAliasName(QStringLiteral("Kodal"));
    m_db.open();
}

TaskResult EngineRunner::run(BenchTask task)
{
    switch (task) {
    case BenchTask::OpenEmployees:
        return openEmployees();
    case BenchTask::WalkDetails:
        return walkDetails();
    case BenchTask::FilterDepartment:
        return filterDepartment();
    case BenchTask::Resort:
        return resort();
    case BenchTask::EditEmployee:
        return editEmployee();
    case BenchTask::LastEmployees:
        return lastEmployees();
    }
    // Reached only for a value outside the enumerators; it gives a default TaskResult.
    return {};
}

std::unique_ptr<Query> EngineRunner::employeeQuery()
{
    auto query = std::make_unique<Query>();
    query->setObjectName(QStringLiteral("qEmployee"));
    query->setDatabase(&m_db);
    query->setSql(employeeSql());
    query->setRequestLive(true);
    query->setCachedUpdates(true);
    return query;
}

int EngineRunner::readRow(const data::Dataset &dataset)
{
    // Callers discard the count. It only gives the loop over every field value a result.
    int values = 0;
    for (const auto &field : dataset.fields())
        values += field->value().isNull() ? 0 : 1;
    return values;
}

void EngineRunner::changeFirstName(Query &query, const QString &name)
{
    // applyUpdates follows post, so the timed edit includes writing the cached change to the
    // database and not only changing the row.
    query.edit();
    query.fieldByName(kEditedField)->setValue(name);
    query.post();
    m_db.applyUpdates({&query});
}

TaskResult EngineRunner::openEmployees()
{
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<Query> employees = employeeQuery();
    employees->open();
    readRow(*employees);
    // Here, unlike the other tasks, opening is inside the timed span. The count is 1 when the
    // query has a row and 0 when it is empty.
    return {elapsedMs(timer), employees->isEmpty() ? 0 : 1};
}

TaskResult EngineRunner::walkDetails()
{
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<Query> employees = employeeQuery();
    employees->open();
    // Declared before details, so it is destroyed after the tables that refer to it.
    data::DataSource source(employees.get(), nullptr);
    const std::vector<std::unique_ptr<Table>> details = openDetails(m_db, source);
    // Counts every employee row plus every detail row visited. For example, 2 employees with 3
    // rows each in one detail and none elsewhere give 2 + 6 = 8.
    qint64 rows = 0;
    for (employees->first(); !employees->eof(); employees->next()) {
        readRow(*employees);
        ++rows;
        for (const auto &detail : details) {
            // The comma expression counts each detail row as the loop steps past it.
            for (detail->first(); !detail->eof(); detail->next(), ++rows)
                readRow(*detail);
        }
    }
    return {elapsedMs(timer), rows};
}

TaskResult EngineRunner::filterDepartment()
{
    // Opening and the first read are untimed: the list is already showing before the filter is
    // applied.
    const std::unique_ptr<Query> employees = employeeQuery();
    employees->open();
    readRow(*employees);

    // The list's own filter, which ignores case (the data module's qEmployee does).
    employees->setFilterCaseInsensitive(true);
    QElapsedTimer timer;
    timer.start();
    employees->setFilter(departmentFilter());
    employees->setFiltered(true);
    readRow(*employees);
    // Counted after setFiltered, so it counts the employees matching the department.
    const qint64 rows = employees->recordCount();
    return {elapsedMs(timer), rows};
}

TaskResult EngineRunner::resort()
{
    const std::unique_ptr<Query> employees = employeeQuery();
    employees->open();
    readRow(*employees);

    QElapsedTimer timer;
    timer.start();
    employees->setSqlLine(kOrderLine, kResortLine);
    employees->open();
    readRow(*employees);
    return {elapsedMs(timer), employees->isEmpty() ? 0 : 1};
}

TaskResult EngineRunner::editEmployee()
{
    // The update object of qEmployee, built as the data module builds it.
    data::UpdateSql update;
    // The update object is built from employeeUpdateColumns, which leaves out the incentive
    // column. It must be attached before open.
    data::StatementBuilder(u"Employee").fillUpdateObject(update, employeeUpdateColumns());
    const std::unique_ptr<Query> employees = employeeQuery();
    employees->setUpdateObject(&update);
    employees->open();
    // The 500th record is reached before the timer starts, and its first name is kept so the
    // change can be undone afterwards.
    employees->setRecNo(kEditedRecNo);
    const QString original = employees->fieldByName(kEditedField)->value().toString();

    QElapsedTimer timer;
    timer.start();
    // changedFirstName gives a value different from the current one, so the update really changes
    // the row.
    changeFirstName(*employees, changedFirstName(original));
    const double ms = elapsedMs(timer);
    // Leave the database as it was for the next run.
    changeFirstName(*employees, original);
    return {ms, 1};
}

TaskResult EngineRunner::lastEmployees()
{
    const std::unique_ptr<Query> employees = employeeQuery();
    // As a grid showing the list asks, so that the screen it shows at the end is read at once.
    employees->setFirstPageRows(kScreenRows);
    employees->open();
    // The value is discarded: this call is the untimed count the window makes when it shows.
    employees->recordCount(); // the list is counted when its window shows

    // Last, then every value of the screen of rows it brings into view, as the grid reads them.
    QElapsedTimer timer;
    timer.start();
    employees->last();
    // end is the record number after Last. The loop reads rows end−25 through end−1, so end =
    // 100000 reads 99975 to 99999. When there are fewer rows, std::max clamps the start at 0, so
    // end = 10 reads 10 rows.
    const int end = employees->recNo();
    qint64 rows = 0;
    for (int row = std::max(0, end - kScreenRows); row < end; ++row, ++rows) {
        employees->ensureRowAt(row);
        for (int f = 0; f < employees->fieldCount(); ++f)
            static_cast<void>(employees->valueAt(row, f));
    }
    return {elapsedMs(timer), rows};
}

} // namespace kodal::bench
