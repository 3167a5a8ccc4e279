#include "datatools/import/DetailCompletion.h"

#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"

#include <QSet>

#include <algorithm>

namespace kodal::datatools {

using data::DatabaseError;
using data::SqlCommand;

namespace {

// How many employees the closing note names; the rest are counted.
constexpr int kNamedInNote = 5;
// Employees walked per statement: the bar moves between blocks, and a refusal is looked for in one block.
constexpr int kBlock = 20000;

QString tableName(DetailTable table)
{
    return table == DetailTable::Organization ? QStringLiteral("Organization") : QStringLiteral("Wages");
}

// A block of employees by SSN: from `from` up to, not including, `to`; without `from` from the first one,
// without `to` to the last one.
struct Block
{
    QVariant from;
    QVariant to;
    bool isInner() const { return !from.isNull() && !to.isNull(); }
    QVariantList bounds() const
    {
        QVariantList values;
        for (const QVariant &v : {from, to}) {
            if (!v.isNull())
                values.append(v);
        }
        return values;
    }
};

// The employees of `block` that have no row, each bound of the block bound. They are walked on the key's
// index and each is looked up in the detail table's SSN index; the database reads an employee's wide row
// only for those without a row.
QString missingRow(DetailTable table, const Block &block)
{
    QString range;
    if (!block.from.isNull())
        range += QStringLiteral("e.SSN >= ? AND ");
    if (!block.to.isNull())
        range += QStringLiteral("e.SSN < ? AND ");
    return range +
           QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 d WHERE d.SSN = e.SSN)").arg(tableName(table));
}

// The new rows' columns and the employee fields they come from, for the employees `where` picks; the values
// bound first are today and the time of day.
QString insertSql(DetailTable table, const QString &where)
{
    if (table == DetailTable::Organization) {
        return QStringLiteral(
                   "INSERT INTO Organization (SSN, ChangeDate, ChangeTime, Department, Supervisor, JobTitle, "
                   "EEOClass) "
                   "SELECT e.SSN, COALESCE(e.HireDate, ?), ?, e.Department, e.Supervisor, e.JobTitle, "
                   "e.EEOClass FROM Employee e WHERE ") +
               where;
    }
    return QStringLiteral(
               "INSERT INTO Wages (SSN, WageChangeDate, WageChangeTime, PayRate, PayType, PayPeriod, "
               "PayIncentive, AdjReason, Supervisor) "
               "SELECT e.SSN, COALESCE(e.HireDate, ?), ?, e.PayRate, e.PayType, e.PayPeriod, e.PayIncentive, "
               "'Hired', e.Supervisor FROM Employee e WHERE ") +
           where;
}

// A row the database will not take, as opposed to a database that cannot be written at all.
bool isRefusal(const DatabaseError &e)
{
    return e.kind() == DatabaseError::Kind::Validation || e.kind() == DatabaseError::Kind::KeyViolation;
}

QString employeeName(const QString &last, const QString &first)
{
    if (last.isEmpty() || first.isEmpty())
        return last + first;
    return last + QStringLiteral(", ") + first;
}

// After a block was refused: one statement per employee, so that a refusal stays that employee's. A refused
// statement is undone by the database alone; the transaction around it goes on.
void completeOneByOne(data::Database &database, DetailTable table, const QVariantList &when,
                      const Block &block, CompletionResult &result)
{
    QList<SkippedEmployee> candidates;
    {
        data::RowReader reader(
            database,
            QStringLiteral("SELECT e.SSN, e.LastName, e.FirstName FROM Employee e WHERE ") +
                missingRow(table, block),
            block.bounds());
        while (reader.next()) {
            candidates.append({reader.value(0).toString(),
                               employeeName(reader.value(1).toString(), reader.value(2).toString()),
                               table,
                               {}});
        }
    }
    data::PreparedStatement insert(database, insertSql(table, QStringLiteral("e.SSN = ?")));
    insert.bind(0, when.at(0));
    insert.bind(1, when.at(1));
    for (SkippedEmployee &c : candidates) {
        insert.bind(2, c.ssn);
        try {
            insert.exec();
            result.added += insert.rowsAffected();
        } catch (const DatabaseError &e) {
            if (!isRefusal(e))
                throw;
            c.reason = e.message();
            result.skipped.append(c);
        }
    }
}

// The block that starts at `from` (null: at the first employee): the next kBlock employees in the order of
// the key.
Block blockFrom(data::Database &database, const QVariant &from)
{
    const QString sql =
        from.isNull()
            ? QStringLiteral("SELECT SSN FROM Employee ORDER BY SSN LIMIT 1 OFFSET ?")
            : QStringLiteral("SELECT SSN FROM Employee WHERE SSN >= ? ORDER BY SSN LIMIT 1 OFFSET ?");
    QVariantList values;
    if (!from.isNull())
        values.append(from);
    values.append(kBlock);
    return {from, SqlCommand::scalar(database, sql, values)};
}

} // namespace

