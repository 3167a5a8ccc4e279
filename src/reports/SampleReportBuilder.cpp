/*
 * Assembles report templates piece by piece. ReportBuilder holds one ReportTemplate and appends
 * data views, bands and components to it, returning references to the stored items so callers can
 * set more properties at once. The free helpers make criteria, sort fields and groups, and stack
 * common bands (group bar, group total, summary) onto a builder. Bands are appended in the order
 * they are added. A group-scoped calculation binds to the most recently added group, so addGroup
 * must come before the group's footer. take() moves the finished template out.
 */
#include "reports/SampleReportBuilder.h"

namespace kodal::reports::sample {

using namespace report;

namespace {

// Ink for titles, headings and rules, a muted grey for the company line, subtitle and footer text,
// and the pale fill of group bars.
const QColor kInk(0x1f, 0x2a, 0x44);
const QColor kMuted(0x5a, 0x64, 0x78);
const QColor kShade(0xe6, 0xea, 0xf2);

} // namespace

// The title names both the report and its printed document, and it is kept for the page header and
// footer; the subtitle is used only in the page header.
ReportBuilder::ReportBuilder(const QString &title, const QString &subtitle, const QString &mainView)
    : m_title(title), m_subtitle(subtitle)
{
    m_report.name = title;
    m_report.page.documentName = title;
    m_report.mainView = mainView;
    m_report.noDataText = QStringLiteral("No records match this report.");
}

// Returns the copy held in the template, not the local, so fields, criteria and sorts set through
// the reference end up in the report.
DataView &ReportBuilder::addView(const QString &name, const QStringList &tables)
{
    DataView view;
    view.name = name;
    view.tables = tables;
    m_report.dataViews.append(view);
    return m_report.dataViews.last();
}

// `group` ties a group header or footer to a group of that name made by addGroup; other bands
// leave it empty. The returned band is the stored one that later calls fill.
Band &ReportBuilder::addBand(BandKind kind, double height, const QString &group)
{
    Band band;
    band.kind = kind;
    band.height = height;
    band.group = group;
    m_report.bands.push_back(band);
    return m_report.bands.back();
}

Component &ReportBuilder::add(Band &band, ComponentKind kind, const QString &prefix, const QRectF &rect)
{
    Component c;
    c.kind = kind;
    // One counter serves every kind, so names are unique within the report: if the first component
    // is a label it is Label1, and a field added next is DBText2.
    c.name = prefix + QString::number(m_next++);
    c.geometry = rect;
    band.components.push_back(c);
    return band.components.back();
}

Component &ReportBuilder::label(Band &band, const QString &text, const QRectF &rect, bool bold,
                                TextAlignment alignment, double points)
{
    Component &c = add(band, ComponentKind::Label, QStringLiteral("Label"), rect);
    c.text = text;
    c.font.bold = bold;
    c.font.pointSize = points;
    c.alignment = alignment;
    return c;
}

Component &ReportBuilder::field(Band &band, const QString &view, const QString &name, const QRectF &rect,
                                const QString &format, TextAlignment alignment, bool bold, double points)
{
    Component &c = add(band, ComponentKind::DataText, QStringLiteral("DBText"), rect);
    c.dataView = view;
    c.dataField = name;
    c.displayFormat = format;
    c.alignment = alignment;
    c.font.bold = bold;
    c.font.pointSize = points;
    return c;
}

Component &ReportBuilder::calculation(Band &band, CalcFunction function, const QString &view,
                                      const QString &name, ResetScope scope, const QRectF &rect,
                                      const QString &format)
{
    Component &c = add(band, ComponentKind::Calculation, QStringLiteral("DBCalc"), rect);
    c.calcFunction = function;
    c.dataView = view;
    c.dataField = name;
    c.resetScope = scope;
    // A group reset binds to the latest group added, so the group must exist before its footer is
    // built; with no groups the reset group stays unset.
    if (scope == ResetScope::Group && !m_report.groups.isEmpty())
        c.resetGroup = m_report.groups.last().name;
    c.displayFormat = format;
    // Calculations are always right-aligned, bold and 8.5 pt; callers adjust the font through the
    // returned reference, as reportTotal does.
    c.alignment = TextAlignment::Right;
    c.font.bold = true;
    c.font.pointSize = 8.5;
    return c;
}

Component &ReportBuilder::subReport(Band &band, const QString &view, const QRectF &rect,
                                    std::vector<Band> bands)
{
    Component &c = add(band, ComponentKind::SubReport, QStringLiteral("SubReport"), rect);
    c.dataView = view;
    // The sub-bands live inside the component, not in the report's own band list.
    c.subBands = std::move(bands);
    return c;
}

Component &ReportBuilder::rule(Band &band, double y, double penWidth, double x, double width)
{
    // A zero-height horizontal line at `y`; by default it spans the full printable width from the
    // left margin.
    Component &c = add(band, ComponentKind::Line, QStringLiteral("Line"), QRectF(x, y, width, 0));
    c.lineOrientation = LineOrientation::Horizontal;
    c.penWidth = penWidth;
    c.penColor = kInk;
    return c;
}

Component &ReportBuilder::shade(Band &band, const QRectF &rect)
{
    Component &c = add(band, ComponentKind::Shape, QStringLiteral("Shape"), rect);
    c.shape = ShapeKind::Rectangle;
    c.penColor = kShade;
    // The outline takes the fill colour, so only the fill shows.
    c.penWidth = 0;
    c.brushColor = kShade;
    return c;
}

void ReportBuilder::addPageHeader(const QList<Column> &columns)
{
    // With columns the band is 25 mm: company line at 0, title at 4, subtitle at 12.2, heavy rule
    // at 17.5, headings at 19 and a thin rule at 24. Without columns it ends at 19 mm, just below
    // the heavy rule.
    Band &header = addBand(BandKind::PageHeader, columns.isEmpty() ? 19 : 25);
    Component &company = label(header, QStringLiteral("Kodal Human Resources"), QRectF(0, 0, 100, 4), true,
                               TextAlignment::Left, 8);
    company.textColor = kMuted;
    Component &title = label(header, m_title, QRectF(0, 4, 150, 8), true, TextAlignment::Left, 16);
    title.textColor = kInk;
    Component &subtitle = label(header, m_subtitle, QRectF(0, 12.2, 150, 4.5), false, TextAlignment::Left, 9);
    subtitle.textColor = kMuted;
    rule(header, 17.5, 0.6);
    for (const Column &column : columns) {
        Component &heading =
            label(header, column.heading, QRectF(column.x, 19, column.width, 4.5), true, column.alignment, 8);
        heading.textColor = kInk;
    }
    if (!columns.isEmpty())
        rule(header, 24, 0.2);
}

void ReportBuilder::addPageFooter()
{
    // Left to right under a thin rule: "Printed" with the print date (0–80 mm), the title centred
    // in 80–123.2 mm, and the page count right-aligned in the last 50 mm (153.2–203.2).
    Band &footer = addBand(BandKind::PageFooter, 8);
    rule(footer, 1.5, 0.2);
    label(footer, QStringLiteral("Printed"), QRectF(0, 2.5, 11, 4), false, TextAlignment::Left, 7.5)
        .textColor = kMuted;
    Component &printed =
        add(footer, ComponentKind::SystemVariable, QStringLiteral("SystemVariable"), QRectF(11, 2.5, 69, 4));
    printed.systemVariable = SystemVariableKind::PrintDateTime;
    printed.displayFormat = QStringLiteral("MMMM d, yyyy h:mm AP");
    printed.font.pointSize = 7.5;
    printed.textColor = kMuted;
    Component &name = label(footer, m_title, QRectF(80, 2.5, 43.2, 4), false, TextAlignment::Center, 7.5);
    name.textColor = kMuted;
    Component &page = add(footer, ComponentKind::SystemVariable, QStringLiteral("SystemVariable"),
                          QRectF(kWidth - 50, 2.5, 50, 4));
    page.systemVariable = SystemVariableKind::PageNofM;
    page.alignment = TextAlignment::Right;
    page.font.pointSize = 7.5;
    page.textColor = kMuted;
}

void ReportBuilder::addColumns(Band &band, const QString &view, const QList<Column> &columns, double y)
{
    // Each field takes its heading's x and width, so values line up under the headings of
    // addPageHeader.
    for (const Column &column : columns)
        field(band, view, column.field, QRectF(column.x, y, column.width, 4), column.format,
              column.alignment);
}

void addFields(DataView &view, const QString &table, const QStringList &names)
{
    for (const QString &name : names)
        view.fields.append({table, name, {}});
}

SortField by(const QString &table, const QString &field, bool descending)
{
    // Ascending unless `descending` is set.
    return {table, field, descending};
}

SearchCriterion stillEmployed()
{
    return criterion(kEmployee, QStringLiteral("CurrentStatus"), CriterionOperator::NotEqual,
                     QStringLiteral("Terminated"), kString);
}

void addGroup(ReportTemplate &report, const QString &name, const QString &view, const QString &field)
{
    Group group;
    group.name = name;
    group.dataView = view;
    // Groups are added with keepTogether off.
    group.breakField = field;
    group.keepTogether = false;
    report.groups.append(group);
}

Band &groupBar(ReportBuilder &b, const QString &group, const QString &view, const QString &field,
               const QString &format)
{
    // An 8 mm header: a 5.6 mm shade across the full width from 1.2 mm, with the field in bold 9.5
    // pt inside it. The band is returned so callers can add more to the bar.
    Band &band = b.addBand(BandKind::GroupHeader, 8, group);
    b.shade(band, QRectF(0, 1.2, kWidth, 5.6));
    b.field(band, view, field, QRectF(1.5, 1.8, 120, 4.6), format, TextAlignment::Left, true, 9.5);
    return band;
}

void groupTotal(ReportBuilder &b, const QString &group, const QString &view, const QString &text,
                const QString &countField)
{
    Band &band = b.addBand(BandKind::GroupFooter, 8, group);
    // The count fills 183–203.2 mm, ending at the printable width, with its label ending at 181
    // just left of it; the rule starts at 120 mm.
    b.rule(band, 0.8, 0.2, 120, kWidth - 120);
    b.label(band, text, QRectF(110, 1.6, 71, 4.5), false, kRight);
    b.calculation(band, CalcFunction::Count, view, countField, ResetScope::Group, QRectF(183, 1.6, 20.2, 4.5),
                  kCount);
}

void reportTotal(ReportBuilder &b, const QString &view, const QString &text, const QString &countField)
{
    // The same count column as groupTotal, but reset per report, on a 12 mm band under a heavy 0.6
    // rule, with label and count in 9.5 pt.
    Band &band = b.addBand(BandKind::Summary, 12);
    b.rule(band, 2, 0.6);
    b.label(band, text, QRectF(100, 3.6, 81, 5), true, kRight, 9.5);
    b.calculation(band, CalcFunction::Count, view, countField, ResetScope::Report, QRectF(183, 3.6, 20.2, 5),
                  kCount)
        .font.pointSize = 9.5;
}

SearchCriterion criterion(const QString &table, const QString &field, CriterionOperator op,
                          const QString &value, const QString &dataType)
{
    SearchCriterion c;
    c.table = table;
    c.field = field;
    c.op = op;
    c.value = value;
    c.dataType = dataType;
    return c;
}

SearchCriterion searchField(const QString &table, const QString &field, CriterionOperator op,
                            const QString &dataType)
{
    // No fixed value: the flag makes it a search field, whose value is asked for before the report
    // prints.
    SearchCriterion c = criterion(table, field, op, {}, dataType);
    c.searchField = true;
    return c;
}

} // namespace kodal::reports::sample
