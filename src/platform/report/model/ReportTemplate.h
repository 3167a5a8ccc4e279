#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

// A report as its user designed it: page, bands and their components, groups and data views. Geometry is in
// millimetres, relative to the band (or region) that holds a component. Plain values, so a template can be
// copied whole (the designer's undo keeps copies) and compared.
namespace kodal::report {

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontSpec &) const = default;
};

enum class ComponentKind {
    Label,
    DataText,
    Memo,
    DataMemo,
    RichText,
    DataRichText,
    Calculation,
    Variable,
    SystemVariable,
    Image,
    DataImage,
    Shape,
    Line,
    BarCode,
    DataBarCode,
    Chart,
    DataChart,
    Region,
    SubReport,
};

enum class TextAlignment { Left, Center, Right };
enum class CalcFunction { Sum, Count, Minimum, Maximum, Average };
// When a calculation starts again from nothing: at each break of a group, each page, or never (whole report).
enum class ResetScope { Report, Page, Group };
enum class SystemVariableKind { PageNumber, PageCount, PageNofM, Date, Time, PrintDateTime, DocumentName };
enum class ShapeKind { Rectangle, RoundedRectangle, Ellipse };
enum class LineOrientation { Horizontal, Vertical };
enum class ChartKind { Bar, Line, Pie };

struct Band;

struct Component
{
    ComponentKind kind = ComponentKind::Label;
    QString name;        // unique in the template, e.g. "Label1"
    QRectF geometry;     // mm, relative to the holding band or region
    FontSpec font;
    QColor textColor = Qt::black;
    QColor backColor;    // invalid = transparent
    TextAlignment alignment = TextAlignment::Left;
    bool wordWrap = false;
    bool stretch = false; // memos and rich text grow downwards with their content, and their band with them
    bool visible = true;

    // Label caption, memo text, rich text (HTML), bar code data, or a variable's expression.
    QString text;
    // Data-aware kinds (and calculations, data charts, data images): the view and the field they show.
    QString dataView;
    QString dataField;
    // Display format for numbers and dates ("$#,##0.00", "M/d/yyyy"); empty = as stored.
    QString displayFormat;

    // Calculation
    CalcFunction calcFunction = CalcFunction::Sum;
    ResetScope resetScope = ResetScope::Report;
    QString resetGroup; // the group's name when resetScope is Group

    // System variable
    SystemVariableKind systemVariable = SystemVariableKind::PageNumber;

    // Image: the picture itself (PNG or JPEG bytes) kept in the template; stretched or kept in proportion.
    QByteArray picture;
    bool keepAspect = true;

    // Shape and line
    ShapeKind shape = ShapeKind::Rectangle;
    LineOrientation lineOrientation = LineOrientation::Horizontal;
    QColor penColor = Qt::black;
    double penWidth = 0.25; // mm
    QColor brushColor;       // invalid = no fill

    // Bar code: a symbology name ("Code128", "Code39", "EAN13", "QRCode", ...) and whether its text is printed.
    QString barcodeType = QStringLiteral("Code128");
    bool barcodeShowText = true;

    // Chart: kind, and the fields of `dataView` that give categories and values.
    ChartKind chartKind = ChartKind::Bar;
    QString chartCategoryField;
    QString chartValueField;
    QString chartTitle;

    // Region: components that move together, drawn inside a frame when `frame` is on.
    bool frame = false;
    std::vector<Component> children;

    // Sub-report: its own bands, printed once per row of the holding band, over `dataView` (a detail view
    // linked to its master by fields in the data view itself).
    std::vector<Band> subBands;

    bool operator==(const Component &) const;
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };

struct Band
{
    BandKind kind = BandKind::Detail;
    QString group;       // the group's name, for group headers and footers
    double height = 13.229; // mm
    bool stretch = false;
    bool keepTogether = false;
    bool newPageBefore = false;
    bool visible = true;
    std::vector<Component> components;
    bool operator==(const Band &) const = default;
};

struct Group
{
    QString name;       // unique, e.g. "Group1"
    QString dataView;
    QString breakField; // a new group starts when this field's value changes
    bool newPage = false;
    bool keepTogether = false;
    bool operator==(const Group &) const = default;
};

enum class PageOrientation { Portrait, Landscape };

struct PageSetup
{
    QString paperName = QStringLiteral("Letter"); // "Letter", "A4", "Legal", or "Custom"
    QSizeF paperSize{215.9, 279.401};            // mm, portrait
    PageOrientation orientation = PageOrientation::Portrait;
    double marginLeft = 6.35;
    double marginTop = 6.35;
    double marginRight = 6.35;
    double marginBottom = 6.35;
    QString documentName = QStringLiteral("Report");
    QString printerName = QStringLiteral("Default");
    QString binName = QStringLiteral("Default");
    bool operator==(const PageSetup &) const = default;
};

// ---- Data views ----------------------------------------------------------------------------------------

enum class JoinKind { Inner, LeftOuter };

struct ViewJoin
{
    QString leftTable;
    QString rightTable;
    JoinKind kind = JoinKind::Inner;
    QStringList leftFields;
    QStringList rightFields;
    bool operator==(const ViewJoin &) const = default;
};

struct ViewField
{
    QString table;
    QString field;
    QString alias; // the name the report's components use; empty = the field's own name
    bool operator==(const ViewField &) const = default;
};

enum class CriterionOperator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    BeginsWith,
    Contains,
    Between, // value and value2
    InList,  // values separated by commas
    Blank,
    NotBlank,
};

struct SearchCriterion
{
    QString table;
    QString field;
    CriterionOperator op = CriterionOperator::Equal;
    QString value;  // as typed, converted to the field's data type when the view runs
    QString value2; // the upper bound of Between
    bool searchField = false; // asked of the user before the report runs
    bool mandatory = false;   // a search field the user must fill
    bool caseSensitive = true;
    QString dataType;         // the dictionary's data type of the field ("String", "Integer", "Date", ...)
    bool operator==(const SearchCriterion &) const = default;
};

struct SortField
{
    QString table;
    QString field;
    bool descending = false;
    bool operator==(const SortField &) const = default;
};

enum class DataViewKind { Query, Sql };

struct DataView
{
    QString name; // unique, e.g. "Employee"; the components' dataView
    DataViewKind kind = DataViewKind::Query;
    // Query view: tables from the dictionary, their joins, the fields shown, criteria and sort.
    QStringList tables;
    QList<ViewJoin> joins;
    QList<ViewField> fields;
    QList<SearchCriterion> criteria;
    QList<SortField> sort;
    // SQL view: the statement as the user typed it (run read-only).
    QString sql;
    // A detail view follows a master view's current row: its `detailFields` equal the master's `masterFields`.
    QString masterView;
    QStringList masterFields;
    QStringList detailFields;
    // A dataset filter in the filter grammar, put on top of the SQL and criteria (case-insensitive when
    // `filterCaseInsensitive`).
    QString filter;
    bool filterCaseInsensitive = false;
    bool operator==(const DataView &) const = default;
};

// ---- The template --------------------------------------------------------------------------------------

struct ReportTemplate
{
    static constexpr int currentVersion = 1;

    QString name;
    PageSetup page;
    QString mainView;             // the view whose rows drive the detail band; empty = one pass, no data
    QList<DataView> dataViews;
    QList<Group> groups;          // outermost first
    std::vector<Band> bands;      // in print order: title, page header, group headers, detail, ...
    QString noDataText = QStringLiteral("No data found.");

    const DataView *view(const QString &name) const;
    bool hasSearchFields() const;
    bool operator==(const ReportTemplate &) const = default;
};

} // namespace kodal::report
