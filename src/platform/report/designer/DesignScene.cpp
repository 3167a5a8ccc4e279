#include "platform/report/designer/DesignScene.h"

#include "platform/report/designer/DesignItems.h"
#include "platform/report/model/EnumNames.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kodal::report {

namespace {

constexpr double clickSlop = 3; // px a press may wander and still be a click

double bandWidthMm(const PageSetup &page)
{
    const double paper = page.orientation == PageOrientation::Landscape ? page.paperSize.height()
                                                                          : page.paperSize.width();
    return std::max(10.0, paper - page.marginLeft - page.marginRight);
}

} // namespace

DesignScene::DesignScene(TemplateDocument &document, QObject *parent) : QGraphicsScene(parent), m_document(document)
{
    connect(&m_document, &TemplateDocument::changed, this, &DesignScene::rebuild);
    rebuild();
}

void DesignScene::rebuild()
{
    m_pressed = nullptr;
    m_rubber = nullptr;
    m_drag = Drag::None;
    clear();
    m_bands.clear();
    m_items.clear();
    const ReportTemplate &report = m_document.report();
    const double width = bandWidthMm(report.page) * designDotsPerMm;
    double y = 0;
    for (int b = 0; b < int(report.bands.size()); ++b) {
        const Band &band = report.bands[size_t(b)];
        auto *bandItem = new BandItem(band, b, width);
        bandItem->setPos(0, y);
        addItem(bandItem);
        m_bands.append(bandItem);
        for (int i = 0; i < int(band.components.size()); ++i) {
            auto *item = new ComponentItem(band.components[size_t(i)], {b, i});
            item->setPos(0, y);
            addItem(item);
            m_items.append(item);
        }
        y += bandItem->rect().height();
    }
    setSceneRect(QRectF(-20, -20, width + 40, y + 40));
    const qsizetype before = m_selection.size();
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [&](ComponentRef r) { return !componentAt(report, r); }),
                      m_selection.end());
    showSelection();
    if (before != m_selection.size())
        emit selectionChanged();
}

void DesignScene::setSelection(const QList<ComponentRef> &refs)
{
    QList<ComponentRef> valid;
    for (const ComponentRef &r : refs) {
        if (componentAt(m_document.report(), r) && !valid.contains(r))
            valid.append(r);
    }
    if (valid == m_selection)
        return;
    m_selection = valid;
    showSelection();
    emit selectionChanged();
}

void DesignScene::showSelection()
{
    for (ComponentItem *item : std::as_const(m_items))
        item->setChosen(m_selection.contains(item->ref()));
}

void DesignScene::setPlacingKind(std::optional<ComponentKind> kind)
{
    m_placing = kind;
}

void DesignScene::setGridVisible(bool on)
{
    m_gridVisible = on;
    update();
}

void DesignScene::setGridSize(double mm)
{
    if (mm > 0) {
        m_gridSize = mm;
        update();
    }
}

QPointF DesignScene::bandOrigin(int band) const
{
    if (band < 0 || band >= m_bands.size())
        return {};
    return m_bands.at(band)->sceneBoundingRect().topLeft();
}

int DesignScene::bandAt(QPointF scenePos, QPointF *mm) const
{
    for (const BandItem *band : m_bands) {
        if (band->sceneBoundingRect().contains(scenePos)) {
            if (mm)
                *mm = (scenePos - band->sceneBoundingRect().topLeft()) / designDotsPerMm;
            return band->index();
        }
    }
    return -1;
}

QRectF DesignScene::componentRect(ComponentRef ref) const
{
    const ComponentItem *item = itemFor(ref);
    return item ? item->mapRectToScene(item->rect()) : QRectF();
}

double DesignScene::keyStep(Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & Qt::ControlModifier)
        return 0.1;
    return m_snap ? m_gridSize : 1.0;
}

ComponentItem *DesignScene::itemAt(QPointF scenePos) const
{
    // The topmost (last added) component under the point.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        if ((*it)->mapRectToScene((*it)->rect()).contains(scenePos))
            return *it;
    }
    return nullptr;
}

