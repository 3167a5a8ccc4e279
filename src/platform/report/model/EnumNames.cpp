/*
 * Defines, for each enumeration of the report template, the table of stored names and values that
 * enumName and enumFromName scan. Each table is a function-local static, built on first use and
 * then handed out by reference; C++ makes that first build safe across threads. Lookups are linear
 * and exact in letter case, so enumFromName<BandKind>("detail") finds nothing while "Detail" finds
 * BandKind::Detail. Changing a string here would stop enumFromName from finding the name that
 * earlier templates hold.
 */
#include "platform/report/model/EnumNames.h"

namespace kodal::report {

namespace {

// A vector of pairs rather than a map keeps the written order, which componentKinds() passes to
// the palette as it stands. When two entries share a value, enumName returns the first.
template <typename E> using Names = std::vector<std::pair<QString, E>>;

} // namespace

template <> const Names<ComponentKind> &enumNames<ComponentKind>()
{
    using K = ComponentKind;
    // Nineteen entries; this order is the order componentKinds() returns.
    static const Names<K> names{
        {QStringLiteral("Label"), K::Label},
        {QStringLiteral("DataText"), K::DataText},
        {QStringLiteral("Memo"), K::Memo},
        {QStringLiteral("DataMemo"), K::DataMemo},
        {QStringLiteral("RichText"), K::RichText},
        {QStringLiteral("DataRichText"), K::DataRichText},
        {QStringLiteral("Calculation"), K::Calculation},
        {QStringLiteral("Variable"), K::Variable},
        {QStringLiteral("SystemVariable"), K::SystemVariable},
        {QStringLiteral("Image"), K::Image},
        {QStringLiteral("DataImage"), K::DataImage},
        {QStringLiteral("Shape"), K::Shape},
        {QStringLiteral("Line"), K::Line},
        {QStringLiteral("BarCode"), K::BarCode},
        {QStringLiteral("DataBarCode"), K::DataBarCode},
        {QStringLiteral("Chart"), K::Chart},
        {QStringLiteral("DataChart"), K::DataChart},
        {QStringLiteral("Region"), K::Region},
        {QStringLiteral("SubReport"), K::SubReport},
    };
    return names;
}

template <> const Names<TextAlignment> &enumNames<TextAlignment>()
{
    // Three alignments. enumName of a value cast from a number outside them returns empty text.
    static const Names<TextAlignment> names{
        {QStringLiteral("Left"), TextAlignment::Left},
        {QStringLiteral("Center"), TextAlignment::Center},
        {QStringLiteral("Right"), TextAlignment::Right},
    };
    return names;
}

template <> const Names<CalcFunction> &enumNames<CalcFunction>()
{
    // Matching is exact, so enumFromName<CalcFunction>("Avg") or "average" gives nothing; only
    // "Average" is found.
    static const Names<CalcFunction> names{
        {QStringLiteral("Sum"), CalcFunction::Sum},
        {QStringLiteral("Count"), CalcFunction::Count},
        {QStringLiteral("Minimum"), CalcFunction::Minimum},
        {QStringLiteral("Maximum"), CalcFunction::Maximum},
        {QStringLiteral("Average"), CalcFunction::Average},
    };
    return names;
}

template <> const Names<ResetScope> &enumNames<ResetScope>()
{
    // "Report" here names a ResetScope. Each enumeration has its own table, so it cannot clash
    // with a name of another type.
    static const Names<ResetScope> names{
        {QStringLiteral("Report"), ResetScope::Report},
        {QStringLiteral("Page"), ResetScope::Page},
        {QStringLiteral("Group"), ResetScope::Group},
    };
    return names;
}

template <> const Names<SystemVariableKind> &enumNames<SystemVariableKind>()
{
    using K = SystemVariableKind;
    // Seven entries, each found only by its exact name, such as "PageNofM".
    static const Names<K> names{
        {QStringLiteral("PageNumber"), K::PageNumber},
        {QStringLiteral("PageCount"), K::PageCount},
        {QStringLiteral("PageNofM"), K::PageNofM},
        {QStringLiteral("Date"), K::Date},
        {QStringLiteral("Time"), K::Time},
        {QStringLiteral("PrintDateTime"), K::PrintDateTime},
        {QStringLiteral("DocumentName"), K::DocumentName},
    };
    return names;
}

template <> const Names<ShapeKind> &enumNames<ShapeKind>()
{
    static const Names<ShapeKind> names{
        {QStringLiteral("Rectangle"), ShapeKind::Rectangle},
        {QStringLiteral("RoundedRectangle"), ShapeKind::RoundedRectangle},
        {QStringLiteral("Ellipse"), ShapeKind::Ellipse},
    };
    return names;
}

template <> const Names<LineOrientation> &enumNames<LineOrientation>()
{
    static const Names<LineOrientation> names{
        {QStringLiteral("Horizontal"), LineOrientation::Horizontal},
        {QStringLiteral("Vertical"), LineOrientation::Vertical},
    };
    return names;
}

template <> const Names<ChartKind> &enumNames<ChartKind>()
{
    // "Line" is also a component kind, but enumFromName<ChartKind>("Line") searches only this
    // table and gives ChartKind::Line.
    static const Names<ChartKind> names{
        {QStringLiteral("Bar"), ChartKind::Bar},
        {QStringLiteral("Line"), ChartKind::Line},
        {QStringLiteral("Pie"), ChartKind::Pie},
    };
    return names;
}

template <> const Names<BandKind> &enumNames<BandKind>()
{
    // Seven band kinds; a name outside them makes enumFromName<BandKind> return nothing.
    static const Names<BandKind> names{
        {QStringLiteral("Title"), BandKind::Title},
        {QStringLiteral("PageHeader"), BandKind::PageHeader},
        {QStringLiteral("GroupHeader"), BandKind::GroupHeader},
        {QStringLiteral("Detail"), BandKind::Detail},
        {QStringLiteral("GroupFooter"), BandKind::GroupFooter},
        {QStringLiteral("PageFooter"), BandKind::PageFooter},
        {QStringLiteral("Summary"), BandKind::Summary},
    };
    return names;
}

template <> const Names<PageOrientation> &enumNames<PageOrientation>()
{
    static const Names<PageOrientation> names{
        {QStringLiteral("Portrait"), PageOrientation::Portrait},
        {QStringLiteral("Landscape"), PageOrientation::Landscape},
    };
    return names;
}

template <> const Names<JoinKind> &enumNames<JoinKind>()
{
    static const Names<JoinKind> names{
        {QStringLiteral("Inner"), JoinKind::Inner},
        {QStringLiteral("LeftOuter"), JoinKind::LeftOuter},
    };
    return names;
}

template <> const Names<CriterionOperator> &enumNames<CriterionOperator>()
{
    using O = CriterionOperator;
    // Twelve operators, the longest list after the component kinds; a lookup scans at most twelve
    // entries.
    static const Names<O> names{
        {QStringLiteral("Equal"), O::Equal},
        {QStringLiteral("NotEqual"), O::NotEqual},
        {QStringLiteral("Less"), O::Less},
        {QStringLiteral("LessOrEqual"), O::LessOrEqual},
        {QStringLiteral("Greater"), O::Greater},
        {QStringLiteral("GreaterOrEqual"), O::GreaterOrEqual},
        {QStringLiteral("BeginsWith"), O::BeginsWith},
        {QStringLiteral("Contains"), O::Contains},
        {QStringLiteral("Between"), O::Between},
        {QStringLiteral("InList"), O::InList},
        {QStringLiteral("Blank"), O::Blank},
        {QStringLiteral("NotBlank"), O::NotBlank},
    };
    return names;
}

template <> const Names<DataViewKind> &enumNames<DataViewKind>()
{
    // "Sql" is matched with that exact case; "SQL" would not be found.
    static const Names<DataViewKind> names{
        {QStringLiteral("Query"), DataViewKind::Query},
        {QStringLiteral("Sql"), DataViewKind::Sql},
    };
    return names;
}

} // namespace kodal::report
