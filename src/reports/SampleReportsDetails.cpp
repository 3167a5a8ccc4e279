// The sample reports over the employees' details: leave balances, benefit enrolment and training renewals.
#include "reports/SampleReportBuilder.h"
#include "reports/SampleReports.h"

namespace kodal::reports {

using namespace report;
using namespace sample;

// The main view is the two-table Balances view, so the group, the fields and the count all name
// viewName, not kEmployee.
ReportTemplate leaveBalances()
{
    const QString viewName = QStringLiteral("Balances");
    const QString tallies = QStringLiteral("Tallies");
    ReportBuilder b(QStringLiteral("Leave Balances"), QStringLiteral("Leave left to take, by department"),
                    viewName);
    // The dictionary joins the two tables on SSN.
    DataView &view = b.addView(viewName, {kEmployee, tallies});
    addFields(
        view, kEmployee,
        {QStringLiteral("Department"), QStringLiteral("LastFirstName"), QStringLiteral("EmployeeType")});
    addFields(view, tallies,
              {QStringLiteral("CurVacation"), QStringLiteral("CurSick"), QStringLiteral("CurPersonal"),
               QStringLiteral("CurOther")});
    view.criteria = {stillEmployed()};
    view.sort = {by(kEmployee, QStringLiteral("Department")), by(kEmployee, QStringLiteral("LastFirstName"))};
    addGroup(b.report(), QStringLiteral("Department"), viewName, QStringLiteral("Department"));
    // Two decimals with thousands separators and no currency sign, for leave figures.
    const QString figure = QStringLiteral("#,##0.00");
    const QList<Column> columns{
        {QStringLiteral("Employee"), QStringLiteral("LastFirstName"), 0, 62},
        {QStringLiteral("Employee Type"), QStringLiteral("EmployeeType"), 64, 40},
        {QStringLiteral("Vacation"), QStringLiteral("CurVacation"), 106, 23, kRight, figure},
        {QStringLiteral("Sick"), QStringLiteral("CurSick"), 131, 23, kRight, figure},
        {QStringLiteral("Personal"), QStringLiteral("CurPersonal"), 156, 23, kRight, figure},
        {QStringLiteral("Other"), QStringLiteral("CurOther"), 181, 22.2, kRight, figure},
    };
    b.addPageHeader(columns);
    // Departments open with a bar but close without a count; only the summary counts employees.
    groupBar(b, QStringLiteral("Department"), viewName, QStringLiteral("Department"));
    b.addColumns(b.addBand(BandKind::Detail, kRowHeight), viewName, columns);
    b.addPageFooter();
    reportTotal(b, viewName, QStringLiteral("Employees listed"), QStringLiteral("LastFirstName"));
    return b.take();
}

// The main view joins Employee with BenefitDetails, so an employee appears once per plan row that
// is not waived.
ReportTemplate benefitEnrolment()
{
    const QString viewName = QStringLiteral("Enrolment");
    const QString details = QStringLiteral("BenefitDetails");
    ReportBuilder b(QStringLiteral("Benefit Enrolment by Plan"),
                    QStringLiteral("Employees enrolled in each plan, with their premiums"), viewName);
    DataView &view = b.addView(viewName, {kEmployee, details});
    addFields(view, details,
              {QStringLiteral("PlanType"), QStringLiteral("PlanName"), QStringLiteral("CoverageType"),
               QStringLiteral("Effective"), QStringLiteral("Premium")});
    addFields(view, kEmployee, {QStringLiteral("LastFirstName"), QStringLiteral("Department")});
    // A waived plan is no enrolment.
    view.criteria = {criterion(details, QStringLiteral("Waived"), CriterionOperator::Blank, {}, kDate),
                     stillEmployed()};
    // Plan type, then plan name, keeps each plan's rows together for the Plan group, which breaks
    // on PlanName.
    view.sort = {by(details, QStringLiteral("PlanType")), by(details, QStringLiteral("PlanName")),
                 by(kEmployee, QStringLiteral("LastFirstName"))};
    addGroup(b.report(), QStringLiteral("Plan"), viewName, QStringLiteral("PlanName"));
    const QList<Column> columns{
        {QStringLiteral("Employee"), QStringLiteral("LastFirstName"), 0, 60},
        {QStringLiteral("Department"), QStringLiteral("Department"), 62, 45},
        {QStringLiteral("Coverage"), QStringLiteral("CoverageType"), 109, 44},
        {QStringLiteral("Effective"), QStringLiteral("Effective"), 155, 22, TextAlignment::Left, kDateFormat},
        {QStringLiteral("Premium"), QStringLiteral("Premium"), 179, 24.2, kRight, kMoney},
    };
    b.addPageHeader(columns);
    Band &plan = groupBar(b, QStringLiteral("Plan"), viewName, QStringLiteral("PlanName"));
    // The plan type sits right-aligned in the same bar, ending at 123 + 78.7 = 201.7 mm.
    b.field(plan, viewName, QStringLiteral("PlanType"), QRectF(123, 1.8, 78.7, 4.6), {}, kRight, false, 8.5);
    b.addColumns(b.addBand(BandKind::Detail, kRowHeight), viewName, columns);

    // Built by hand instead of with groupTotal, because it holds both a count and a premium sum,
    // each reset per plan. The Plan group added above is what they reset on.
    Band &footer = b.addBand(BandKind::GroupFooter, 8, QStringLiteral("Plan"));
    b.rule(footer, 0.8, 0.2, 109, kWidth - 109);
    b.label(footer, QStringLiteral("Enrolled"), QRectF(109, 1.6, 20, 4.5), false);
    b.calculation(footer, CalcFunction::Count, viewName, QStringLiteral("LastFirstName"), ResetScope::Group,
                  QRectF(129, 1.6, 24, 4.5), kCount);
    b.calculation(footer, CalcFunction::Sum, viewName, QStringLiteral("Premium"), ResetScope::Group,
                  QRectF(169, 1.6, 34.2, 4.5), kMoney);
    b.addPageFooter();

    // Totals across all plans: the count column matches the footer's (129–153 mm), and the sum
    // column is wider and ends at 163 + 40.2 = 203.2.
    Band &summary = b.addBand(BandKind::Summary, 12);
    b.rule(summary, 2, 0.6);
    b.label(summary, QStringLiteral("All plans: enrolments"), QRectF(70, 3.6, 59, 5), true, kRight, 9.5);
    b.calculation(summary, CalcFunction::Count, viewName, QStringLiteral("LastFirstName"), ResetScope::Report,
                  QRectF(129, 3.6, 24, 5), kCount);
    b.calculation(summary, CalcFunction::Sum, viewName, QStringLiteral("Premium"), ResetScope::Report,
                  QRectF(163, 3.6, 40.2, 5), kMoney);
    return b.take();
}

ReportTemplate trainingRenewals()
{
    const QString viewName = QStringLiteral("Renewals");
    const QString training = QStringLiteral("TrainingDetails");
    ReportBuilder b(QStringLiteral("Training Due for Renewal"),
                    QStringLiteral("Courses whose certification runs out, soonest first"), viewName);
    DataView &view = b.addView(viewName, {kEmployee, training});
    addFields(
        view, training,
        {QStringLiteral("RenewalDate"), QStringLiteral("TrainingName"), QStringLiteral("CompletionDate")});
    addFields(view, kEmployee, {QStringLiteral("LastFirstName"), QStringLiteral("Department")});
    // Asked before it prints: the day up to which renewals are listed, or nothing for all of them.
    view.criteria = {
        criterion(training, QStringLiteral("RenewalDate"), CriterionOperator::NotBlank, {}, kDate),
        stillEmployed(),
        searchField(training, QStringLiteral("RenewalDate"), CriterionOperator::LessOrEqual, kDate)};
    // Soonest renewal first, then by name among renewals due on the same day.
    view.sort = {by(training, QStringLiteral("RenewalDate")), by(kEmployee, QStringLiteral("LastFirstName"))};
    const QList<Column> columns{
        {QStringLiteral("Due"), QStringLiteral("RenewalDate"), 0, 22, TextAlignment::Left, kDateFormat},
        {QStringLiteral("Employee"), QStringLiteral("LastFirstName"), 24, 50},
        {QStringLiteral("Department"), QStringLiteral("Department"), 76, 38},
        {QStringLiteral("Course"), QStringLiteral("TrainingName"), 116, 62},
        {QStringLiteral("Completed"), QStringLiteral("CompletionDate"), 180, 23.2, TextAlignment::Left,
         kDateFormat},
    };
    b.addPageHeader(columns);
    b.addColumns(b.addBand(BandKind::Detail, kRowHeight), viewName, columns);
    b.addPageFooter();
    reportTotal(b, viewName, QStringLiteral("Renewals listed"), QStringLiteral("LastFirstName"));
    return b.take();
}

// Each maker is a plain function pointer. The folder item takes the report's own name, which
// ReportBuilder set from the title, so item names match report titles.
QList<SampleReport> sampleReports()
{
    QList<SampleReport> reports;
    for (ReportTemplate (*make)() : {employeeRoster, phoneList, birthdaysByMonth, wageHistory, leaveBalances,
                                     benefitEnrolment, trainingRenewals}) {
        ReportTemplate report = make();
        // The name is taken before the report is moved into the item.
        const QString name = report.name;
        reports.append({name, std::move(report)});
    }
    return reports;
}

} // namespace kodal::reports