ComponentItem *DesignScene::itemFor(ComponentRef ref) const
{
    for (ComponentItem *item : m_items) {
        if (item->ref() == ref)
            return item;
    }
    return nullptr;
}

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
        m_bands.at(m_dragBand)->setAreaHeight(m_document.report().bands[size_t(m_dragBand)].height * designDotsPerMm
                                              + delta.y());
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
    case Drag::Place: finishPlace(pos); break;
    case Drag::Move: finishMove(pos); break;
    case Drag::Resize: finishResize(pos); break;
    case Drag::Band: finishBand(pos); break;
    case Drag::Rubber: finishRubber(pos, event->modifiers()); break;
    default: break;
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
    if (!m_document.change(QStringLiteral("Move"), [&](ReportTemplate &r) { moveComponents(r, refs, delta); }))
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
    if (!m_document.change(QStringLiteral("Resize"), [&](ReportTemplate &r) { componentAt(r, ref)->geometry = g; }))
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

void DesignScene::keyPressEvent(QKeyEvent *event)
{
    const QList<ComponentRef> refs = m_selection;
    if (refs.isEmpty())
        return QGraphicsScene::keyPressEvent(event);
    if (event->key() == Qt::Key_Delete) {
        m_document.change(QStringLiteral("Delete"), [&](ReportTemplate &r) { removeComponents(r, refs); });
        return;
    }
    const double step = keyStep(event->modifiers());
    QPointF d;
    switch (event->key()) {
    case Qt::Key_Left: d = {-step, 0}; break;
    case Qt::Key_Right: d = {step, 0}; break;
    case Qt::Key_Up: d = {0, -step}; break;
    case Qt::Key_Down: d = {0, step}; break;
    default: return QGraphicsScene::keyPressEvent(event);
    }
    event->accept();
    if (event->modifiers() & Qt::ShiftModifier)
        m_document.change(QStringLiteral("Resize"),
                          [&](ReportTemplate &r) { resizeComponents(r, refs, QSizeF(d.x(), d.y())); });
    else
        m_document.change(QStringLiteral("Move"), [&](ReportTemplate &r) { moveComponents(r, refs, d); });
}

void DesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    event->setAccepted(event->mimeData()->hasFormat(QLatin1String(fieldMimeType)));
}

void DesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    event->setAccepted(event->mimeData()->hasFormat(QLatin1String(fieldMimeType)) && bandAt(event->scenePos()) >= 0);
}

void DesignScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    QPointF mm;
    const int band = bandAt(event->scenePos(), &mm);
    const QStringList parts =
        QString::fromUtf8(event->mimeData()->data(QLatin1String(fieldMimeType))).split(QLatin1Char('\n'));
    if (band < 0 || parts.size() != 2 || parts.at(1).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    mm = QPointF(snapMm(mm.x()), snapMm(mm.y()));
    ComponentRef added;
    m_document.change(QStringLiteral("Add Field"),
                      [&](ReportTemplate &r) { added = dropField(r, band, mm, parts.at(0), parts.at(1)); });
    setSelection({added});
}

void DesignScene::drawForeground(QPainter *painter, const QRectF &exposed)
{
    if (!m_gridVisible || m_gridSize * designDotsPerMm < 4)
        return;
    painter->setPen(QPen(QColor(0x90, 0x90, 0x90), 0));
    const double step = m_gridSize * designDotsPerMm;
    for (const BandItem *band : std::as_const(m_bands)) {
        const QRectF area = band->areaRect().intersected(exposed);
        if (area.isEmpty())
            continue;
        const QPointF origin = band->sceneBoundingRect().topLeft();
        for (double x = origin.x() + std::ceil((area.left() - origin.x()) / step) * step; x <= area.right(); x += step) {
            for (double y = origin.y() + std::ceil((area.top() - origin.y()) / step) * step; y <= area.bottom();
                 y += step)
                painter->drawPoint(QPointF(x, y));
        }
    }
}

} // namespace kodal::report
