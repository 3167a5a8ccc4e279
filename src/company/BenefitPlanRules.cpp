/*
 * Derives a benefit plan's pay-type flags from its eligible-type texts and carries a plan's new
 * type and name into the rows that copy them. payTypeFlags maps one text to two flags;
 * writeEligibilityFlags applies it to the full-time and the part-time list of the row being
 * edited; carryPlanRename updates both copying tables by plan key.
 */
#include "company/BenefitPlanRules.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"

namespace kodal::company {

PayTypeFlags payTypeFlags(const QString &eligibleTypes)
{
    // Only outer spaces are forgiven; the match is exact and case-sensitive, so " Salaried " gives
    // {false, true} but "salaried" gives neither.
    const QString types = eligibleTypes.trimmed();
    if (types == QLatin1String("Hourly"))
        return {true, false};
    if (types == QLatin1String("Salaried"))
        return {false, true};
    if (types == QLatin1String("Hourly and Salaried"))
        return {true, true};
    return {};
}

void writeEligibilityFlags(const data::Dataset &plan)
{
    const auto write = [&plan](const char *list, const char *hourly, const char *salaried) {
        const PayTypeFlags flags = payTypeFlags(plan.fieldByName(QString::fromLatin1(list))->asString());
        plan.fieldByName(QString::fromLatin1(hourly))->setValue(flags.hourly);
        plan.fieldByName(QString::fromLatin1(salaried))->setValue(flags.salaried);
    };
    write("FTEligibleTypes", "FTHourly", "FTSalaried");
    write("PTEligibleTypes", "PTHourly", "PTSalaried");
}

int carryPlanRename(data::Database &database, const QVariant &planId, const QString &planType,
                    const QString &planName)
{
    // One list, in the order of the placeholders, serves both statements.
    const QVariantList values{planType, planName, planId};
    int changed = data::SqlCommand::exec(
        database, QStringLiteral("UPDATE BenefitDetails SET PlanType = ?, PlanName = ? WHERE PlanID = ?"),
        values);
    changed += data::SqlCommand::exec(
        database, QStringLiteral("UPDATE CobraPayments SET PlanType = ?, PlanName = ? WHERE PlanID = ?"),
        values);
    // The sum of both updates, e.g. 3 elections and 1 payment give 4.
    return changed;
}

} // namespace kodal::company
