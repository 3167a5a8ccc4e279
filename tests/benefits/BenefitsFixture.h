/*
 * Writes employees, plans and elections straight into a test database through SqlCommand, with no
 * window or check in between. addPlan returns the id that addElection takes, and addElection
 * copies the plan's type and name from that Benefits row, so a plan must exist before any election
 * on it.
 */
#pragma once

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kodal::test {

// Employees, plans and elections written straight into a test database for the benefits tests.
struct BenefitsFixture
{
    // Each employee is an Active "Pat", with LastFirstName built as last plus ", Pat" (for
    // example, "Ames" gives "Ames, Pat").
    static void addEmployee(data::Database &db, const QString &ssn, const QString &last, const QString &type,
                            const QString &payType, const QString &hired = QStringLiteral("2020-03-01"))
    {
        data::SqlCommand::exec(
            db,
            QStringLiteral(
                "INSERT INTO Employee (SSN, LastName, FirstName, LastFirstName, EmployeeType, PayType, "
                "HireDate, CurrentStatus) VALUES (?, ?, 'Pat', ?, ?, ?, ?, 'Active')"),
            {ssn, last, last + QStringLiteral(", Pat"), type, payType, hired});
    }

    // Flags in the order FTHourly, FTSalaried, PTHourly, PTSalaried; returns the plan's id.
    static int addPlan(data::Database &db, const QString &name, const QList<int> &flags, int probation = 90)
    {
        // Each plan is a Health plan offering Employee Only and Employee and Spouse, with a spouse
        // cost of 300 and a full-time spouse pay of 120 per month; flags needs at least four
        // entries, because indexes 0 to 3 are read without a check.
        data::SqlCommand::exec(
            db,
            QStringLiteral("INSERT INTO Benefits (PlanType, PlanName, ProbationPeriod, FTHourly, FTSalaried, "
                           "PTHourly, PTSalaried, Employee_Only, Employee_Spouse, ESCost, ESFTPay, "
                           "Plan_CostPeriod) VALUES ('Health', ?, ?, ?, ?, ?, ?, 1, 1, 300, 120, 'Monthly')"),
            {name, probation, flags[0], flags[1], flags[2], flags[3]});
        // The id is read back by plan name, so plans in one test need distinct names.
        return data::SqlCommand::scalar(db, QStringLiteral("SELECT PlanID FROM Benefits WHERE PlanName = ?"),
                                        {name})
            .toInt();
    }

    // INSERT ... SELECT copies PlanType and PlanName from the plan row, so an unknown plan id
    // inserts nothing; an empty waived stores NULL, and cobra is stored as 1 or 0.
    static void addElection(data::Database &db, const QString &ssn, int plan, const QVariant &waived,
                            bool cobra)
    {
        data::SqlCommand::exec(
            db,
            QStringLiteral("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName, Waived, COBRA, "
                           "CoverageType) SELECT ?, PlanID, PlanType, PlanName, ?, ?, 'Employee Only' "
                           "FROM Benefits WHERE PlanID = ?"),
            {ssn, waived, cobra ? 1 : 0, plan});
    }
};

} // namespace kodal::test
