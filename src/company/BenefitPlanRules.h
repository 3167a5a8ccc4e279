#pragma once

#include <QString>
#include <QVariant>

namespace kodal::data {
class Database;
class Dataset;
} // namespace kodal::data

namespace kodal::company {

// Which pay types a plan's list of eligible types ("Hourly", "Salaried", "Hourly and Salaried", "none")
// admits. A blank list, or one that names none of them, admits neither: a plan is never left eligible by a
// flag from before its list was cleared.
struct PayTypeFlags
{
    bool hourly = false;
    bool salaried = false;
};
PayTypeFlags payTypeFlags(const QString &eligibleTypes);

// Writes FTHourly, FTSalaried, PTHourly and PTSalaried of the plan row being edited from its
// FTEligibleTypes and PTEligibleTypes, which the eligibility lists compare with instead of the texts.
void writeEligibilityFlags(const data::Dataset &plan);

// Carries a plan's new type and name into the employees' elections (BenefitDetails) and their COBRA
// payments, matched by the plan's key, with bound values. Runs inside the caller's transaction, so that
// the plan row and its copies change together. Returns the rows changed; throws DatabaseError.
int carryPlanRename(data::Database &database, const QVariant &planId, const QString &planType,
                    const QString &planName);

} // namespace kodal::company
