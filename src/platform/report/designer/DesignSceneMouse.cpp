#include "platform/report/designer/DesignItems.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/model/EnumNames.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>

#include <algorithm>
#include <utility>

// The mouse on the design scene: placing, selecting, moving, resizing, a band's height, opening a
// sub-report and the bands' menu.
namespace kodal::report {

namespace {

constexpr double clickSlop = 3; // px a press may wander and still be a click

} // namespace

void DesignScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->scenePos();
    m_pressPos = pos;
    m_dragBand = bandAt(pos);
    if (m_placing) {
        m_drag = m_dragBand >= 0 ? Drag::Place : Drag::None;
        return;
    }
    for (ComponentItem *item : std::as_const(m_items)) {
        m_edges = item->handleAt(pos);
        if (m_edges && m_selection.size() == 1) {
            m_pressed = item;
            m_drag = Drag::Resize;
            return;
        }
    }
    if (m_dragBand >= 0 && m_bands.at(m_dragBand)->barRect().contains(pos)) {
        m_drag = Drag::Band;
        return;
    }
    m_pressed = itemAt(pos);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (m_pressed) {
        QList<ComponentRef> chosen = m_selection;
        if (shift && chosen.contains(m_pressed->ref()))
            chosen.removeAll(m_pressed->ref());
        else if (shift)
            chosen.append(m_pressed->ref());
        else if (!chosen.contains(m_pressed->ref()))
            chosen = {m_pressed->ref()};
        setSelection(chosen);
        m_drag = m_selection.contains(m_pressed->ref()) ? Drag::Move : Drag::None;
        return;
    }
    m_pressSelection = shift ? m_selection : QList<ComponentRef>();
    if (!shift)
        setSelection({});
    m_drag = Drag::Rubber;
    m_rubber = addRect(QRectF(pos, pos), QPen(Qt::blue, 0, Qt::DashLine));
    m_rubber->setZValue(10);
}

void DesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF pos = event->scenePos();
    const QPointF delta = pos - m_pressPos;
    switch (m_drag) {
    case Drag::Move: {
        // A region's children ride on its item; moving them as well would move them twice.
        const QList<ComponentRef> moving = withoutRegionChildren(m_selection);
        for (ComponentItem *item : std::as_const(m_items)) {
            if (moving.contains(item->ref()))
                item->setPos(item->home() + delta);
        }
        break;
    }
    case Drag::Resize: {
        const QRectF mm = resizedRect(pos);
        m_pressed->setRect(QRectF(mm.topLeft() * designDotsPerMm, mm.size() * designDotsPerMm));
        break;
    }
    case Drag::Band:
        m_bands.at(m_dragBand)
            ->setAreaHeight(m_document.report().bands[size_t(m_dragBand)].height * designDotsPerMm +
                            delta.y());
        break;
    case Drag::Rubber:
        if (m_rubber)
            m_rubber->setRect(QRectF(m_pressPos, pos).normalized());
        break;
    default:
        break;
    }
}

void DesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const Drag drag = std::exchange(m_drag, Drag::None);
    const QPointF pos = event->scenePos();
    switch (drag) {
    case Drag::Place:
        finishPlace(pos);
        break;
    case Drag::Move:
        finishMove(pos);
        break;
    case Drag::Resize:
        finishResize(pos);
        break;
    case Drag::Band:
        finishBand(pos);
        break;
    case Drag::Rubber:
        finishRubber(pos, event->modifiers());
        break;
    default:
        break;
    }
    m_pressed = nullptr;
}

