#include "SqliteRunner.h"

#include "SqliteStatement.h"

#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <memory>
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

// Writes the employee's first name, in a transaction: the one column that changes, as the cheapest save of
// the edit does.
void updateFirstName(SqliteConnection &db, const QString &ssn, const QString &firstName)
{
    db.exec("BEGIN");
    SqliteStatement update(db, QStringLiteral("UPDATE Employee SET %1 = ? WHERE %2 = ?").arg(kEditedField, kLinkField));
    update.bindText(1, firstName);
    update.bindText(2, ssn);
    update.step();
    if (sqlite3_changes(db.handle()) != 1)
        db.fail(QStringLiteral("update Employee changed no row"));
    db.exec("COMMIT");
}

QString columnText(const SqliteStatement &stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt.handle(), column)));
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
    // Every employee's rows together, in SSN order, each employee's in the order the engine gives them.
    QStringList order{SqlCommand::quoted(kLinkField)};
    for (const data::IndexField &f : detailOrder(def, detail)) {
        if (f.name.compare(kLinkField, Qt::CaseInsensitive) != 0)
            order.append(SqlCommand::quoted(f.name) + (f.descending ? QStringLiteral(" DESC") : QString()));
    }
    if (def.hasRowIdKey()) {
        columns.append(QStringLiteral("rowid"));
        order.append(QStringLiteral("rowid"));
    }
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(columns.join(u", "), SqlCommand::quoted(def.name), order.join(u", "));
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
    // The same rows as the engine's walk, every employee with its detail rows, at the least cost: the
    // employees in SSN order beside each detail table read once in SSN order, not a statement per employee
    // and table.
    QElapsedTimer timer;
    timer.start();
    SqliteStatement employees(m_db, QStringLiteral("SELECT * FROM Employee ORDER BY %1").arg(kLinkField));
    const int link = employees.columnIndex(kLinkField);
    std::vector<std::unique_ptr<SqliteStatement>> details;
    std::vector<bool> pending;
    std::vector<int> detailLinks;
    for (const DetailTable &detail : detailTables()) {
        details.push_back(std::make_unique<SqliteStatement>(m_db, detailSql(detail)));
        detailLinks.push_back(details.back()->columnIndex(kLinkField));
        pending.push_back(details.back()->step());
    }
    qint64 rows = 0;
    while (employees.step()) {
        employees.readRow();
        ++rows;
        const QByteArray ssn(reinterpret_cast<const char *>(sqlite3_column_text(employees.handle(), link)));
        for (size_t i = 0; i < details.size(); ++i) {
            SqliteStatement &detail = *details[i];
            for (; pending[i]; pending[i] = detail.step()) {
                const int order = qstrcmp(
                    reinterpret_cast<const char *>(sqlite3_column_text(detail.handle(), detailLinks[i])), ssn);
                if (order > 0)
                    break;
                if (order == 0) {
                    detail.readRow();
                    ++rows;
                }
            }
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

    // Matched without case, as the list matches: counted through the department's index built without case,
    // and the first row read through the index of the list's order (the unary plus keeps SQLite from
    // sorting every match for it).
    QElapsedTimer timer;
    timer.start();
    QStringList countLines = lines.mid(0, kOrderLine);
    countLines[0] = QStringLiteral("SELECT COUNT(*)");
    countLines[kWhereLine] += QStringLiteral(" AND Department = ? COLLATE NOCASE");
    SqliteStatement count(m_db, employeeText(countLines));
    count.bindText(1, kFilterDepartment);
    count.step();
    const qint64 rows = count.columnInteger(0);
    lines[kWhereLine] += QStringLiteral(" AND +Department = ? COLLATE NOCASE");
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
    const QString ssn = columnText(employees, employees.columnIndex(kLinkField));
    const QString original = columnText(employees, employees.columnIndex(kEditedField));
    employees.reset();

    QElapsedTimer timer;
    timer.start();
    updateFirstName(m_db, ssn, changedFirstName(original));
    const double ms = elapsedMs(timer);
    // Leave the database as it was for the next run.
    updateFirstName(m_db, ssn, original);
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
