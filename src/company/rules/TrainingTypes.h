#pragma once

#include <QString>

namespace kodal::data {
class Database;
}

namespace kodal::company {

// The company's share of a training's cost: the fee less the employee's share, which may leave it below
// nothing; a free course costs the company nothing. Rounded to cents, as money is stored.
double employerShare(double trainingCost, double employeePay);

// How the training grid describes a renewal period of whole months: "Not renewable" for none, "Every month",
// "Every 12 month(s)".
QString renewDescription(int months);

// A training type renamed from (oldGroup, oldName): the employees' training records under the old group and
// name take the new ones; records of any other type, a name differing only in letter case included, are
// left alone. Nothing happens while the old group or name is empty or nothing changed. Returns the rows
// changed. Throws data::DatabaseError; it joins the caller's transaction, so the caller writes the type in
// the same one.
int renameTrainingRecords(data::Database &db, const QString &oldGroup, const QString &oldName,
                          const QString &newGroup, const QString &newName);

} // namespace kodal::company
