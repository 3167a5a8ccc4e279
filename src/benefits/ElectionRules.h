#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kodal::benefits {

// What one eligibility row offers an election: read by field name from the eligibility list's current row.
using EligibleField = std::function<QVariant(const QString &fieldName)>;

// The coverage types the plan offers, in order: always "Employee Only", then spouse, children and family
// coverage where the plan offers them.
QStringList coverageTypes(const EligibleField &row);

// The plan-value lines of a coverage type: the plan's cost, the employee's pay for the employee's type
// (full-time or part-time regular; other employees pay none the plan names) and the difference, with the
// plan's cost period. `shown` is false for a text that is no coverage type; the texts are then empty.
struct PlanValues
{
    bool shown = false;
    bool priced = false; // both a cost and the employee's pay apply; the texts are filled only then
    QString planText;    // "Plan Value = $300.00  Employee Pay = $120.00"
    QString benefitText; // "Benefit Value to Employee = $180.00 Monthly"
};
PlanValues planValues(const EligibleField &row, const QString &coverageType);

// An amount as the plan values show it: dollar sign, thousands separators, two decimals, a negative amount
// in parentheses.
QString formatAmount(double amount);

} // namespace kodal::benefits
