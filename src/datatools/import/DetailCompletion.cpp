#include "datatools/import/DetailCompletion.h"

#include "platform/data/Database.h"
#include "platform/data/PreparedStatement.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"

#include <QSet>

namespace kodal::datatools {

using data::DatabaseError;
using data::SqlCommand;

namespace {

// How many employees the closing note names; the rest are counted.
constexpr int kNamedInNote = 5;

QString tableName(DetailTable table)
{
    return table == DetailTable::Organization ? QStringLiteral("Organization") : QStringLiteral("Wages");
}

QString missingRow(DetailTable table)
{
    return QStringLiteral("e.rowid BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM %1 d WHERE d.SSN = e.SSN)")
        .arg(tableName(table));
}

// The new rows' columns and the employee fields they come from; the values bound are today, the time of day
// and the range of row ids (one row id twice for a single employee).
QString insertSql(DetailTable table)
{
    if (table == DetailTable::Organization) {
        return QStringLiteral(
                   "INSERT INTO Organization (SSN, ChangeDate, ChangeTime, Department, Supervisor, JobTitle, "
                   "EEOClass) "
                   "SELECT e.SSN, COALESCE(e.HireDate, ?), ?, e.Department, e.Supervisor, e.JobTitle, "
                   "e.EEOClass FROM Employee e WHERE ") +
               missingRow(table);
    }
    return QStringLiteral(
               "INSERT INTO Wages (SSN, WageChangeDate, WageChangeTime, PayRate, PayType, PayPeriod, "
               "PayIncentive, AdjReason, Supervisor) "
               "SELECT e.SSN, COALESCE(e.HireDate, ?), ?, e.PayRate, e.PayType, e.PayPeriod, e.PayIncentive, "
               "'Hired', e.Supervisor FROM Employee e WHERE ") +
           missingRow(table);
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

// After the whole range was refused: one statement per employee, so that a refusal stays that employee's.
// A refused statement is undone by the database alone; the transaction around it goes on.
void completeOneByOne(data::Database &database, DetailTable table, const QVariantList &when,
                      const EmployeeRows &rows, const std::function<void(int, int)> &step,
                      CompletionResult &result)
{
    struct Candidate
    {
        qint64 rowId;
        SkippedEmployee employee;
    };
    QList<Candidate> candidates;
    {
        data::RowReader reader(
            database,
            QStringLiteral("SELECT e.rowid, e.SSN, e.LastName, e.FirstName FROM Employee e "
                           "WHERE ") +
                missingRow(table),
            {rows.first, rows.last});
        while (reader.next()) {
            candidates.append({reader.value(0).toLongLong(),
                               {reader.value(1).toString(),
                                employeeName(reader.value(2).toString(), reader.value(3).toString()),
                                table,
                                {}}});
        }
    }
    data::PreparedStatement insert(database, insertSql(table));
    insert.bind(0, when.at(0));
    insert.bind(1, when.at(1));
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        Candidate &c = candidates[i];
        insert.bind(2, c.rowId);
        insert.bind(3, c.rowId);
        try {
            insert.exec();
            result.added += insert.rowsAffected();
        } catch (const DatabaseError &e) {
            if (!isRefusal(e))
                throw;
            c.employee.reason = e.message();
            result.skipped.append(c.employee);
        }
        if (step)
            step(int(i + 1), int(candidates.size()));
    }
}

} // namespace

CompletionResult completeDetailRows(data::Database &database, DetailTable table, const QDateTime &now,
                                    const EmployeeRows &rows,
                                    const std::function<void(int done, int total)> &step)
{
    CompletionResult result;
    data::Transaction transaction(database);
    const int employees =
        SqlCommand::scalar(database,
                           QStringLiteral("SELECT COUNT(*) FROM Employee WHERE rowid BETWEEN ? AND ?"),
                           {rows.first, rows.last})
            .toInt();
    if (employees == 0)
        return result;
    const QVariantList when{now.date().toString(Qt::ISODate),
                            now.time().toString(QStringLiteral("HH:mm:ss"))};
    // The whole range in one statement, the quick way; when the database refuses a row of it, nothing of
    // the statement stays and the employees are done one at a time.
    try {
        result.added =
            SqlCommand::exec(database, insertSql(table), when + QVariantList{rows.first, rows.last});
        if (step)
            step(employees, employees);
    } catch (const DatabaseError &e) {
        if (!isRefusal(e))
            throw;
        completeOneByOne(database, table, when, rows, step, result);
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
