#pragma once

#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/engine/RowSource.h"

#include <QStringList>

#include <memory>

namespace kodal::test {

// A database with a small data dictionary over Employee, Wages and Reviews (Employee joins the other two on
// SSN: Wages inner, Reviews left outer; Wages and Reviews are not joined), and a few employees whose names
// try the query's quoting: a quote, an SQL comment, and the LIKE wildcards % and _.
struct ReportDataFixture
{
    TestEnvironment env;
    std::unique_ptr<data::Database> db = env.openDatabase();

    ReportDataFixture()
    {
        // In place of the full dictionary every new database starts with.
        exec("DELETE FROM rbJoin");
        exec("DELETE FROM rbField");
        exec("DELETE FROM rbTable");
        exec("INSERT INTO rbTable (TableName, TableAlias) VALUES ('Employee', 'Employees'), ('Wages', 'Wage "
             "History'), "
             "('Reviews', 'Reviews')");
        const char *fields[][5] = {
            {"Employee", "SSN", "SSN", "String", "T"},
            {"Employee", "LastName", "Last Name", "String", "T"},
            {"Employee", "FirstName", "First Name", "String", "T"},
            {"Employee", "Department", "Department", "String", "T"},
            {"Employee", "DOB", "Birth Date", "Date", "T"},
            {"Employee", "BirthMonth", "Birth Month", "Integer", "T"},
            {"Employee", "PayRate", "Pay Rate", "Currency", "T"},
            {"Employee", "StatusMemo", "Status", "Memo", "F"},
            {"Wages", "SSN", "SSN", "String", "T"},
            {"Wages", "WageChangeDate", "Change Date", "Date", "T"},
            {"Wages", "PayRate", "Wage", "Currency", "T"},
            {"Wages", "AdjReason", "Reason", "String", "T"},
            {"Reviews", "SSN", "SSN", "String", "T"},
            {"Reviews", "ReviewDate", "Review Date", "Date", "T"},
            {"Reviews", "EmpCopy", "Copy Given", "Boolean", "T"},
        };
        for (const auto &f : fields)
            exec("INSERT INTO rbField (TableName, FieldName, FieldAlias, Selectable, Searchable, Sortable, "
                 "DataType, "
                 "AutoSearch, Mandatory) VALUES (?, ?, ?, ?, 'T', 'T', ?, 'F', 'F')",
                 {f[0], f[1], f[2], f[4], f[3]});
        exec("INSERT INTO rbJoin (TableName1, TableName2, JoinType, FieldNames1, FieldNames2, Operators) "
             "VALUES "
             "('Employee', 'Wages', 'Inner', 'SSN', 'SSN', '='), ('Reviews', 'Employee', 'Left Outer', "
             "'SSN', 'SSN', '=')");

        employee("1", "Cole", "Sales", "1970-03-15", 3, 20.5);
        employee("2", "abbot", "Finance", "1985-11-02", 11, 31.0);
        employee("3", "O'Brien", {}, "1990-01-20", 1, 15.25);
        employee("4", "50%_off", "Sales", {}, {}, {});
        employee("5", "5000 off", "Sales", "1975-07-07", 7, 18.0);
        employee("6", "'; DROP TABLE Employee; --", "Finance", "1980-01-01", 1, 22.0);
        exec("INSERT INTO Wages (SSN, WageChangeDate, PayRate, AdjReason) VALUES ('1', '2020-01-01', 20.0, "
             "'Hire'), "
             "('1', '2021-01-01', 20.5, 'Merit'), ('2', '2019-06-01', 31.0, 'Hire')");
        exec("INSERT INTO Reviews (SSN, ReviewDate, EmpCopy) VALUES ('1', '2021-05-01', 1), ('2', "
             "'2021-06-01', 0), "
             "('3', '2021-07-01', NULL)");
    }

    void exec(const char *sql, const QVariantList &values = {})
    {
        data::SqlCommand::exec(*db, QString::fromUtf8(sql), values);
    }

    void employee(const QString &ssn, const QString &last, const QVariant &department, const QVariant &dob,
                  const QVariant &month, const QVariant &rate)
    {
        data::SqlCommand::exec(
            *db,
            QStringLiteral("INSERT INTO Employee (SSN, LastName, FirstName, Department, DOB, "
                           "BirthMonth, PayRate) VALUES (?, ?, 'X', ?, ?, ?, ?)"),
            {ssn, last, department, dob, month, rate});
    }

    report::DataDictionary dictionary() { return report::DataDictionary::load(*db); }

    // The employees' last names, by SSN, as the database holds them now (through the program's connection).
    QStringList lastNames()
    {
        QStringList names;
        for (const QVariantHash &row :
             data::SqlCommand::rows(*db, QStringLiteral("SELECT LastName FROM Employee ORDER BY SSN")))
            names.append(row.value(QStringLiteral("LastName")).toString());
        return names;
    }
};

// Every row of a view, each as its values of `columns` joined by "|" (a blank for NULL).
inline QStringList readRows(report::DataProvider &data, const report::DataView &view,
                            const QStringList &columns, const QVariantMap &master = {})
{
    auto rows = data.open(view, master);
    QList<int> indexes;
    for (const QString &c : columns)
        indexes.append(int(rows->fieldNames().indexOf(c)));
    QStringList result;
    while (rows->next()) {
        QStringList values;
        for (const int i : indexes)
            values.append(i < 0 ? QStringLiteral("<no column>") : rows->value(i).toString());
        result.append(values.join(u'|'));
    }
    return result;
}

} // namespace kodal::test
