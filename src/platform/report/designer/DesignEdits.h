#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>

// The layout edits of the Design tab as plain functions on a template, so each one is a single step for the
// document's undo and can be checked without a window. Components are addressed by band and index; only a
// band's own components are placed and moved here (a region's children move with their region).
namespace kodal::report {

struct ComponentRef
{
    int band = -1;
    int index = -1;
    bool operator==(const ComponentRef &) const = default;
    auto operator<=>(const ComponentRef &) const = default;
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
// Whether a component anywhere in the template has the name, ignoring case.
bool nameInUse(const ReportTemplate &report, const QString &name);

// A component of `kind` as the palette places it at `topLeft` (mm in its band), with its unique name.
Component newComponent(const ReportTemplate &report, ComponentKind kind, QPointF topLeft);

// `value` on the nearest grid line; unchanged when `grid` is not positive.
double snapped(double value, double grid);

Component *componentAt(ReportTemplate &report, ComponentRef ref);
const Component *componentAt(const ReportTemplate &report, ComponentRef ref);

// Adds a component to a band and answers where it went.
ComponentRef addComponent(ReportTemplate &report, int band, Component component);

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

// A field dropped at `at` on a band: a data text showing it and a label captioned with the field's name.
// On the detail band the label goes to the band above it (at the same left edge, at that band's foot);
// elsewhere, or with no band above, the label goes just left of the data text. Answers the data text.
ComponentRef dropField(ReportTemplate &report, int band, QPointF at, const QString &view,
                       const QString &field);

} // namespace kodal::report
