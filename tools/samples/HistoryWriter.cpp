/*
 * Writes each employee's dated history through five bulk inserters, one per table, all drawing
 * from the shared SampleRandom. write runs Organization, Wages, Reviews, Incentives and Reporting
 * in that order, and the order matters. Organization sets the employee's department, job, location
 * and supervisor, which the later tables read. Wages and Reviews leave the newest pay and review
 * values in the employee for the Employee row. The constructor works out the department and job
 * weights once, so each later pick is a single weighted draw.
 */
#include "HistoryWriter.h"

#include "SampleCompany.h"
#include "SampleEmployee.h"
#include "SampleRandom.h"

#include <algorithm>
#include <cmath>

namespace kodal::samples {

namespace {

// type, reference, description, action taken: reports that read as one story
constexpr const char *reportCases[] = {
    "Commendation", "Customer Letter",   "Outstanding Service", "Letter of Appreciation",
    "Attendance",   "Time Records",      "Perfect Attendance",  "Letter of Appreciation",
    "Attendance",   "Time Records",      "Late Arrival",        "Verbal Warning",
    "Safety",       "Safety Log",        "Minor Injury",        "No Action Required",
    "Incident",     "Supervisor Report", "Equipment Damage",    "Retraining",
    "Safety",       "Safety Log",        "Safety Violation",    "Written Warning",
    "Disciplinary", "Supervisor Report", "Policy Violation",    "Suspension",
};

// Built once on first use and shared by every call; in the normal databases each review row picks
// one of these at random.
const QStringList &reviewComments()
{
    static const QStringList comments = {
        QStringLiteral("Meets expectations in all areas."),
        QStringLiteral("Exceeds expectations; ready for more responsibility."),
        QStringLiteral("Good work; attendance needs attention."),
        QStringLiteral("Strong team player. Goals for next year agreed."),
    };
    return comments;
}

} // namespace

// Groups the jobs by department in the order of SampleWords::departments(), so index d of the
// department weights, the job lists and the job weights all describe the same department; pickJob
// depends on that alignment.
HistoryWriter::HistoryWriter(const QSqlDatabase &db, const SampleContext &context)
    : m_context(context), m_random(context.random), m_organization(db, u"Organization"),
      m_wages(db, u"Wages"), m_reviews(db, u"Reviews"), m_incentives(db, u"Incentives"),
      m_reporting(db, u"Reporting")
{
    const auto &departments = SampleWords::departments();
    for (const auto &department : departments) {
        m_departmentWeights.append(department.weight);
        QList<const SampleJob *> jobs;
        QList<int> weights;
        for (const auto &job : SampleWords::jobs()) {
            if (job.department == department.name) {
                jobs.append(&job);
                weights.append(job.weight);
            }
        }
        m_jobsByDepartment.append(jobs);
        m_jobWeightsByDepartment.append(weights);
    }
    // Flattens the report table into m_reportCases, four strings per case, which writeReporting
    // reads in steps of four.
    for (const char *item : reportCases)
        m_reportCases.append(QString::fromLatin1(item));
}

// Adds the rows of all five tables, as counted by their inserters.
qint64 HistoryWriter::rowCount() const
{
    return m_organization.rowCount() + m_wages.rowCount() + m_reviews.rowCount() + m_incentives.rowCount() +
           m_reporting.rowCount();
}

void HistoryWriter::write(SampleEmployee &employee)
{
    writeOrganization(employee);
    writeWages(employee);
    writeReviews(employee);
    writeIncentives(employee);
    writeReporting(employee);
}

// The job list and the weight list of a department have the same length and order, so the weighted
// index picks the matching job.
const SampleJob *HistoryWriter::pickJob(int department)
{
    return m_jobsByDepartment[department][m_random.weighted(m_jobWeightsByDepartment[department])];
}

void HistoryWriter::writeOrganization(SampleEmployee &employee)
{
    // One to three rows, or one or two in the large databases; row 0 is the hire and each further
    // row is a change on a later day.
    const int count = m_context.large ? m_random.between(1, 2) : m_random.between(1, 3);
    const auto days = m_random.distinctDays(count - 1, employee.hired.addDays(1), employee.lastDay);
    const int department = m_random.weighted(m_departmentWeights);
    const auto &locations = m_context.company.locations;
    employee.department = &SampleWords::departments()[department];
    employee.job = pickJob(department);
    // Eighty percent keep the department's home location; the rest get any location, each equally
    // likely.
    employee.location = m_random.chance(80) ? employee.department->homeLocation
                                            : m_random.between(0, int(locations.size()) - 1);
    // The loop runs days.size() + 1 times, so the dates drawn, not count, decide the number of
    // rows.
    for (int row = 0; row <= days.size(); ++row) {
        if (row > 0) { // a promotion or a transfer
            // The department never changes across rows; only the job (40 percent) and the location
            // (15 percent) may.
            if (m_random.chance(40))
                employee.job = pickJob(department);
            if (m_random.chance(15))
                employee.location = m_random.between(0, int(locations.size()) - 1);
        }
        // Recomputed on every row because a new job may switch the employee between a manager, who
        // reports to the president, and a non-manager, who reports to the department's supervisor.
        employee.supervisor =
            employee.job->manager ? SampleWords::president() : employee.department->supervisor;
        m_organization.text("SSN", employee.ssn)
            .date("ChangeDate", row == 0 ? employee.hired : days[row - 1])
            .time("ChangeTime", m_random.workingSecond())
            .text("JobTitle", employee.job->title)
            .text("Department", employee.department->name)
            .text("EEOClass", employee.job->eeoClass)
            .text("Location", locations[employee.location].name)
            .text("Supervisor", employee.supervisor);
        // Only the hire row carries a comment.
        if (row == 0)
            m_organization.text("Comments",
                                QStringLiteral("Hired as ") + employee.job->title + QLatin1Char('.'));
        m_organization.insert();
    }
}

void HistoryWriter::writeWages(SampleEmployee &employee)
{
    // One to four rate rows, or one or two when large; their dates are drawn apart from the
    // Organization changes.
    const int count = m_context.large ? m_random.between(1, 2) : m_random.between(1, 4);
    const auto days = m_random.distinctDays(count - 1, employee.hired.addDays(1), employee.lastDay);
    const SampleJob &job = *employee.job;
    const bool salaried = job.salaried;
    // Salaried rates are whole hundreds within the job's limits; hourly rates come from money() in
    // the same range.
    double rate = salaried ? m_random.between(int(job.lowPay / 100), int(job.highPay / 100)) * 100.0
                           : m_random.money(job.lowPay, job.highPay);
    // The newest rate is drawn in the job's range; each earlier one was about four percent less.
    rate /= std::pow(1.04, double(days.size()));
    employee.payPeriod =
        salaried ? (m_random.chance(70) ? QStringLiteral("Semi-Monthly") : QStringLiteral("Monthly"))
                 : (m_random.chance(60) ? QStringLiteral("Bi-Weekly") : QStringLiteral("Weekly"));
    static const QStringList raises = {QStringLiteral("Annual Increase"), QStringLiteral("Merit Increase"),
                                       QStringLiteral("Promotion"), QStringLiteral("Cost of Living"),
                                       QStringLiteral("Market Adjustment")};
    // Worked example: a salaried draw of 52000 with two raise days starts at 52000 / 1.0816, about
    // 48076.92, stored as 48077, then 50000 and 52000, so the newest row lands on the drawn rate.
    for (int row = 0; row <= days.size(); ++row) {
        if (row > 0)
            rate *= 1.04;
        // Salaried rates round to whole units and hourly ones to cents; only the stored copy is
        // rounded, so rounding does not build up across raises.
        const double stored = salaried ? std::round(rate) : std::round(rate * 100.0) / 100.0;
        const QDate day = row == 0 ? employee.hired : days[row - 1];
        const bool newest = row == days.size();
        // The newest row of a terminated employee gets no next review date; every other row
        // schedules one a year later.
        const QDate next = newest && employee.terminated.isValid() ? QDate() : day.addYears(1);
        m_wages.text("SSN", employee.ssn)
            .date("WageChangeDate", day)
            .time("WageChangeTime", m_random.workingSecond())
            .text("AdjReason", row == 0 ? QStringLiteral("Hired") : m_random.pick(raises))
            .money("PayRate", stored)
            .text("PayType", employee.payType())
            .text("PayPeriod", employee.payPeriod)
            .text("Supervisor", employee.supervisor)
            .date("NextPayReview", next)
            .insert();
        // Overwritten on each row, so after the loop these mirror the newest Wages row.
        employee.payRate = stored;
        employee.lastPayReview = day;
        employee.nextPayReview = next;
    }
}

void HistoryWriter::writeReviews(SampleEmployee &employee)
{
    // Reviews fall on the anniversaries of the hire; the newest few of them are on file.
    int anniversaries = employee.lastDay.year() - employee.hired.year();
    // Counts whole years from hire to lastDay: when the anniversary in lastDay's year comes after
    // lastDay, it has not yet passed. Example: hired in June with lastDay in March three years
    // later gives 3 - 1 = 2.
    if (anniversaries > 0 && employee.hired.addYears(anniversaries) > employee.lastDay)
        --anniversaries;
    // Caps the random number of reviews on file at the anniversaries that have passed; zero
    // anniversaries give no rows.
    const int count =
        std::min(anniversaries, m_context.large ? m_random.between(0, 1) : m_random.between(0, 3));
    employee.lastReview = employee.hired; // what the new-employee wizard sets
    // With no review rows, lastReview stays the hire date and nextReview stays invalid.
    employee.nextReview = QDate();
    // Covers the newest count anniversaries, ending with the latest; for example, 5 anniversaries
    // and count 2 give years 4 and 5.
    for (int year = anniversaries - count + 1; year <= anniversaries; ++year) {
        const QDate day = employee.hired.addYears(year);
        const bool newest = year == anniversaries;
        employee.lastReview = day;
        employee.nextReview = newest && employee.terminated.isValid() ? QDate() : day.addYears(1);
        m_reviews.text("SSN", employee.ssn)
            .date("ReviewDate", day)
            .text("ReviewType", m_random.chance(85) ? QStringLiteral("Annual") : QStringLiteral("Special"))
            .text("Supervisor", employee.supervisor)
            .date("NextReview", employee.nextReview)
            .flag("EmpCopy", m_random.chance(85))
            .text("Comments", m_context.large ? QString() : m_random.pick(reviewComments()))
            .insert();
    }
}

void HistoryWriter::writeIncentives(const SampleEmployee &employee)
{
    static const QStringList kinds = {QStringLiteral("Annual Bonus"), QStringLiteral("Spot Award"),
                                      QStringLiteral("Referral Bonus"), QStringLiteral("Safety Award"),
                                      QStringLiteral("Holiday Bonus")};
    // Small databases get zero to two incentives; large ones get one a quarter of the time.
    const int count = m_context.large ? (m_random.chance(25) ? 1 : 0) : m_random.between(0, 2);
    // Incentives start at least 30 days after the hire.
    for (const QDate &day : m_random.distinctDays(count, employee.hired.addDays(30), employee.lastDay)) {
        // The 50 percent draw happens only for Sales because && stops early, so employees of other
        // departments use one random number fewer.
        const bool commission = employee.department->name == QLatin1String("Sales") && m_random.chance(50);
        // Amounts are multiples of 25 from 100 to 2500.
        m_incentives.text("SSN", employee.ssn)
            .date("ReceiveDate", day)
            .money("Amount", m_random.between(4, 100) * 25.0)
            .text("Description", commission ? QStringLiteral("Sales Commission") : m_random.pick(kinds))
            .text("Supervisor", employee.supervisor)
            .insert();
    }
}

void HistoryWriter::writeReporting(const SampleEmployee &employee)
{
    // Zero to two reports per employee; in the large databases, one report with a 15 percent
    // chance.
    const int count = m_context.large ? (m_random.chance(15) ? 1 : 0)
                                      : m_random.between(0, 1) + (m_random.chance(15) ? 1 : 0);
    // The number of whole four-string cases in m_reportCases.
    const int cases = int(m_reportCases.size() / 4);
    for (const QDate &day : m_random.distinctDays(count, employee.hired.addDays(10), employee.lastDay)) {
        // Points c at the first string of a random case, so the type, reference, description and
        // action at c to c + 3 come from the same case.
        const int c = 4 * m_random.between(0, cases - 1);
        // The reference date is up to five days before the report.
        m_reporting.text("SSN", employee.ssn)
            .date("ReportDate", day)
            .date("ReferenceDate", day.addDays(-m_random.between(0, 5)))
            .text("ReportType", m_reportCases[c])
            .text("Reference", m_reportCases[c + 1])
            .text("ReportDescription", m_reportCases[c + 2])
            .text("ActionTaken", m_reportCases[c + 3])
            .text("Supervisor", employee.supervisor)
            .insert();
    }
}

} // namespace kodal::samples
