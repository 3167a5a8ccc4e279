/*
 * Writes one employee's leave for the current calendar year and the single Tallies row of
 * balances. Each leave row's hours are added to the running total of its type, so the Use columns
 * of Tallies agree with the detail rows.
 */
#include "LeaveWriter.h"

#include "SampleCompany.h"
#include "SampleEmployee.h"
#include "SampleRandom.h"

#include <algorithm>
#include <array>

namespace kodal::samples {

LeaveWriter::LeaveWriter(const QSqlDatabase &db, const SampleContext &context)
    : m_context(context), m_random(context.random), m_details(db, u"LeaveDetails"), m_tallies(db, u"Tallies")
{
    // m_types follows leaveColumns, so a type index chosen in write names the same type as its
    // Tallies columns.
    for (const auto &columns : leaveColumns)
        m_types.append(QString::fromLatin1(columns.type));
    m_descriptions = {QStringLiteral("Vacation"),          QStringLiteral("Holiday Travel"),
                      QStringLiteral("Illness"),           QStringLiteral("Doctor Appointment"),
                      QStringLiteral("Personal Business"), QStringLiteral("Family Matter"),
                      QStringLiteral("Jury Duty"),         QStringLiteral("Bereavement")};
}

void LeaveWriter::write(const SampleEmployee &employee)
{
    // Weights of the four leave types in leaveColumns order, so Vacation is drawn most often.
    static const QList<int> typeWeights = {50, 25, 15, 10};
    const QDate yearStart(m_context.today.year(), 1, 1);
    const int count = m_context.large ? m_random.between(0, 3) : m_random.between(0, 6);
    std::array<double, leaveTypeCount> used{};
    for (const QDate &day :
         m_random.distinctDays(count, std::max(yearStart, employee.hired), employee.lastDay)) {
        const int type = m_random.weighted(typeWeights);
        // Only Vacation may last several days. A one-day leave is a half day of 4 hours 20 percent
        // of the time; otherwise it is 8 hours a day, so 3 vacation days give 24 hours.
        const int days = type == 0 ? m_random.between(1, 5) : 1;
        const double hours = days == 1 && m_random.chance(20) ? 4.0 : 8.0 * days;
        used[type] += hours;
        // ReturnDate is the last day of the leave, day + days - 1.
        m_details.text("SSN", employee.ssn)
            .date("LeaveDate", day)
            .date("ReturnDate", day.addDays(days - 1))
            .text("LeaveType", m_types[type])
            .text("LeaveDescription", m_descriptions[2 * type + m_random.between(0, 1)])
            .real("Amount", hours)
            .flag("Excused", m_random.chance(90))
            .insert();
    }

    const SampleLeaveRules &rules = m_context.company.leave;
    // Ineligible employees get zero begin, earn and max, so their carry-over is zero too and their
    // current balance is minus the hours used.
    const bool eligible =
        employee.admittedBy(rules.ftHourly, rules.ftSalaried, rules.ptHourly, rules.ptSalaried);
    m_tallies.text("SSN", employee.ssn);
    for (int t = 0; t < leaveTypeCount; ++t) {
        const double begin = eligible ? rules.begin[t] : 0.0;
        const double earn = eligible ? rules.earn[t] : 0.0;
        const double max = eligible ? rules.max[t] : 0.0;
        // Carry-over is a multiple of 4 up to max; for example, max 40 draws 0 to 10 and gives 0
        // to 40.
        const double carryOver = 4.0 * m_random.between(0, int(max / 4.0));
        m_tallies.real(leaveColumns[t].begin, begin)
            .real(leaveColumns[t].carryOver, carryOver)
            .real(leaveColumns[t].earn, earn)
            .real(leaveColumns[t].use, used[t])
            .real(leaveColumns[t].current, begin + carryOver + earn - used[t])
            .real(leaveColumns[t].max, max);
    }
    m_tallies.insert();
}

} // namespace kodal::samples
