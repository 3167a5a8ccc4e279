#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kodal::bench {

// What the employee windows open, shared by both sides of the benchmark so that they do the same work.

// A detail table of the employee windows: its order is a named index, index field names, or (both empty)
// the primary order.
struct DetailTable
{
    QString table;
    QString indexName;
    QString indexFieldNames;
};

// The thirteen detail tables, in the order the windows link them to the employee.
const QList<DetailTable> &detailTables();

// The detail tables follow the employee on this field.
inline const QString kLinkField = QStringLiteral("SSN");

// The lines of qEmployee, and the line the re-sort replaces.
QStringList employeeSql();
inline constexpr int kOrderLine = 3;
inline const QString kResortLine = QStringLiteral("ORDER BY EmployeeID ASC");

// The employee filter of task (c).
inline const QString kFilterDepartment = QStringLiteral("Sales");
QString departmentFilter();

// The employee edited by task (e), its changed field, and the value it is changed to (different from the
// current one, so the row really changes).
inline constexpr int kEditedRecNo = 500;
inline const QString kEditedField = QStringLiteral("FirstName");
QString changedFirstName(const QString &current);

// The columns qEmployee's update object writes: every Employee column but the incentive, which the
// employee window leaves to the incentives page.
QStringList employeeUpdateColumns();

} // namespace kodal::bench
