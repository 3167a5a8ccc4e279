#include "platform/report/designer/DesignItems.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/report/model/EnumNames.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <utility>

// The mouse on the design scene: placing, selecting, moving, resizing and a band's height.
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
    case Drag::Move:
        for (ComponentItem *item : std::as_const(m_items)) {
            if (m_selection.contains(item->ref()))
                item->setPos(bandOrigin(item->ref().band) + delta);
        }
        break;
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
    const QPointF origin = bandOrigin(band);
    QPointF start = (m_pressPos - origin) / designDotsPerMm;
    start = QPointF(snapMm(start.x()), snapMm(start.y()));
    const QPointF end = (pos - origin) / designDotsPerMm;
    QRectF rect(start, QPointF(snapMm(end.x()), snapMm(end.y())));
    rect = rect.normalized();
    const bool dragged = (pos - m_pressPos).manhattanLength() > clickSlop;
    ComponentRef added;
    m_document.change(QStringLiteral("Add ") + enumName(kind), [&](ReportTemplate &report) {
        Component c = newComponent(report, kind, start);
        if (dragged && rect.width() > 0 && rect.height() > 0)
            c.geometry = rect;
        added = addComponent(report, band, std::move(c));
    });
    m_placing.reset();
    setSelection({added});
    emit componentPlaced();
}

void DesignScene::finishMove(QPointF pos)
{
    if (!m_pressed || (pos - m_pressPos).manhattanLength() <= clickSlop) {
        rebuild();
        return;
    }
    const QPointF anchor = m_pressed->component().geometry.topLeft();
    const QPointF raw = anchor + (pos - m_pressPos) / designDotsPerMm;
    const QPointF delta = QPointF(snapMm(raw.x()), snapMm(raw.y())) - anchor;
    const QList<ComponentRef> refs = m_selection;
    if (!m_document.change(QStringLiteral("Move"),
                           [&](ReportTemplate &r) { moveComponents(r, refs, delta); }))
        rebuild();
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
    setSelection(chosen);
}

} // namespace kodal::report
