#pragma once

#include "platform/data/Database.h"
#include "platform/data/Query.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kodal::test {

// Writes a few known rows straight into a test database, and builds the query the tests read them through.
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
    // The program's employee query ("qEmployee"): every employee in name order, live, not opened yet.
    static std::unique_ptr<data::Query> employeeQuery(data::Database &db);
};

} // namespace kodal::test
