#include "SqliteRunner.h"

#include "SqliteStatement.h"

#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

namespace kodal::bench {

namespace {

using data::SqlCommand;

// The line of qEmployee's text that holds its condition.
constexpr int kWhereLine = 2;

QString employeeText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// The order fields of a detail table as the engine's Table resolves them.
QList<data::IndexField> detailOrder(const data::TableDef &def, const DetailTable &detail)
{
    if (!detail.indexName.isEmpty())
        return def.index(detail.indexName)->fields;
    QList<data::IndexField> fields;
    const QString names = detail.indexFieldNames;
    for (const QString &name : names.isEmpty() ? def.primaryKey : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.append(data::IndexField{name.trimmed(), false});
    return fields;
}

// A copy of a row's values that outlives the statement it came from.
using ValueCopy = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;

std::vector<ValueCopy> copyRow(const SqliteStatement &stmt)
{
    std::vector<ValueCopy> row;
    for (int i = 0; i < stmt.columnCount(); ++i)
        row.emplace_back(sqlite3_value_dup(sqlite3_column_value(stmt.handle(), i)), &sqlite3_value_free);
    return row;
}

// Writes the employee row back, with a changed first name when one is given: one UPDATE of every written
// column, in a transaction, as the engine's update object does.
void updateEmployee(SqliteConnection &db, const SqliteStatement &read, const std::vector<ValueCopy> &row,
                    const std::optional<QString> &firstName)
{
    const QStringList columns = employeeUpdateColumns();
    QStringList assignments;
    for (const QString &c : columns)
        assignments.append(QStringLiteral("%1 = ?").arg(c));
    db.exec("BEGIN");
    SqliteStatement update(db, QStringLiteral("update Employee set %1 where SSN = ?").arg(assignments.join(u", ")));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (firstName && columns[i] == kEditedField)
            update.bindText(int(i) + 1, *firstName);
        else
            update.bindValue(int(i) + 1, row[size_t(read.columnIndex(columns[i]))].get());
    }
    update.bindValue(int(columns.size()) + 1, row[size_t(read.columnIndex(kLinkField))].get());
    update.step();
    if (sqlite3_changes(db.handle()) != 1)
        db.fail(QStringLiteral("update Employee changed no row"));
    db.exec("COMMIT");
}

} // namespace

SqliteRunner::SqliteRunner(const QString &databaseFile) : m_db(databaseFile)
{
}

TaskResult SqliteRunner::run(BenchTask task)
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
    return {};
}

QString SqliteRunner::detailSql(const DetailTable &detail)
{
    const data::TableDef &def = *data::SchemaCatalog::instance().table(detail.table);
    QStringList columns;
    for (const data::ColumnDef &c : def.columns)
        columns.append(SqlCommand::quoted(c.name));
    QStringList order;
    for (const data::IndexField &f : detailOrder(def, detail))
        order.append(SqlCommand::quoted(f.name) + (f.descending ? QStringLiteral(" DESC") : QString()));
    if (def.hasRowIdKey()) {
        columns.append(QStringLiteral("rowid"));
        order.append(QStringLiteral("rowid"));
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
        .arg(columns.join(u", "), SqlCommand::quoted(def.name), SqlCommand::quoted(kLinkField), order.join(u", "));
}

TaskResult SqliteRunner::openEmployees()
{
    QElapsedTimer timer;
    timer.start();
    SqliteStatement employees(m_db, employeeText(employeeSql()));
    const bool found = employees.step();
    if (found)
        employees.readRow();
    return {elapsedMs(timer), found ? 1 : 0};
}

TaskResult SqliteRunner::walkDetails()
{
    QElapsedTimer timer;
    timer.start();
    SqliteStatement employees(m_db, employeeText(employeeSql()));
    std::vector<std::unique_ptr<SqliteStatement>> details;
    for (const DetailTable &detail : detailTables())
        details.push_back(std::make_unique<SqliteStatement>(m_db, detailSql(detail)));
    const int link = employees.columnIndex(kLinkField);
    qint64 rows = 0;
    while (employees.step()) {
        employees.readRow();
        ++rows;
        for (const auto &detail : details) {
            detail->reset();
            detail->bindValue(1, sqlite3_column_value(employees.handle(), link));
            for (; detail->step(); ++rows)
                detail->readRow();
        }
    }
    return {elapsedMs(timer), rows};
}

TaskResult SqliteRunner::filterDepartment()
{
    QStringList lines = employeeSql();
    SqliteStatement all(m_db, employeeText(lines));
    if (all.step())
        all.readRow();

    QElapsedTimer timer;
    timer.start();
    lines[kWhereLine] += QStringLiteral(" AND Department = ?");
    QStringList countLines = lines.mid(0, kOrderLine);
    countLines[0] = QStringLiteral("SELECT COUNT(*)");
    SqliteStatement count(m_db, employeeText(countLines));
    count.bindText(1, kFilterDepartment);
    count.step();
    const qint64 rows = count.columnInteger(0);
    SqliteStatement filtered(m_db, employeeText(lines));
    filtered.bindText(1, kFilterDepartment);
    if (filtered.step())
        filtered.readRow();
    return {elapsedMs(timer), rows};
}

TaskResult SqliteRunner::resort()
{
    QStringList lines = employeeSql();
    auto employees = std::make_unique<SqliteStatement>(m_db, employeeText(lines));
    if (employees->step())
        employees->readRow();

    QElapsedTimer timer;
    timer.start();
    lines[kOrderLine] = kResortLine;
    employees = std::make_unique<SqliteStatement>(m_db, employeeText(lines));
    const bool found = employees->step();
    if (found)
        employees->readRow();
    return {elapsedMs(timer), found ? 1 : 0};
}

TaskResult SqliteRunner::editEmployee()
{
    SqliteStatement employees(m_db, employeeText(employeeSql()));
    for (int i = 0; i < kEditedRecNo && employees.step(); ++i)
        employees.readRow();
    const std::vector<ValueCopy> row = copyRow(employees);
    employees.reset();
    sqlite3_value *first = row[size_t(employees.columnIndex(kEditedField))].get();
    const QString original = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(first)));

    QElapsedTimer timer;
    timer.start();
    updateEmployee(m_db, employees, row, changedFirstName(original));
    const double ms = elapsedMs(timer);
    // Leave the database as it was for the next run.
    updateEmployee(m_db, employees, row, std::nullopt);
    return {ms, 1};
}

TaskResult SqliteRunner::lastEmployees()
{
    // The last screen read backward through the index of the order.
    QStringList lines = employeeSql();
    lines[kOrderLine].replace(QStringLiteral(" ASC"), QStringLiteral(" DESC"));
    lines.append(QStringLiteral("LIMIT %1").arg(kScreenRows));

    QElapsedTimer timer;
    timer.start();
    SqliteStatement employees(m_db, employeeText(lines));
    qint64 rows = 0;
    for (; employees.step(); ++rows)
        employees.readRow();
    return {elapsedMs(timer), rows};
}

} // namespace kodal::bench
