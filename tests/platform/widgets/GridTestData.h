/*
 * Shared fixtures for the grid tests: a list of six employee-list columns, and a bulk insert of
 * generated employees. Both are static, so tests call them without an instance.
 */
#pragma once

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/PreparedStatement.h"
#include "platform/widgets/GridColumn.h"

#include <QColor>
#include <QList>
#include <QSqlError>

namespace kodal::test {

// Columns and rows shared by the grid tests.
struct GridTestData
{
    // A few columns of the employee list, as the main window designs them.
    static QList<widgets::GridColumn> employeeColumns()
    {
        using widgets::GridColumn;
        // Each column gives its field name, heading, width in pixels, alignment, a flag that is
        // true for all, and a colour that only the first column sets.
        return {
            GridColumn{QStringLiteral("LastFirstName"), QStringLiteral("Employee Name"), 160, Qt::AlignLeft,
                       true, QColor(0xF3, 0xF3, 0xF3)},
            GridColumn{QStringLiteral("SSN"), QStringLiteral("SSN"), 70, Qt::AlignRight, true, {}},
            GridColumn{QStringLiteral("EmployeeID"), QStringLiteral("Emp ID"), 66, Qt::AlignRight, true, {}},
            GridColumn{
                QStringLiteral("HireDate"), QStringLiteral("Hire Date"), 70, Qt::AlignHCenter, true, {}},
            GridColumn{
                QStringLiteral("Department"), QStringLiteral("Dept/Division"), 120, Qt::AlignLeft, true, {}},
            GridColumn{QStringLiteral("Location"), QStringLiteral("Location"), 198, Qt::AlignLeft, true, {}},
        };
    }

    // `count` generated employees "Emp 00001, Ann" ... in one transaction with one prepared statement.
    static void addEmployees(data::Database &db, int count)
    {
        // All rows go in one transaction, committed once after the loop.
        data::Transaction transaction(db);
        data::PreparedStatement insert(
            db,
            QStringLiteral(
                "INSERT INTO Employee (SSN, LastName, FirstName, LastFirstName) VALUES (?, ?, 'Ann', ?)"));
        for (int i = 1; i <= count; ++i) {
            // Padding to five digits makes name order match number order: i = 42 gives "Emp
            // 00042".
            const QString last = QStringLiteral("Emp %1").arg(i, 5, 10, QLatin1Char('0'));
            // The SSN is 9 followed by i padded to eight digits, so i = 42 gives "900000042",
            // distinct for each i.
            insert.bind(0, QStringLiteral("9%1").arg(i, 8, 10, QLatin1Char('0')));
            insert.bind(1, last);
            insert.bind(2, last + QStringLiteral(", Ann"));
            insert.exec();
        }
        transaction.commit();
    }
};

} // namespace kodal::test
