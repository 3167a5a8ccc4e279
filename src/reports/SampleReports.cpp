/*
 * Builds four of the sample report templates with ReportBuilder. Each first sets up its data view
 * (fields, criteria, sort) and any group, then adds the page header and its bands, and moves the
 * template out with take(). One column list feeds both the page-header headings and the detail
 * fields, so a heading and its values share an x and width. The roster, the phone list and the
 * wage history read tables through dictionary views; the birthday list reads an SQL view instead.
 */
#include "reports/SampleReports.h"

#include "reports/SampleReportBuilder.h"

namespace kodal::reports {

using namespace report;
using sample::Column;
using sample::kRowHeight;
using sample::kWidth;
using sample::ReportBuilder;
using namespace sample;

ReportTemplate employeeRoster()
{
    ReportBuilder b(QStringLiteral("Employee Roster"), QStringLiteral("Current staff by department"),
                    kEmployee);
    DataView &view = b.addView(kEmployee, {kEmployee});
    addFields(view, kEmployee,
              {QStringLiteral("Department"), QStringLiteral("LastFirstName"), QStringLiteral("EmployeeID"),
               QStringLiteral("JobTitle"), QStringLiteral("HireDate"), QStringLiteral("BusinessPhone"),
               QStringLiteral("CurrentStatus")});
    view.criteria = {stillEmployed()};
    // Sorting on Department first keeps each department's rows together, so the Department group
    // breaks once per department.
    view.sort = {by(kEmployee, QStringLiteral("Department")), by(kEmployee, QStringLiteral("LastFirstName"))};
    // Added before groupTotal, whose count resets on the latest group.
    addGroup(b.report(), QStringLiteral("Department"), kEmployee, QStringLiteral("Department"));
    // Columns fill the width with 2 mm gaps: Employee 0–52, ID 54–72, and so on, with Status at
    // 172 + 31.2 = 203.2, the printable width.
    const QList<Column> columns{
        {QStringLiteral("Employee"), QStringLiteral("LastFirstName"), 0, 52},
        {QStringLiteral("ID"), QStringLiteral("EmployeeID"), 54, 18},
        {QStringLiteral("Job Title"), QStringLiteral("JobTitle"), 74, 46},
        {QStringLiteral("Hired"), QStringLiteral("HireDate"), 122, 20, TextAlignment::Left, kDateFormat},
        {QStringLiteral("Business Phone"), QStringLiteral("BusinessPhone"), 144, 26},
        {QStringLiteral("Status"), QStringLiteral("CurrentStatus"), 172, 31.2},
    };
    b.addPageHeader(columns);
    groupBar(b, QStringLiteral("Department"), kEmployee, QStringLiteral("Department"));
    b.addColumns(b.addBand(BandKind::Detail, kRowHeight), kEmployee, columns);
    // A count over LastFirstName, reset at each department break.
    groupTotal(b, QStringLiteral("Department"), kEmployee, QStringLiteral("Employees in the department"),
               QStringLiteral("LastFirstName"));
    b.addPageFooter();
    // The same count over the whole report, printed once at the end.
    reportTotal(b, kEmployee, QStringLiteral("Total employees"), QStringLiteral("LastFirstName"));
    return b.take();
}

ReportTemplate phoneList()
{
    ReportBuilder b(QStringLiteral("Employee Phone List"), QStringLiteral("Business and mobile numbers"),
                    kEmployee);
    DataView &view = b.addView(kEmployee, {kEmployee});
    addFields(view, kEmployee,
              {QStringLiteral("LastFirstName"), QStringLiteral("Department"), QStringLiteral("BusinessPhone"),
               QStringLiteral("BusinessPhExt"), QStringLiteral("MobilePhone"), QStringLiteral("EmailAddr1")});
    // Asked before the list prints: a department (or the beginning of one), or nothing for everyone.
    view.criteria = {stillEmployed(), sample::searchField(kEmployee, QStringLiteral("Department"),
                                                          CriterionOperator::BeginsWith, kString)};
    // By name alone, with no group, so there are no group bars or group totals.
    view.sort = {by(kEmployee, QStringLiteral("LastFirstName"))};
    // E-mail ends the row at 149 + 54.2 = 203.2.
    const QList<Column> columns{
        {QStringLiteral("Employee"), QStringLiteral("LastFirstName"), 0, 44},
        {QStringLiteral("Department"), QStringLiteral("Department"), 46, 34},
        {QStringLiteral("Business Phone"), QStringLiteral("BusinessPhone"), 82, 26},
        {QStringLiteral("Ext."), QStringLiteral("BusinessPhExt"), 110, 9},
        {QStringLiteral("Mobile"), QStringLiteral("MobilePhone"), 121, 26},
        {QStringLiteral("E-mail"), QStringLiteral("EmailAddr1"), 149, 54.2},
    };
    b.addPageHeader(columns);
    b.addColumns(b.addBand(BandKind::Detail, kRowHeight), kEmployee, columns);
    b.addPageFooter();
    reportTotal(b, kEmployee, QStringLiteral("Employees listed"), QStringLiteral("LastFirstName"));
    return b.take();
}

ReportTemplate birthdaysByMonth()
{
    ReportBuilder b(QStringLiteral("Birthdays by Month"), QStringLiteral("Current staff, month by month"),
                    kEmployee);
    // Within a month the list runs by the day of the month, which no dictionary field holds: an SQL view
    // sorts on the day taken from the stored date (YYYY-MM-DD), and on the name between namesakes of a day.
    DataView &view = b.addView(kEmployee, {});
    view.kind = DataViewKind::Sql;
    // substr(DOB, 9, 2) takes characters 9–10 of YYYY-MM-DD, the day: '1984-03-17' gives '17'. The
    // query spells out current staff itself, counting a NULL status as employed, and drops rows
    // with no birth date.
    view.sql = QStringLiteral(
        "SELECT BirthMonth, DOB, LastFirstName, Department, JobTitle\n"
        "FROM Employee\n"
        "WHERE (CurrentStatus IS NULL OR CurrentStatus <> 'Terminated') AND DOB IS NOT NULL AND DOB <> ''\n"
        "ORDER BY BirthMonth, substr(DOB, 9, 2), LastFirstName");
    // The group breaks on BirthMonth, which the query sorts on first.
    addGroup(b.report(), QStringLiteral("Month"), kEmployee, QStringLiteral("BirthMonth"));
    const QList<Column> columns{
        {QStringLiteral("Employee"), QStringLiteral("LastFirstName"), 0, 60},
        {QStringLiteral("Birthday"), QStringLiteral("DOB"), 62, 30, TextAlignment::Left,
         QStringLiteral("MMMM d")},
        {QStringLiteral("Department"), QStringLiteral("Department"), 94, 50},
        {QStringLiteral("Job Title"), QStringLiteral("JobTitle"), 146, 57.2},
    };
    b.addPageHeader(columns);
    // The month's name, from the first birthday of the group.
    groupBar(b, QStringLiteral("Month"), kEmployee, QStringLiteral("DOB"), QStringLiteral("MMMM"));
    b.addColumns(b.addBand(BandKind::Detail, kRowHeight), kEmployee, columns);
    groupTotal(b, QStringLiteral("Month"), kEmployee, QStringLiteral("Birthdays this month"),
               QStringLiteral("LastFirstName"));
    // No summary band: only the per-month counts print.
    b.addPageFooter();
    return b.take();
}

ReportTemplate wageHistory()
{
    ReportBuilder b(QStringLiteral("Wage History"), QStringLiteral("Every change of pay, latest first"),
                    kEmployee);
    DataView &employees = b.addView(kEmployee, {kEmployee});
    addFields(employees, kEmployee,
              {QStringLiteral("SSN"), QStringLiteral("LastFirstName"), QStringLiteral("EmployeeID"),
               QStringLiteral("Department"), QStringLiteral("JobTitle"), QStringLiteral("PayRate")});
    // Only employees are filtered; their wage rows come through the master link below.
    employees.criteria = {stillEmployed()};
    employees.sort = {by(kEmployee, QStringLiteral("LastFirstName"))};
    const QString wagesView = QStringLiteral("Wages");
    DataView &wages = b.addView(wagesView, {QStringLiteral("Wages")});
    addFields(wages, QStringLiteral("Wages"),
              {QStringLiteral("WageChangeDate"), QStringLiteral("AdjReason"), QStringLiteral("PayRate"),
               QStringLiteral("PayType"), QStringLiteral("PayPeriod"), QStringLiteral("Supervisor")});
    // Latest change first: by date descending, then by time within one day.
    wages.sort = {by(QStringLiteral("Wages"), QStringLiteral("WageChangeDate"), true),
                  by(QStringLiteral("Wages"), QStringLiteral("WageChangeTime"), true)};
    // Links Wages to Employee on SSN, so each employee's sub-report holds only the wage rows with
    // that SSN. SSN is fetched in the Employee view for this link, though no column prints it.
    wages.masterView = kEmployee;
    wages.masterFields = {QStringLiteral("SSN")};
    wages.detailFields = {QStringLiteral("SSN")};

    const QList<Column> columns{
        {QStringLiteral("Employee"), QStringLiteral("LastFirstName"), 0, 52},
        {QStringLiteral("ID"), QStringLiteral("EmployeeID"), 54, 18},
        {QStringLiteral("Department"), QStringLiteral("Department"), 74, 44},
        {QStringLiteral("Job Title"), QStringLiteral("JobTitle"), 120, 56},
        {QStringLiteral("Current Rate"), QStringLiteral("PayRate"), 178, 25.2, kRight, kMoney},
    };
    b.addPageHeader(columns);
    // The band is 19 mm, with the shaded bar at 0.8–6.4 and the sub-report at 7.5–17.5. It is set
    // to stretch and to keep together, since an employee's sub-report grows with the number of
    // wage rows.
    Band &detail = b.addBand(BandKind::Detail, 19);
    detail.stretch = true;
    detail.keepTogether = true;
    b.shade(detail, QRectF(0, 0.8, kWidth, 5.6));
    // Bold fields placed 1.4 mm down inside the shade, in place of addColumns' plain row.
    for (const Column &column : columns)
        b.field(detail, kEmployee, column.field, QRectF(column.x, 1.4, column.width, 4.6), column.format,
                column.alignment, true);

    // The sub-report: headings once per employee, then a line per change of wage.
    const QList<Column> history{
        {QStringLiteral("Changed"), QStringLiteral("WageChangeDate"), 0, 22, TextAlignment::Left,
         kDateFormat},
        {QStringLiteral("Reason"), QStringLiteral("AdjReason"), 24, 50},
        {QStringLiteral("Rate"), QStringLiteral("PayRate"), 76, 25, kRight, kMoney},
        {QStringLiteral("Type"), QStringLiteral("PayType"), 105, 18},
        {QStringLiteral("Period"), QStringLiteral("PayPeriod"), 125, 28},
        {QStringLiteral("Supervisor"), QStringLiteral("Supervisor"), 155, 40.2},
    };
    // The sub-report's bands are locals, not made with addBand, so they stay out of the report's
    // band list and are moved into the sub-report component.
    Band heads;
    heads.kind = BandKind::Title;
    heads.height = 5;
    Band rows;
    rows.kind = BandKind::Detail;
    rows.height = 4.4;
    for (const Column &column : history) {
        b.label(heads, column.heading, QRectF(column.x, 0.5, column.width, 4), true, column.alignment, 7.5);
        b.field(rows, wagesView, column.field, QRectF(column.x, 0.2, column.width, 4), column.format,
                column.alignment, false, 8);
    }
    // 195.2 mm matches the sub-report, which starts 8 mm in (8 + 195.2 = 203.2), and the last
    // history column ends there (155 + 40.2).
    b.rule(heads, 4.6, 0.15, 0, 195.2);
    b.subReport(detail, wagesView, QRectF(8, 7.5, 195.2, 10), {heads, rows});
    b.addPageFooter();
    return b.take();
}

} // namespace kodal::reports