void DesignScene::finishPlace(QPointF pos)
{
    const ComponentKind kind = *m_placing;
    const int band = m_dragBand;
    // Placed inside a region, the component becomes its child and counts from the region's corner.
    const ComponentRef region = regionAt(band, m_pressPos, {});
    ComponentRef holder = region.index >= 0 ? region : ComponentRef{band, 0, {}, m_scope};
    if (region.index >= 0)
        holder.path.push_back(0);
    const QPointF origin = holderOrigin(holder);
    QPointF start = (m_pressPos - origin) / designDotsPerMm;
    start = QPointF(snapMm(start.x()), snapMm(start.y()));
    const QPointF end = (pos - origin) / designDotsPerMm;
    QRectF rect(start, QPointF(snapMm(end.x()), snapMm(end.y())));
    rect = rect.normalized();
    const bool dragged = (pos - m_pressPos).manhattanLength() > clickSlop;
    const DesignScope scope = m_scope;
    ComponentRef added;
    m_document.change(QStringLiteral("Add ") + enumName(kind), [&](ReportTemplate &report) {
        Component c = newComponent(report, kind, start);
        if (dragged && rect.width() > 0 && rect.height() > 0)
            c.geometry = rect;
        added = addComponent(report, scope, band, std::move(c), region);
    });
    m_placing.reset();
    setSelection({added});
    emit componentPlaced();
}

QList<ComponentRef> DesignScene::withoutRegionChildren(const QList<ComponentRef> &refs) const
{
    QList<ComponentRef> out;
    for (const ComponentRef &r : refs) {
        if (std::none_of(refs.begin(), refs.end(), [&](const ComponentRef &outer) { return r.isInside(outer); }))
            out.append(r);
    }
    return out;
}

ComponentRef DesignScene::regionAt(int band, QPointF scenePos, const QList<ComponentRef> &moving) const
{
    // Children come after their region: the last one under the point is the innermost.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        const ComponentItem *item = *it;
        const ComponentRef &r = item->ref();
        const bool carried = std::any_of(moving.begin(), moving.end(), [&](const ComponentRef &m) {
            return r == m || r.isInside(m);
        });
        if (r.band == band && item->component().kind == ComponentKind::Region && !carried &&
            item->mapRectToScene(item->rect()).contains(scenePos))
            return r;
    }
    return {};
}

// Where each component of a drag lands. The pressed one snaps to the grid of what it lands in and the others
// keep their places around it. Dropped on its own band, every component stays on its band; dropped on
// another, all of them go there. A component whose corner lands in a region (not one being moved) becomes
// its child.
QList<Destination> DesignScene::moveDestinations(const QList<ComponentRef> &refs, QPointF pos) const
{
    const int target = bandAt(pos);
    // A child pressed inside a region that moves too goes with the region: the region is the anchor.
    ComponentRef pressed = m_pressed->ref();
    while (!refs.contains(pressed) && pressed.inRegion())
        pressed = pressed.region();
    const bool across = target != pressed.band;
    const QPointF shift = pos - m_pressPos;
    const auto corner = [&](const ComponentRef &r) {
        return holderOrigin(r) + componentAt(m_document.report(), r)->geometry.topLeft() * designDotsPerMm +
               shift;
    };
    // The band or region a component lands in, as a reference to a first child there.
    const auto holderFor = [&](const ComponentRef &r, QPointF at) {
        const int band = across ? target : r.band;
        ComponentRef region = regionAt(band, at, refs);
        if (region.index < 0)
            return ComponentRef{band, 0, {}, m_scope};
        region.path.push_back(0);
        return region;
    };
    // The grid correction of the pressed component, in scene units, applied to all.
    const QPointF pressedCorner = corner(pressed);
    const QPointF pressedOrigin = holderOrigin(holderFor(pressed, pressedCorner));
    const QPointF mm = (pressedCorner - pressedOrigin) / designDotsPerMm;
    const QPointF snap = (QPointF(snapMm(mm.x()), snapMm(mm.y())) - mm) * designDotsPerMm;

    QList<Destination> out;
    QPointF under; // how far the band's own components would go past its left or top edge
    for (const ComponentRef &r : refs) {
        const QPointF at = corner(r) + snap;
        const ComponentRef holder = holderFor(r, at);
        const QString region =
            holder.inRegion() ? componentAt(m_document.report(), holder.region())->name : QString();
        const QPointF topLeft = (at - holderOrigin(holder)) / designDotsPerMm;
        if (region.isEmpty())
            under = QPointF(std::min(under.x(), topLeft.x()), std::min(under.y(), topLeft.y()));
        out.append({holder.band, region, topLeft});
    }
    // Against the band's edge the group stops as one, keeping its shape.
    for (Destination &d : out) {
        if (d.region.isEmpty())
            d.topLeft -= under;
    }
    return out;
}

