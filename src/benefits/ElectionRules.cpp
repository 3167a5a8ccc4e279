/*
 * Turns one eligibility row into what the election window shows: the coverage types the plan
 * offers, the plan-value lines for the chosen coverage and dollar texts. The row is read through
 * the EligibleField callback, so these rules know nothing of the list or its tables. The
 * kCoverages table maps each coverage name to the row fields holding its offered flag, its cost
 * and the full- and part-time pay.
 */
#include "benefits/ElectionRules.h"

#include <QLocale>

#include <cmath>

namespace kodal::benefits {

namespace {

struct Coverage
{
    const char *name;
    const char *offered; // the plan's flag
    const char *cost;
    const char *fullTimePay;
    const char *partTimePay;
};

// The row order is the order of the coverage choices; the first row is always offered, so its
// offered flag is never read.
const Coverage kCoverages[] = {
    {"Employee Only", "Employee_Only", "EOCost", "EOFTPay", "EOPTPay"},
    {"Employee and Spouse", "Employee_Spouse", "ESCost", "ESFTPay", "ESPTPay"},
    {"Employee and Children", "Employee_Children", "ECCost", "ECFTPay", "ECPTPay"},
    {"Employee and Family", "Employee_Family", "EFCost", "EFFTPay", "EFPTPay"},
};

bool isTrue(const QVariant &value)
{
    // A flag counts as set when the variant converts to true, for example 1, or holds the text
    // True in any case.
    return value.toBool() || value.toString().compare(u"True", Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList coverageTypes(const EligibleField &row)
{
    QStringList types{QLatin1String(kCoverages[0].name)};
    for (std::size_t i = 1; i < std::size(kCoverages); ++i) {
        if (isTrue(row(QLatin1String(kCoverages[i].offered))))
            types << QLatin1String(kCoverages[i].name);
    }
    return types;
}

QString formatAmount(double amount)
{
    // The digits come from the absolute value, so -1234.5 gives "1,234.50" and then "($1,234.50)".
    const QString digits =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(amount), 'f', 2);
    return amount < 0 ? QStringLiteral("($%1)").arg(digits) : QStringLiteral("$%1").arg(digits);
}

PlanValues planValues(const EligibleField &row, const QString &coverageType)
{
    PlanValues values;
    const Coverage *coverage = nullptr;
    for (const Coverage &c : kCoverages) {
        // The names are distinct, so at most one coverage matches; the loop does not stop early.
        if (coverageType == QLatin1String(c.name))
            coverage = &c;
    }
    if (!coverage)
        return values;
    values.shown = true;
    const QString type = row(QStringLiteral("EmployeeType")).toString();
    // Any other employee type leaves the coverage shown but unpriced, so the texts stay empty.
    const char *payField = type == u"Full Time Regular"   ? coverage->fullTimePay
                           : type == u"Part Time Regular" ? coverage->partTimePay
                                                          : nullptr;
    if (!payField)
        return values;
    values.priced = true;
    const double cost = row(QLatin1String(coverage->cost)).toDouble();
    const double pay = row(QLatin1String(payField)).toDouble();
    // With cost 500 and pay 650 the benefit value is cost minus pay, -150, shown as ($150.00)
    // before the cost period.
    values.planText =
        QStringLiteral("Plan Value = %1  Employee Pay = %2").arg(formatAmount(cost), formatAmount(pay));
    values.benefitText =
        QStringLiteral("Benefit Value to Employee = %1 %2")
            .arg(formatAmount(cost - pay), row(QStringLiteral("Plan_CostPeriod")).toString());
    return values;
}

} // namespace kodal::benefits