CompletionResult completeDetailRows(data::Database &database, DetailTable table, const QDateTime &now,
                                    const std::function<void(int done, int total)> &step)
{
    CompletionResult result;
    data::Transaction transaction(database);
    const int employees =
        SqlCommand::scalar(database, QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt();
    if (employees == 0)
        return result;
    const QVariantList when{now.date().toString(Qt::ISODate),
                            now.time().toString(QStringLiteral("HH:mm:ss"))};
    // The inner blocks share one statement (it takes both bounds); the first and the last are one each.
    const Block inner{QStringLiteral("from"), QStringLiteral("to")};
    data::PreparedStatement innerInsert(database, insertSql(table, missingRow(table, inner)));
    Block block = blockFrom(database, {});
    for (int done = 0; done < employees;) {
        // A whole block in one statement, the quick way; when the database refuses a row of it, nothing of
        // the statement stays and the block's employees are done one at a time.
        const QVariantList values = when + block.bounds();
        try {
            if (block.isInner()) {
                for (int i = 0; i < values.size(); ++i)
                    innerInsert.bind(i, values.at(i));
                innerInsert.exec();
                result.added += innerInsert.rowsAffected();
            } else {
                result.added +=
                    SqlCommand::exec(database, insertSql(table, missingRow(table, block)), values);
            }
        } catch (const DatabaseError &e) {
            if (!isRefusal(e))
                throw;
            completeOneByOne(database, table, when, block, result);
        }
        done = block.to.isNull() ? employees : std::min(done + kBlock, employees);
        if (step)
            step(done, employees);
        if (!block.to.isNull())
            block = blockFrom(database, block.to);
    }
    transaction.commit();
    return result;
}

QString skippedEmployeesNote(const QList<SkippedEmployee> &skipped)
{
    if (skipped.isEmpty())
        return {};
    QSet<QString> employees;
    for (const SkippedEmployee &s : skipped)
        employees.insert(s.ssn);
    QStringList lines{
        employees.size() == 1
            ? QStringLiteral("1 employee was left without detail rows: the database refused them.")
            : QStringLiteral("%1 employees were left without detail rows: the database refused them.")
                  .arg(employees.size())};
    QSet<QString> named;
    for (const SkippedEmployee &s : skipped) {
        if (!named.contains(s.ssn) && named.size() == kNamedInNote)
            continue;
        named.insert(s.ssn);
        const QString who = s.name.isEmpty() ? s.ssn : QStringLiteral("%1 (%2)").arg(s.ssn, s.name);
        lines.append(QStringLiteral("%1, no %2 row: %3").arg(who, tableName(s.table), s.reason));
    }
    if (employees.size() > named.size())
        lines.append(QStringLiteral("... and %1 more.").arg(employees.size() - named.size()));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace kodal::datatools
