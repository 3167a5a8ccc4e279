#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

// The layout edits of the Design tab as plain functions on a template, so each one is a single step for the
// document's undo and can be checked without a window. Components are addressed by band and index, a
// region's child by its index among the region's children, all inside the bands being designed: the main
// report's or a sub-report's own.
namespace kodal::report {

// A sub-report whose bands are designed: its band and index among the bands the steps before it opened (the
// first step in the main report), and, for one standing in a region, its place among the region's children
// (and theirs, for regions inside regions).
struct ScopeStep
{
    int band = -1;
    int index = -1;
    std::vector<int> path = {};
    bool operator==(const ScopeStep &) const = default;
    auto operator<=>(const ScopeStep &) const = default;
};
// The bands being designed: the main report's (no steps) or a sub-report's.
using DesignScope = std::vector<ScopeStep>;

// A component: `index` on band `band`; for one inside a region, `path` gives its index among the children
// of that region, then among the children of that child region, and so on (the last is its own index).
struct ComponentRef
{
    int band = -1;
    int index = -1;
    std::vector<int> path = {};
    DesignScope scope = {};
    bool operator==(const ComponentRef &) const = default;
    auto operator<=>(const ComponentRef &) const = default;

    bool inRegion() const { return !path.empty(); }
    // The region holding a component inside one.
    ComponentRef region() const;
    // Whether this component stands inside `outer` (a region), at any depth.
    bool isInside(const ComponentRef &outer) const;
};

// Where a dragged component lands: a band of its scope and, when `region` names a region on that band (at
// any depth), that region's children; `topLeft` in mm inside the band or region.
struct Destination
{
    int band = -1;
    QString region;
    QPointF topLeft;
};

enum class AlignKind {
    Left,
    Right,
    Top,
    Bottom,
    HorizontalCentres,
    VerticalCentres,
    SpaceHorizontally,
    SpaceVertically,
    SameWidth,
    SameHeight,
};

// The MIME type of components on the clipboard: a template holding one band with the copied components.
inline constexpr const char *componentsMimeType = "application/x-kodal-report-components";
// The MIME type of a field dragged from the data tree: the view's name and the field's, one a line.
inline constexpr const char *fieldMimeType = "application/x-kodal-report-field";

// The first free name for a kind: Label1, DBText1, Memo2... (data kinds begin with "DB"), unique in the
// whole template, regions and sub-reports included.
QString uniqueComponentName(const ReportTemplate &report, ComponentKind kind);
QSizeF defaultComponentSize(ComponentKind kind);

// The width a band offers its components: the paper's, as oriented, less the side margins.
double bandWidthMm(const PageSetup &page);

// How many characters a field shows, from the catalog's entry limit of a text column, else from its data type
// (the dictionary's "String", "Date", "Currency", ...).
int fieldDisplayChars(const QString &dataType, int size);
// Whether a component anywhere in the template has the name, ignoring case.
bool nameInUse(const ReportTemplate &report, const QString &name);

// A component of `kind` as the palette places it at `topLeft` (mm in its band), with its unique name.
Component newComponent(const ReportTemplate &report, ComponentKind kind, QPointF topLeft);

// `value` on the nearest grid line; unchanged when `grid` is not positive.
double snapped(double value, double grid);

// The bands a scope opens; none when a step does not lead to a sub-report.
std::vector<Band> *bandsOf(ReportTemplate &report, const DesignScope &scope);
const std::vector<Band> *bandsOf(const ReportTemplate &report, const DesignScope &scope);
// The scope of a sub-report's own bands; the sub-report is a component standing on a band.
DesignScope scopeOf(const ComponentRef &subReport);

Component *componentAt(ReportTemplate &report, const ComponentRef &ref);
const Component *componentAt(const ReportTemplate &report, const ComponentRef &ref);

// Where the band or region holding a component puts its corner, in mm from the band's corner.
QPointF holderOffset(const ReportTemplate &report, const ComponentRef &ref);

// Adds a component to a band of the main report, or of a scope, and answers where it went. With `region`
// (a region on that band, at any depth) the component becomes the region's child.
ComponentRef addComponent(ReportTemplate &report, int band, Component component);
ComponentRef addComponent(ReportTemplate &report, const DesignScope &scope, int band, Component component,
                          const ComponentRef &region = {});

// Moves the components (all of one scope) to their destinations, one each in the same order: to another
// band, into a region or out of it. A region takes its children along. Answers the new references.
QList<ComponentRef> relocateComponents(ReportTemplate &report, const QList<ComponentRef> &refs,
                                       const QList<Destination> &destinations);

// Whether the bands have one of `kind`, and adds (empty, in its place in the printing order) or removes it.
bool hasBand(const std::vector<Band> &bands, BandKind kind);
void showBand(std::vector<Band> &bands, BandKind kind, bool shown);

// Moves by `delta` mm, never past the band's left or top edge.
void moveComponents(ReportTemplate &report, const QList<ComponentRef> &refs, QPointF delta);
// Grows (or shrinks) by `delta` mm, never below a tenth of a millimetre.
void resizeComponents(ReportTemplate &report, const QList<ComponentRef> &refs, QSizeF delta);

// Lines up the components on the first one (the anchor), spaces them evenly between the outermost ones,
// or gives them the anchor's width or height.
void alignComponents(ReportTemplate &report, const QList<ComponentRef> &refs, AlignKind kind);

// Removes the components; other references into the same bands are no longer valid.
void removeComponents(ReportTemplate &report, QList<ComponentRef> refs);

QByteArray componentsToMime(const ReportTemplate &report, const QList<ComponentRef> &refs);
// Adds the components of a clipboard text to a band, renamed where their names are taken; nothing (and no
// change) for a text that is not components.
QList<ComponentRef> pasteComponents(ReportTemplate &report, int band, const QByteArray &mime);
QList<ComponentRef> pasteComponents(ReportTemplate &report, const DesignScope &scope, int band,
                                    const QByteArray &mime);

// A field dropped at `at` on a band: a data text showing it and a label captioned with the field's name.
// On the detail band the label goes to the band above it (at the same left edge, at that band's foot);
// elsewhere, or with no band above, the label goes just left of the data text. Answers the data text.
ComponentRef dropField(ReportTemplate &report, int band, QPointF at, const QString &view,
                       const QString &field);
// Dropped inside a region of that band (at any depth), both become the region's children, the label where
// dropped. The label reads `caption` when there is one. With `displayChars`, the field and its label are as
// wide as that many average characters of their font (at most the band's width), else of the default size.
ComponentRef dropField(ReportTemplate &report, const DesignScope &scope, int band, QPointF at,
                       const QString &view, const QString &field, const ComponentRef &region = {},
                       const QString &caption = {}, int displayChars = 0);

} // namespace kodal::report
