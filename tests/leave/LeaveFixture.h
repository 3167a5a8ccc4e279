#pragma once

// Rows of the leave tests written straight into a test database: employees with their employee and pay
// types, balance rows and leave rows, and the company leave rules.
#include "Fixture.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

#include <QStringList>
#include <QVariantHash>

namespace kodal::test {

struct LeaveFixture
{
    static inline const QStringList types{QStringLiteral("Vacation"), QStringLiteral("Sick"),
                                          QStringLiteral("Personal"), QStringLiteral("Other")};

    static void setJob(data::Database &db, const QString &ssn, const QString &employeeType,
                       const QString &payType)
    {
        data::SqlCommand::exec(
            db, QStringLiteral("UPDATE Employee SET EmployeeType = ?, PayType = ? WHERE SSN = ?"),
            {employeeType, payType, ssn});
    }

    // A balance row with the given columns (the others empty).
    static void addTallies(data::Database &db, const QString &ssn, const QVariantHash &figures)
    {
        QStringList columns{QStringLiteral("SSN")};
        QVariantList values{ssn};
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            columns.append(it.key());
            values.append(it.value());
        }
        data::SqlCommand::exec(
            db,
            QStringLiteral("INSERT INTO Tallies (%1) VALUES (%2)")
                .arg(columns.join(QLatin1Char(',')),
                     QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            values);
    }

    // Every figure of every type set to the same six values of a type, in the order Begin, CarryOver, Earn,
    // Use, Cur, Max.
    static QVariantHash sameFigures(const QVariantList &six)
    {
        QVariantHash figures;
        for (const QString &type : types) {
            const QStringList names = columnsOf(type);
            for (int i = 0; i < 6; ++i)
                figures.insert(names[i], six.value(i));
        }
        return figures;
    }

    static QStringList columnsOf(const QString &type)
    {
        return {QStringLiteral("Begin") + type, type + QStringLiteral("CarryOver"),
                QStringLiteral("Earn") + type,  QStringLiteral("Use") + type,
                QStringLiteral("Cur") + type,   QStringLiteral("Max") + type};
    }

    // The six figures of a type of an employee's balance row (empty: no row).
    static QVariantList figuresOf(data::Database &db, const QString &ssn, const QString &type)
    {
        const QList<QVariantHash> rows =
            data::SqlCommand::rows(db, QStringLiteral("SELECT * FROM Tallies WHERE SSN = ?"), {ssn});
        if (rows.isEmpty())
            return {};
        QVariantList six;
        for (const QString &column : columnsOf(type))
            six.append(rows.first().value(column));
        return six;
    }

    static QStringList talliesSsns(data::Database &db)
    {
        QStringList ssns;
        for (const QVariantHash &row :
             data::SqlCommand::rows(db, QStringLiteral("SELECT SSN FROM Tallies ORDER BY SSN")))
            ssns.append(row.value(QStringLiteral("SSN")).toString());
        return ssns;
    }

    static void addLeave(data::Database &db, const QString &ssn, const QVariant &type, double hours)
    {
        data::SqlCommand::exec(
            db, QStringLiteral("INSERT INTO LeaveDetails (SSN, LeaveType, Amount) VALUES (?, ?, ?)"),
            {ssn, type, hours});
    }

    // The leave rows left, as "SSN type hours", in a fixed order.
    static QStringList leaveRows(data::Database &db)
    {
        QStringList rows;
        for (const QVariantHash &row : data::SqlCommand::rows(
                 db, QStringLiteral(
                         "SELECT SSN, LeaveType, Amount FROM LeaveDetails ORDER BY SSN, LeaveType, Amount")))
            rows.append(QStringLiteral("%1 %2 %3")
                            .arg(row.value(QStringLiteral("SSN")).toString(),
                                 row.value(QStringLiteral("LeaveType")).toString())
                            .arg(row.value(QStringLiteral("Amount")).toDouble()));
        return rows;
    }

    // The leave rules' columns as given (the others as they are).
    static void setRules(data::Database &db, const QVariantHash &rules)
    {
        for (auto it = rules.cbegin(); it != rules.cend(); ++it)
            data::SqlCommand::exec(db, QStringLiteral("UPDATE LeaveRules SET %1 = ?").arg(it.key()),
                                   {it.value()});
    }
};

} // namespace kodal::test
