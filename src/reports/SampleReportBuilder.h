#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QList>
#include <QString>

// Lays out the sample reports: a company-style page header (title, subtitle, column headings between rules),
// detail columns under their headings, and a page footer with the print date and "Page n of m". Geometry in
// mm on Letter; x is measured from the left margin.
namespace kodal::reports::sample {

// A column of the detail band and its heading.
struct Column
{
    QString heading;
    QString field;
    double x = 0;
    double width = 0;
    report::TextAlignment alignment = report::TextAlignment::Left;
    QString format;
};

constexpr double kWidth = 203.2; // Letter less the two margins
constexpr double kRowHeight = 4.8;
constexpr auto kRight = report::TextAlignment::Right;
const QString kEmployee = QStringLiteral("Employee");
const QString kString = QStringLiteral("String");
const QString kDate = QStringLiteral("Date");
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");
const QString kMoney = QStringLiteral("$#,##0.00");
const QString kCount = QStringLiteral("#,##0");

class ReportBuilder
{
public:
    ReportBuilder(const QString &title, const QString &subtitle, const QString &mainView);

    report::ReportTemplate &report() { return m_report; }
    report::ReportTemplate take() { return std::move(m_report); }

    report::DataView &addView(const QString &name, const QStringList &tables);
    // The page header with the column headings (none when `columns` is empty).
    void addPageHeader(const QList<Column> &columns);
    // The page footer: print date, report name, "Page n of m".
    void addPageFooter();
    report::Band &addBand(report::BandKind kind, double height, const QString &group = {});
    // The columns as data fields of `view`, one row high.
    void addColumns(report::Band &band, const QString &view, const QList<Column> &columns, double y = 0.4);

    report::Component &label(report::Band &band, const QString &text, const QRectF &rect, bool bold = false,
                             report::TextAlignment alignment = report::TextAlignment::Left,
                             double points = 8.5);
    report::Component &field(report::Band &band, const QString &view, const QString &field,
                             const QRectF &rect, const QString &format = {},
                             report::TextAlignment alignment = report::TextAlignment::Left, bool bold = false,
                             double points = 8.5);
    report::Component &calculation(report::Band &band, report::CalcFunction function, const QString &view,
                                   const QString &field, report::ResetScope scope, const QRectF &rect,
                                   const QString &format = {});
    // A sub-report over `view` with its own bands, printed once per row of the band that holds it.
    report::Component &subReport(report::Band &band, const QString &view, const QRectF &rect,
                                 std::vector<report::Band> bands);
    report::Component &rule(report::Band &band, double y, double penWidth = 0.2, double x = 0,
                            double width = kWidth);
    report::Component &shade(report::Band &band, const QRectF &rect);

private:
    report::Component &add(report::Band &band, report::ComponentKind kind, const QString &prefix,
                           const QRectF &rect);

    report::ReportTemplate m_report;
    QString m_title;
    QString m_subtitle;
    int m_next = 1;
};

// A fixed criterion or a search field of a view.
report::SearchCriterion criterion(const QString &table, const QString &field, report::CriterionOperator op,
                                  const QString &value, const QString &dataType);
report::SearchCriterion searchField(const QString &table, const QString &field, report::CriterionOperator op,
                                    const QString &dataType);

void addFields(report::DataView &view, const QString &table, const QStringList &names);
report::SortField by(const QString &table, const QString &field, bool descending = false);
// Former employees are in none of the staff lists.
report::SearchCriterion stillEmployed();
void addGroup(report::ReportTemplate &report, const QString &name, const QString &view, const QString &field);
// A shaded bar opening a group, with the group's field in bold.
report::Band &groupBar(ReportBuilder &b, const QString &group, const QString &view, const QString &field,
                       const QString &format = {});
// A line closing a group with its count right-aligned under the last column.
void groupTotal(ReportBuilder &b, const QString &group, const QString &view, const QString &text,
                const QString &countField);
// The summary: a heavy rule and the count of the whole report.
void reportTotal(ReportBuilder &b, const QString &view, const QString &text, const QString &countField);

} // namespace kodal::reports::sample
