/*
 * Fills a test database with a fixed staff and opens a query over it. addEmployee and
 * addOrganization each insert one row through a parameterised statement, and addStaff calls them
 * to build the same five employees and four department changes every time. employeeQuery returns a
 * query on the Employee table that the caller owns.
 */
#include "Fixture.h"

#include "platform/data/SqlCommand.h"

namespace kodal::test {

using data::SqlCommand;

// LastFirstName is stored as "last, first", so Cole and Ann give "Cole, Ann". An empty department
// or employee ID is written as NULL rather than as an empty string, and every employee gets the
// same hire date.
void Fixture::addEmployee(data::Database &db, const QString &ssn, const QString &last, const QString &first,
                          const QString &department, const QString &employeeId)
{
    SqlCommand::exec(db,
                     QStringLiteral("INSERT INTO Employee (SSN, LastName, FirstName, LastFirstName, Department, "
                                    "EmployeeID, HireDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {ssn, last, first, last + QStringLiteral(", ") + first,
                      department.isEmpty() ? QVariant() : QVariant(department),
                      employeeId.isEmpty() ? QVariant() : QVariant(employeeId), QStringLiteral("2001-02-14")});
}

void Fixture::addOrganization(data::Database &db, const QString &ssn, const QString &date, const QString &time,
                              const QString &department)
{
    SqlCommand::exec(db,
                     QStringLiteral("INSERT INTO Organization (SSN, ChangeDate, ChangeTime, Department) "
                                    "VALUES (?, ?, ?, ?)"),
                     {ssn, date, time, department});
}

void Fixture::addStaff(data::Database &db)
{
    // The rows go in out of name order. One department differs from another only by case ("sales"
    // against "Sales"), one is empty, and one last name holds an apostrophe.
    addEmployee(db, QStringLiteral("100-00-0001"), QStringLiteral("Cole"), QStringLiteral("Ann"),
                QStringLiteral("Sales"), QStringLiteral("E1"));
    addEmployee(db, QStringLiteral("100-00-0002"), QStringLiteral("Abbot"), QStringLiteral("Ben"),
                QStringLiteral("Finance"), QStringLiteral("E2"));
    addEmployee(db, QStringLiteral("100-00-0003"), QStringLiteral("Drake"), QStringLiteral("Cara"),
                QStringLiteral("sales"), QStringLiteral("E3"));
    addEmployee(db, QStringLiteral("100-00-0004"), QStringLiteral("Baker"), QStringLiteral("Dan"), QString(),
                QStringLiteral("E4"));
    addEmployee(db, QStringLiteral("100-00-0005"), QStringLiteral("O'Neil"), QStringLiteral("Eve"),
                QStringLiteral("Shipping"), QStringLiteral("E5"));
    // The first employee gets three changes, two on one date that differ only by time. The second
    // gets one, and the rest get none.
    addOrganization(db, QStringLiteral("100-00-0001"), QStringLiteral("2020-01-01"), QStringLiteral("09:00:00"),
                    QStringLiteral("Finance"));
    addOrganization(db, QStringLiteral("100-00-0001"), QStringLiteral("2023-05-01"), QStringLiteral("08:00:00"),
                    QStringLiteral("Marketing"));
    addOrganization(db, QStringLiteral("100-00-0001"), QStringLiteral("2023-05-01"), QStringLiteral("10:00:00"),
                    QStringLiteral("Sales"));
    addOrganization(db, QStringLiteral("100-00-0002"), QStringLiteral("2019-03-01"), QStringLiteral("09:00:00"),
                    QStringLiteral("Finance"));
}

std::unique_ptr<data::Query> Fixture::employeeQuery(data::Database &db)
{
    auto query = std::make_unique<data::Query>();
    query->setObjectName(QStringLiteral("qEmployee"));
    query->setDatabase(&db);
    // With this order the rows come back as Abbot, Baker, Cole, Drake, O'Neil rather than in
    // insert order.
    query->setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM Employee"), QStringLiteral("WHERE 1=1"),
                   QStringLiteral("ORDER BY LastFirstName ASC")});
    query->setRequestLive(true);
    return query;
}

} // namespace kodal::test