void DesignScene::finishMove(QPointF pos)
{
    if (!m_pressed || (pos - m_pressPos).manhattanLength() <= clickSlop || bandAt(pos) < 0) {
        rebuild(); // a click, or a drop off the bands: everything back
        return;
    }
    const QList<ComponentRef> refs = withoutRegionChildren(m_selection);
    const QList<Destination> destinations = moveDestinations(refs, pos);
    QList<ComponentRef> moved;
    if (!m_document.change(QStringLiteral("Move"),
                           [&](ReportTemplate &r) { moved = relocateComponents(r, refs, destinations); })) {
        rebuild();
        return;
    }
    setSelection(moved);
}

QRectF DesignScene::resizedRect(QPointF pos) const
{
    QRectF g = m_pressed->component().geometry;
    const QPointF d = (pos - m_pressPos) / designDotsPerMm;
    if (m_edges & Qt::LeftEdge)
        g.setLeft(std::min(snapMm(g.left() + d.x()), g.right() - 0.1));
    if (m_edges & Qt::RightEdge)
        g.setRight(std::max(snapMm(g.right() + d.x()), g.left() + 0.1));
    if (m_edges & Qt::TopEdge)
        g.setTop(std::min(snapMm(g.top() + d.y()), g.bottom() - 0.1));
    if (m_edges & Qt::BottomEdge)
        g.setBottom(std::max(snapMm(g.bottom() + d.y()), g.top() + 0.1));
    if (g.left() < 0)
        g.setLeft(0);
    if (g.top() < 0)
        g.setTop(0);
    return g;
}

void DesignScene::finishResize(QPointF pos)
{
    const QRectF g = resizedRect(pos);
    const ComponentRef ref = m_pressed->ref();
    if (!m_document.change(QStringLiteral("Resize"),
                           [&](ReportTemplate &r) { componentAt(r, ref)->geometry = g; }))
        rebuild();
}

void DesignScene::finishBand(QPointF pos)
{
    const int band = m_dragBand;
    const double old = m_document.report().bands[size_t(band)].height;
    const double height = std::max(0.0, snapMm(old + (pos.y() - m_pressPos.y()) / designDotsPerMm));
    if (!m_document.change(QStringLiteral("Band Height"),
                           [&](ReportTemplate &r) { r.bands[size_t(band)].height = height; }))
        rebuild();
}

void DesignScene::finishRubber(QPointF pos, Qt::KeyboardModifiers)
{
    const QRectF area = QRectF(m_pressPos, pos).normalized();
    delete std::exchange(m_rubber, nullptr);
    QList<ComponentRef> chosen = m_pressSelection;
    if (area.width() > clickSlop || area.height() > clickSlop) {
        for (const ComponentItem *item : std::as_const(m_items)) {
            if (area.intersects(item->mapRectToScene(item->rect())) && !chosen.contains(item->ref()))
                chosen.append(item->ref());
        }
    }
    // A region taken whole takes its children with it; they are not chosen on their own as well.
    setSelection(withoutRegionChildren(chosen));
}

void DesignScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_placing)
        return;
    const ComponentItem *item = itemAt(event->scenePos());
    if (item && item->component().kind == ComponentKind::SubReport)
        setScope(scopeOf(item->ref()));
}

void DesignScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // The optional bands, ticked when there; the menu offers what a user adds or takes away.
    QMenu menu;
    for (BandKind kind : optionalBands()) {
        QAction *action = menu.addAction(bandKindText(kind));
        action->setObjectName(QStringLiteral("band") + enumName(kind));
        action->setCheckable(true);
        action->setChecked(hasBand(bands(), kind));
        connect(action, &QAction::triggered, this, [this, kind](bool on) { setBandShown(kind, on); });
    }
    menu.exec(event->screenPos());
}

} // namespace kodal::report
