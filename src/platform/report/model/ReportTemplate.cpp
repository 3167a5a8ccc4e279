/*
 * Supplies the out-of-line members of the template model: equality for Component and two lookups
 * over a template's data views. Component equality compares every member. Through its children and
 * subBands vectors it also compares nested regions and sub-report bands, so two templates compare
 * equal only if their whole component trees match.
 */
#include "platform/report/model/ReportTemplate.h"

namespace kodal::report {

// std::tie lists each member by hand, so a member added to Component must be added here as well,
// or two components differing only in it would compare equal.
bool Component::operator==(const Component &other) const
{
    auto tie = [](const Component &c) {
        return std::tie(c.kind, c.name, c.geometry, c.font, c.textColor, c.backColor, c.alignment, c.wordWrap,
                        c.stretch, c.visible, c.text, c.dataView, c.dataField, c.displayFormat, c.calcFunction,
                        c.resetScope, c.resetGroup, c.systemVariable, c.picture, c.keepAspect, c.shape,
                        c.lineOrientation, c.penColor, c.penWidth, c.brushColor, c.barcodeType,
                        c.barcodeShowText, c.chartKind, c.chartCategoryField, c.chartValueField, c.chartTitle,
                        c.frame, c.children, c.subBands);
    };
    return tie(*this) == tie(other);
}

// Names match ignoring case, and the first match wins. The pointer points into dataViews and is
// nullptr when no view has the name.
const DataView *ReportTemplate::view(const QString &viewName) const
{
    for (const DataView &v : dataViews) {
        if (v.name.compare(viewName, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

// Stops at the first criterion marked as a search field. A template without views, or with no
// criteria, gives false.
bool ReportTemplate::hasSearchFields() const
{
    for (const DataView &v : dataViews) {
        for (const SearchCriterion &c : v.criteria) {
            if (c.searchField)
                return true;
        }
    }
    return false;
}

} // namespace kodal::report
