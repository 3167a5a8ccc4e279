/*
 * Builds one scene from the bands the current scope leads to and keeps it in step with the
 * document. Every edit (keys, field drops, band toggles) goes through the document's change with a
 * step name, and the document's changed signal rebuilds every item. The selection is stored as
 * component refs with their names beside them, so that it can be carried over each rebuild. Keys
 * move, resize or delete the selection, dropped fields become components, and the grid is painted
 * over each band's printing area.
 */
#include "platform/report/designer/DesignScene.h"

#include "platform/report/designer/DesignItems.h"
#include "platform/report/model/EnumNames.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <cmath>
#include <utility>

namespace kodal::report {

DesignScene::DesignScene(TemplateDocument &document, QObject *parent)
    : QGraphicsScene(parent), m_document(document)
{
    // Each change, undo included, throws away and recreates every item, so no item pointer
    // outlives a change.
    connect(&m_document, &TemplateDocument::changed, this, &DesignScene::rebuild);
    rebuild();
}

const std::vector<Band> &DesignScene::bands() const
{
    // A static empty list keeps the returned reference valid when the scope leads to no bands.
    static const std::vector<Band> none;
    const std::vector<Band> *bands = bandsOf(m_document.report(), m_scope);
    return bands ? *bands : none;
}

void DesignScene::rebuild()
{
    // clear() deletes every item, so the pointers into items kept for a drag are dropped first
    // rather than left dangling.
    m_pressed = nullptr;
    m_rubber = nullptr;
    m_drag = Drag::None;
    clear();
    m_bands.clear();
    m_items.clear();
    // A scope lost to an edit falls back to the main report, and scopeChanged is sent once the
    // scene is rebuilt.
    const bool lost = !bandsOf(m_document.report(), m_scope);
    if (lost)
        m_scope.clear();
    const ReportTemplate &report = m_document.report();
    const double width = bandWidthMm(report.page) * designDotsPerMm;
    double y = 0;
    const std::vector<Band> &shown = bands();
    for (int b = 0; b < int(shown.size()); ++b) {
        addBandItems(b, shown[size_t(b)], y, width);
        // Bands are stacked with no gap: the next strip starts at the bottom of the one before it,
        // name bar included.
        y += m_bands.back()->rect().height();
    }
    // A 20-unit margin on every side keeps edges and handles off the view's border.
    setSceneRect(QRectF(-20, -20, width + 40, y + 40));
    // Kept so that selectionChanged is sent only when following the document actually changed the
    // selection.
    const QList<ComponentRef> before = m_selection;
    followSelection();
    showSelection();
    if (lost)
        emit scopeChanged();
    if (before != m_selection)
        emit selectionChanged();
}

// A change (an undo above all) may have put other components where the selected ones stood: the selection
// follows its components by name, and by place only for one whose name changed.
void DesignScene::followSelection()
{
    const ReportTemplate &report = m_document.report();
    QHash<QString, ComponentRef> shown;
    const std::vector<Band> &bandList = bands();
    // A std::function lets the lambda call itself for nested regions. A top-level component takes
    // its index, and each level below adds to the path: band 2, component 3, its child 1 gives {2,
    // 3, {1}}.
    const std::function<void(const std::vector<Component> &, const ComponentRef &)> collect =
        [&](const std::vector<Component> &components, const ComponentRef &holder) {
            for (int i = 0; i < int(components.size()); ++i) {
                ComponentRef ref = holder;
                if (ref.index < 0)
                    ref.index = i;
                else
                    ref.path.push_back(i);
                // With duplicate names, the last component visited holds the name.
                shown.insert(components[size_t(i)].name, ref);
                collect(components[size_t(i)].children, ref);
            }
        };
    for (int b = 0; b < int(bandList.size()); ++b)
        collect(bandList[size_t(b)].components, {b, -1, {}, m_scope});
    QList<ComponentRef> followed;
    for (qsizetype i = 0; i < m_selection.size(); ++i) {
        const ComponentRef &old = m_selection.at(i);
        // A missing name reads as empty.
        const QString name = i < m_selectionNames.size() ? m_selectionNames.at(i) : QString();
        // A component found by name is followed wherever it now is.
        if (const auto found = shown.constFind(name); found != shown.cend()) {
            if (!followed.contains(*found))
                followed.append(*found);
        } else if (old.scope == m_scope && componentAt(report, old) && !followed.contains(old) &&
                   !m_selectionNames.contains(componentAt(report, old)->name)) {
            followed.append(old);
        }
    }
    m_selection = followed;
    m_selectionNames.clear();
    for (const ComponentRef &r : m_selection)
        m_selectionNames.append(componentAt(report, r)->name);
}

void DesignScene::addBandItems(int b, const Band &band, double y, double width)
{
    auto *bandItem = new BandItem(band, b, width);
    bandItem->setPos(0, y);
    addItem(bandItem);
    m_bands.append(bandItem);
    for (int i = 0; i < int(band.components.size()); ++i) {
        const Component &component = band.components[size_t(i)];
        auto *item = new ComponentItem(component, {b, i, {}, m_scope});
        // A band's components sit on the band's top edge, so each item's rectangle gives its place
        // within the band.
        item->setHome(QPointF(0, y));
        addItem(item);
        m_items.append(item);
        // Children go onto the region's item, so they move with it.
        addChildItems(item, component, item->ref());
    }
}

// A child's geometry counts from its region's corner, which is where it stands on the region's item; a
// region inside a region holds its own children the same way.
void DesignScene::addChildItems(ComponentItem *regionItem, const Component &region, const ComponentRef &ref)
{
    for (int c = 0; c < int(region.children.size()); ++c) {
        ComponentRef childRef = ref;
        childRef.path.push_back(c);
        // Given a parent, the child enters the scene with it and needs no addItem. A region comes
        // before its children in m_items, so itemAt finds a child before its region.
        auto *child = new ComponentItem(region.children[size_t(c)], childRef, regionItem);
        // The region's corner is counted from the band, so the child's own geometry, which counts
        // from that corner, lands inside the region.
        child->setHome(region.geometry.topLeft() * designDotsPerMm);
        m_items.append(child);
        addChildItems(child, region.children[size_t(c)], childRef);
    }
}

void DesignScene::setScope(const DesignScope &scope)
{
    // The same scope, or one leading to no bands, changes nothing.
    if (scope == m_scope || !bandsOf(m_document.report(), scope))
        return;
    m_scope = scope;
    // Cleared before the rebuild: refs from another scope must not be followed into this one.
    m_selection.clear();
    m_selectionNames.clear();
    rebuild();
    // rebuild sends scopeChanged only for a lost scope, so both signals are sent here.
    emit scopeChanged();
    emit selectionChanged();
}

void DesignScene::selectAll()
{
    QList<ComponentRef> all;
    for (const ComponentItem *item : std::as_const(m_items)) {
        // A region's children are left out: they go along with their region.
        if (!item->ref().inRegion())
            all.append(item->ref());
    }
    setSelection(all);
}

QList<BandKind> DesignScene::optionalBands() const
{
    // The page header and footer can be toggled only on the main report.
    if (m_scope.empty())
        return {BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::PageFooter,
                BandKind::Summary};
    return {BandKind::Title, BandKind::Detail, BandKind::Summary};
}

// The bands below move when one comes or goes, and the selection is kept by place in its band: it is
// cleared rather than left to fall on other components.
void DesignScene::setBandShown(BandKind kind, bool shown)
{
    // Does nothing for a kind that can't be toggled or is already in the state asked for.
    if (!optionalBands().contains(kind) || hasBand(bands(), kind) == shown)
        return;
    setSelection({});
    // Copied so that the edit works on the bands shown when it was asked for.
    const DesignScope scope = m_scope;
    const QString what = (shown ? tr("Add %1") : tr("Remove %1")).arg(bandKindText(kind));
    m_document.change(what, [&](ReportTemplate &r) {
        if (std::vector<Band> *bands = bandsOf(r, scope))
            showBand(*bands, kind, shown);
    });
}

void DesignScene::setSelection(const QList<ComponentRef> &refs)
{
    QList<ComponentRef> valid;
    for (const ComponentRef &r : refs) {
        // Refs from another scope, refs to no component and duplicates are dropped.
        if (r.scope == m_scope && componentAt(m_document.report(), r) && !valid.contains(r))
            valid.append(r);
    }
    // The names are refreshed even when the refs are unchanged, so a rename is followed
    // afterwards.
    m_selectionNames.clear();
    for (const ComponentRef &r : valid)
        m_selectionNames.append(componentAt(m_document.report(), r)->name);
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
    // A band out of range gives the scene origin.
    if (band < 0 || band >= m_bands.size())
        return {};
    return m_bands.at(band)->stripRect().topLeft();
}

int DesignScene::bandAt(QPointF scenePos, QPointF *mm) const
{
    for (const BandItem *band : m_bands) {
        if (band->stripRect().contains(scenePos)) {
            // Millimetres from the strip's corner: 37.8 units at 96 dots per inch is 10 mm.
            if (mm)
                *mm = (scenePos - band->stripRect().topLeft()) / designDotsPerMm;
            return band->index();
        }
    }
    return -1;
}

QRectF DesignScene::componentRect(const ComponentRef &ref) const
{
    const ComponentItem *item = itemFor(ref);
    return item ? item->mapRectToScene(item->rect()) : QRectF();
}

QPointF DesignScene::holderOrigin(const ComponentRef &ref) const
{
    return bandOrigin(ref.band) + holderOffset(m_document.report(), ref) * designDotsPerMm;
}

double DesignScene::keyStep(Qt::KeyboardModifiers modifiers) const
{
    // Ctrl takes precedence over snapping.
    if (modifiers & Qt::ControlModifier)
        return 0.1;
    return m_snap ? m_gridSize : 1.0;
}

ComponentItem *DesignScene::itemAt(QPointF scenePos) const
{
    // The topmost (last added) component under the point.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        // The item's own rectangle is tested, not its bounding rectangle, so the handle margin
        // never counts as a hit.
        if ((*it)->mapRectToScene((*it)->rect()).contains(scenePos))
            return *it;
    }
    return nullptr;
}

