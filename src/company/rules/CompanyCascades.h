#pragma once

#include <QString>
#include <QStringList>

namespace kodal::data {
class Database;
class Dataset;
} // namespace kodal::data

namespace kodal::company {

// What deleting or renaming a row of the company's reference data does to the rows that refer to it. Each
// routine joins the caller's transaction (or runs in its own), passes every value bound, and returns the
// tables it wrote, whose open datasets must read their rows again. A database error propagates
// (DatabaseError); the caller's transaction then rolls back everything, the row of the company table
// included. Text keys are compared with NULL and '' alike, as the program stores empty text as NULL.

// A benefit plan goes: the employees' elections of it and their COBRA payments.
QStringList cascadePlanDelete(data::Database &db, qint64 planId);
// A location goes: employees and organisation history lose it, the property kept there and every
// assignment of property at it are deleted.
QStringList cascadeLocationDelete(data::Database &db, const QString &locationName);
// A property item goes: the assignments of that item (its ID at its location) are deleted, no other.
QStringList cascadePropertyDelete(data::Database &db, const QString &propertyId, const QString &location);
// A training type goes: the training records of that group and name are deleted, no other.
QStringList cascadeTrainingDelete(data::Database &db, const QString &groupName, const QString &trainingName);
// A location is renamed: employees, organisation history, property items and assignments take the new
// name, and the full names of the items and assignments ("ID - description [location]") follow it. Nothing
// when the names are equal, or when the old name is empty (a row that had no name has nothing referring
// to it, and matching the empty name would take the rows of no location).
QStringList cascadeLocationRename(data::Database &db, const QString &oldName, const QString &newName);

// Reads again every open dataset on `db` over one of `tables`, and the employee query when Employee is
// among them (a query names no table of its own).
void refreshDatasetsOn(data::Database &db, const QStringList &tables, data::Dataset *employeeQuery);

} // namespace kodal::company
