#pragma once

#include "platform/data/Database.h"

#include <QString>
#include <QStringList>

namespace kodal::test {

// Writes a few known rows straight into a test database.
struct Fixture
{
    // Employees: SSN, LastName, FirstName, Department ("" for none); LastFirstName is derived.
    static void addEmployee(data::Database &db, const QString &ssn, const QString &last, const QString &first,
                            const QString &department = {}, const QString &employeeId = {});
    // An organisation history row of an employee.
    static void addOrganization(data::Database &db, const QString &ssn, const QString &date, const QString &time,
                                const QString &department);
    // Five employees across three departments, two with organisation history.
    static void addStaff(data::Database &db);
};

} // namespace kodal::test