ComponentItem *DesignScene::itemFor(const ComponentRef &ref) const
{
    for (ComponentItem *item : m_items) {
        if (item->ref() == ref)
            return item;
    }
    return nullptr;
}

void DesignScene::keyPressEvent(QKeyEvent *event)
{
    // Copied because the change rebuilds the scene and may rewrite m_selection.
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
    case Qt::Key_Left:
        d = {-step, 0};
        break;
    case Qt::Key_Right:
        d = {step, 0};
        break;
    case Qt::Key_Up:
        d = {0, -step};
        break;
    case Qt::Key_Down:
        d = {0, step};
        break;
    default:
        // Other keys go on to the base class unhandled.
        return QGraphicsScene::keyPressEvent(event);
    }
    event->accept();
    // With Shift the step is added to the size: Left takes one step off the width.
    if (event->modifiers() & Qt::ShiftModifier)
        m_document.change(QStringLiteral("Resize"),
                          [&](ReportTemplate &r) { resizeComponents(r, refs, QSizeF(d.x(), d.y())); });
    else
        m_document.change(QStringLiteral("Move"), [&, moving = withoutRegionChildren(refs)](
                                                      ReportTemplate &r) { moveComponents(r, moving, d); });
}

void DesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    // Only drags that carry a field are taken.
    event->setAccepted(event->mimeData()->hasFormat(QLatin1String(fieldMimeType)));
}

void DesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    // They can be dropped only over a band.
    event->setAccepted(event->mimeData()->hasFormat(QLatin1String(fieldMimeType)) &&
                       bandAt(event->scenePos()) >= 0);
}

void DesignScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    QPointF mm;
    const int band = bandAt(event->scenePos(), &mm);
    const DesignScope scope = m_scope;
    // The payload is lines: two to four, the second not empty. Absent third and fourth parts read
    // as an empty string and 0.
    const QStringList parts =
        QString::fromUtf8(event->mimeData()->data(QLatin1String(fieldMimeType))).split(QLatin1Char('\n'));
    if (band < 0 || parts.size() < 2 || parts.size() > 4 || parts.at(1).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Over a region, the position is counted from where the region's children count from; a child
    // ref (path plus 0) gives that origin.
    const ComponentRef region = regionAt(band, event->scenePos(), {});
    if (region.index >= 0) {
        ComponentRef inside = region;
        inside.path.push_back(0);
        mm = (event->scenePos() - holderOrigin(inside)) / designDotsPerMm;
    }
    // Snapped after the region adjustment, so it lands on the grid of its holder.
    mm = QPointF(snapMm(mm.x()), snapMm(mm.y()));
    ComponentRef added;
    // added is filled in by the edit and then selected.
    m_document.change(QStringLiteral("Add Field"), [&](ReportTemplate &r) {
        added = dropField(r, scope, band, mm, parts.at(0), parts.at(1), region, parts.value(2),
                          parts.value(3).toInt());
    });
    setSelection({added});
}

void DesignScene::drawForeground(QPainter *painter, const QRectF &exposed)
{
    // The grid is hidden when its points would fall under 4 units apart: a 1 mm grid is 3.78 units
    // apart and hidden, the 2.5 mm default is 9.45 and shown.
    if (!m_gridVisible || m_gridSize * designDotsPerMm < 4)
        return;
    // A width-0 pen stays one pixel at every zoom.
    painter->setPen(QPen(QColor(0x90, 0x90, 0x90), 0));
    const double step = m_gridSize * designDotsPerMm;
    for (const BandItem *band : std::as_const(m_bands)) {
        const QRectF area = band->areaRect().intersected(exposed);
        if (area.isEmpty())
            continue;
        const QPointF origin = band->stripRect().topLeft();
        // The first point is aligned to the band's corner, not to the exposed edge: with the
        // corner at 0, a step of 9.45 and a left edge at 20, ceil(2.12) is 3, so the first point
        // falls at 28.35.
        for (double x = origin.x() + std::ceil((area.left() - origin.x()) / step) * step; x <= area.right();
             x += step) {
            for (double y = origin.y() + std::ceil((area.top() - origin.y()) / step) * step;
                 y <= area.bottom(); y += step)
                painter->drawPoint(QPointF(x, y));
        }
    }
}

} // namespace kodal::report
