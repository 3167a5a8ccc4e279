/*
 * Writes each employee's benefit rows plan by plan. write keeps only the company plans that admit
 * the employee's full- or part-time, hourly or salaried kind and whose probation ends by the
 * employee's last day. writeElection then decides whether the plan was elected, waived or skipped
 * and writes one BenefitDetails row; for a COBRA election it also calls writePayments for
 * CobraPayments rows. m_coverages holds the coverage names in coverageColumns order, so one
 * coverage index selects the name, plan.offered and plan.cost entries alike. A large context
 * lowers the election and waiver rates and writes fewer payments.
 */
#include "BenefitWriter.h"

#include "SampleCompany.h"
#include "SampleEmployee.h"
#include "SampleRandom.h"

#include <cmath>

namespace kodal::samples {

BenefitWriter::BenefitWriter(const QSqlDatabase &db, const SampleContext &context)
    : m_context(context), m_random(context.random), m_elections(db, u"BenefitDetails"),
      m_payments(db, u"CobraPayments")
{
    for (const auto &columns : coverageColumns)
        m_coverages.append(QString::fromLatin1(columns.name));
}

void BenefitWriter::write(const SampleEmployee &employee)
{
    for (const SamplePlan &plan : m_context.company.plans) {
        if (!employee.admittedBy(plan.ftHourly, plan.ftSalaried, plan.ptHourly, plan.ptSalaried))
            continue;
        // Eligibility starts probationDays after hire, e.g. hired on the 10th with 90 days gives
        // the 8th three months on; a plan not reached by the last day is skipped.
        const QDate eligible = employee.hired.addDays(plan.probationDays);
        if (eligible > employee.lastDay)
            continue;
        writeElection(employee, plan, eligible);
    }
}

void BenefitWriter::writeElection(const SampleEmployee &employee, const SamplePlan &plan, QDate eligible)
{
    const bool medical = plan.type == QLatin1String("Medical");
    // COBRA applies only to terminated employees and only to medical or dental plans; a medical
    // COBRA plan is always elected, the rest are elected at 35 (large) or 75 percent.
    const bool cobra = employee.terminated.isValid() && (medical || plan.type == QLatin1String("Dental"));
    const bool elected = (cobra && medical) || m_random.chance(m_context.large ? 35 : 75);
    // Of the plans not elected, 30 (large) or 60 percent are waived; the rest get no row at all.
    const bool waived = !elected && m_random.chance(m_context.large ? 30 : 60);
    if (!elected && !waived)
        return;
    QList<int> weights;
    // Offered coverages weigh 4 for the first coverage and 2 for the others; coverages not offered
    // get 0 and are never drawn.
    for (int c = 0; c < coverageCount; ++c)
        weights.append(plan.offered[c] ? (c == 0 ? 4 : 2) : 0);
    const int coverage = m_random.weighted(weights);
    // Cover starts on the first of the month after eligibility, e.g. eligible on June 8 or on June
    // 1 both give July 1.
    const QDate effective = QDate(eligible.year(), eligible.month(), 1).addMonths(1);
    m_elections.text("SSN", employee.ssn)
        .integer("PlanID", plan.id)
        .text("PlanType", plan.type)
        .text("PlanName", plan.name)
        .date("Effective", effective)
        .date("Eligible", eligible)
        .text("CoverageType", m_coverages[coverage]);
    if (elected && cobra) {
        // COBRA continues the cover at the full cost plus the two percent the law allows for administration.
        const double premium = std::round(plan.cost[coverage] * 102.0) / 100.0;
        // Eighteen months starting the day after termination, ending the day before the 18-month
        // mark, e.g. terminated January 31 gives February 1 to July 31 of the next year.
        const QDate begin = employee.terminated.addDays(1);
        m_elections.flag("COBRA", true)
            .money("Premium", premium)
            .date("Cobra_BeginDate", begin)
            .date("Cobra_EndDate", begin.addMonths(18).addDays(-1));
        m_elections.insert();
        writePayments(employee, plan, m_coverages[coverage], premium, begin);
        return;
    }
    // Reached by non-COBRA elections and by waived plans, including a waived dental plan of a
    // terminated employee.
    m_elections.flag("COBRA", false);
    if (waived)
        m_elections.date("Waived", m_random.dayBetween(eligible, eligible.addDays(20)));
    m_elections.insert();
}

void BenefitWriter::writePayments(const SampleEmployee &employee, const SamplePlan &plan,
                                  const QString &coverage, double premium, QDate begin)
{
    static const QStringList methods = {QStringLiteral("Check"), QStringLiteral("Check"),
                                        QStringLiteral("Money Order"), QStringLiteral("Credit Card"),
                                        QStringLiteral("Cash")};
    // Monthly payments start at the COBRA begin date plus 0 to 5 days; the first is always
    // written, and later ones stop at the first that would fall after today.
    const int most = m_context.large ? 1 : 3;
    for (int month = 0; month < most; ++month) {
        const QDate paid = begin.addMonths(month).addDays(m_random.between(0, 5));
        if (month > 0 && paid > m_context.today)
            break;
        m_payments.text("SSN", employee.ssn)
            .integer("PlanID", plan.id)
            .text("PlanType", plan.type)
            .text("PlanName", plan.name)
            .date("Payment_Date", paid)
            .money("Payment_Received", premium)
            .text("Payment_Method", m_random.pick(methods))
            .text("Receipt_No", QLatin1Char('R') + m_random.digits(6))
            .text("Coverage_Type", coverage)
            .text("Plan_Name", plan.name)
            .insert();
    }
}

} // namespace kodal::samples
