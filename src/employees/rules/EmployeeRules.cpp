#include "employees/rules/EmployeeRules.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Database.h"
#include "platform/data/RowReader.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/StatementBuilder.h"
#include "platform/data/Table.h"

#include <QHash>

#include <cmath>

namespace kodal::employees {

namespace {

const char *const kLeaveTypes[] = {"Vacation", "Sick", "Personal", "Other"};

// Leave is kept in hours and hundredths; sums of such figures in binary floating point are a hair off
// (0.1 + 0.2), which would show a balance used up exactly as "-0.00".
double toHundredths(double hours)
{
    return std::round(hours * 100.0) / 100.0;
}

// The hours of each leave type of one employee.
QHash<QString, double> leaveHours(data::Database &db, const QString &ssn)
{
    QHash<QString, double> hours;
    data::RowReader rows(
        db,
        QStringLiteral(
            "SELECT LeaveType, SUM(Amount) AS Hours FROM LeaveDetails WHERE SSN = ? GROUP BY LeaveType"),
        {ssn});
    while (rows.next())
        hours.insert(rows.value(u"LeaveType").toString(), rows.value(u"Hours").toDouble());
    return hours;
}

} // namespace

bool isEmployeeValueTaken(data::Database &db, const QString &column, const QString &value)
{
    // The value is bound, never pasted: a quote in it, or a value spelled like a column name, is just text.
    // The column is one of the catalog's, quoted.
    const data::StatementBuilder employees(u"Employee");
    const QString sql =
        employees.select({column}) + QStringLiteral(" WHERE ") +
        data::StatementBuilder::equals(employees.table().column(column)->name, QStringLiteral(":value"));
    return !data::SqlCommand::scalar(db, sql, {value}).isNull();
}

void recalcLeaveTallies(EmployeeDataModule &module)
{
    data::Table &tallies = *module.tTallies;
    data::Database &db = *module.Database1;
    const QString ssn = module.qEmployee->fieldByName(u"SSN")->asString();
    if (ssn.isEmpty())
        return;
    if (!tallies.isActive())
        tallies.open();
    data::ControlsDisabler hold(&tallies);
    try {
        data::Transaction transaction(db);
        const QHash<QString, double> hours = leaveHours(db, ssn);
        tallies.edit(); // appends the employee's row when there is none
        for (const auto &field : tallies.fields()) {
            if (field->dataType() == data::FieldType::Float && field->isNull())
                field->setValue(0.0);
        }
        for (const char *type : kLeaveTypes) {
            const QString t = QLatin1String(type);
            const double used = toHundredths(hours.value(t));
            tallies.fieldByName(QStringLiteral("Use") + t)->setValue(used);
            const double current = tallies.fieldByName(QStringLiteral("Begin") + t)->asFloat() +
                                   tallies.fieldByName(t + QStringLiteral("CarryOver"))->asFloat() +
                                   tallies.fieldByName(QStringLiteral("Earn") + t)->asFloat() - used;
            tallies.fieldByName(QStringLiteral("Cur") + t)->setValue(toHundredths(current));
        }
        tallies.post();
        transaction.commit();
    } catch (...) {
        data::showStoredRows(&tallies);
        throw;
    }
}

int birthMonthOf(const EmployeeDataModule &module)
{
    return module.qEmployee->fieldByName(u"DOB")->asDate().month();
}

int hireMonthOf(const EmployeeDataModule &module)
{
    return module.qEmployee->fieldByName(u"HireDate")->asDate().month();
}

} // namespace kodal::employees
