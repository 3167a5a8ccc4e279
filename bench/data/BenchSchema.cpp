/*
 * Holds the fixed descriptions that the data benchmark shares between its engine and SQLite sides:
 * the detail tables, the employee query and filter, and the edit's values and columns.
 */
#include "BenchSchema.h"

#include "platform/data/SchemaCatalog.h"

namespace kodal::bench {

const QList<DetailTable> &detailTables()
{
    // Thirteen entries, built once on the first call; the second field is empty for
    // PropertyDetails, Tallies, Licenses and BenefitDetails, and the third is set, to SSN, only
    // for Licenses and BenefitDetails.
    static const QList<DetailTable> tables{
        {QStringLiteral("LeaveDetails"), QStringLiteral("ByLeaveDate"), {}},
        {QStringLiteral("Reviews"), QStringLiteral("ByReviewDate"), {}},
        {QStringLiteral("Reporting"), QStringLiteral("ByReportDate"), {}},
        {QStringLiteral("Organization"), QStringLiteral("ByChangeDate"), {}},
        {QStringLiteral("Wages"), QStringLiteral("ByWageChangeDate"), {}},
        {QStringLiteral("PropertyDetails"), {}, {}},
        {QStringLiteral("Tallies"), {}, {}},
        {QStringLiteral("Education"), QStringLiteral("ByGraduationDate"), {}},
        {QStringLiteral("Licenses"), {}, QStringLiteral("SSN")},
        {QStringLiteral("Contacts"), QStringLiteral("ByContactName"), {}},
        {QStringLiteral("TrainingDetails"), QStringLiteral("ByCompletionDate"), {}},
        {QStringLiteral("BenefitDetails"), {}, QStringLiteral("SSN")},
        {QStringLiteral("Incentives"), QStringLiteral("ByReceiveDate"), {}},
    };
    return tables;
}

QStringList employeeSql()
{
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM Employee"), QStringLiteral("WHERE 1=1"),
            QStringLiteral("ORDER BY LastFirstName ASC")};
}

QString departmentFilter()
{
    return QStringLiteral("Department = '%1'").arg(kFilterDepartment);
}

QString changedFirstName(const QString &current)
{
    const QString name = QStringLiteral("Benchmark");
    // Alternates between two values so that each edit really changes the name: Benchmark becomes
    // Benchmarked, and anything else becomes Benchmark.
    return current == name ? QStringLiteral("Benchmarked") : name;
}

QStringList employeeUpdateColumns()
{
    QStringList names;
    // Keeps the catalog's column order and leaves out only PayIncentive.
    for (const data::ColumnDef &c : data::SchemaCatalog::instance().table(u"Employee")->columns) {
        if (c.name != QLatin1String("PayIncentive"))
            names.append(c.name);
    }
    return names;
}

} // namespace kodal::bench
