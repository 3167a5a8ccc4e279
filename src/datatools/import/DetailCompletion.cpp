#include "datatools/import/DetailCompletion.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

namespace kodal::datatools {

using data::SqlCommand;

namespace {

// The new rows' columns and the employee fields they come from; the two values bound are today and the time
// of day.
QString insertSql(DetailTable table)
{
    if (table == DetailTable::Organization) {
        return QStringLiteral(
            "INSERT INTO Organization (SSN, ChangeDate, ChangeTime, Department, Supervisor, JobTitle, "
            "EEOClass) "
            "SELECT e.SSN, COALESCE(e.HireDate, ?), ?, e.Department, e.Supervisor, e.JobTitle, e.EEOClass "
            "FROM Employee e WHERE NOT EXISTS (SELECT 1 FROM Organization d WHERE d.SSN = e.SSN)");
    }
    return QStringLiteral(
        "INSERT INTO Wages (SSN, WageChangeDate, WageChangeTime, PayRate, PayType, PayPeriod, PayIncentive, "
        "AdjReason, Supervisor) "
        "SELECT e.SSN, COALESCE(e.HireDate, ?), ?, e.PayRate, e.PayType, e.PayPeriod, e.PayIncentive, "
        "'Hired', e.Supervisor "
        "FROM Employee e WHERE NOT EXISTS (SELECT 1 FROM Wages d WHERE d.SSN = e.SSN)");
}

QString missingSql(DetailTable table)
{
    const QString name =
        table == DetailTable::Organization ? QStringLiteral("Organization") : QStringLiteral("Wages");
    return QStringLiteral(
               "SELECT COUNT(*) FROM Employee e WHERE NOT EXISTS (SELECT 1 FROM %1 d WHERE d.SSN = e.SSN)")
        .arg(name);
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
    result.added =
        SqlCommand::exec(database, insertSql(table),
                         {now.date().toString(Qt::ISODate), now.time().toString(QStringLiteral("HH:mm:ss"))});
    result.incomplete = SqlCommand::scalar(database, missingSql(table)).toInt();
    transaction.commit();
    if (step)
        step(employees, employees);
    return result;
}

} // namespace kodal::datatools
