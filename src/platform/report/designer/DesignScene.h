#pragma once

#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/TemplateDocument.h"

#include <QGraphicsScene>

#include <optional>

class QGraphicsRectItem;

namespace kodal::report {

class BandItem;
class ComponentItem;

// The bands being designed (the main report's or a sub-report's own) stacked from top to bottom, each with
// its components and the children of its regions, as one scene. The mouse places the palette's kind, selects
// (click, Shift-click, rubber band), moves (to another band, into a region or out of it) and resizes by the
// handles and sets a band's height by its name bar; a double-click on a sub-report opens its bands; the keys
// move (arrows), resize (Shift+arrows) and delete. Nothing is changed here but through the document, and the
// scene rebuilds when the document changes.
class DesignScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit DesignScene(TemplateDocument &document, QObject *parent = nullptr);

    const QList<ComponentRef> &selection() const { return m_selection; }
    void setSelection(const QList<ComponentRef> &refs);
    // Every component on the bands shown, regions' children through their region.
    void selectAll();

    // Whose bands are shown: the main report's (empty) or a sub-report's. A scope that no longer leads to a
    // sub-report (after an undo, say) falls back to the main report.
    const DesignScope &scope() const { return m_scope; }
    void setScope(const DesignScope &scope);
    const std::vector<Band> &bands() const;

    // The bands a user adds or takes away where the scene is: title, detail and summary (and the page's
    // header and footer on the main report). Adding or removing one is a step of its own.
    QList<BandKind> optionalBands() const;
    void setBandShown(BandKind kind, bool shown);

    // The kind the next click or drag on a band places; nothing = select and move.
    void setPlacingKind(std::optional<ComponentKind> kind);
    std::optional<ComponentKind> placingKind() const { return m_placing; }

    void setGridVisible(bool on);
    bool gridVisible() const { return m_gridVisible; }
    void setSnap(bool on) { m_snap = on; }
    bool snap() const { return m_snap; }
    void setGridSize(double mm);
    double gridSize() const { return m_gridSize; }

    // Scene positions of the design: a band's top-left corner of its printing area, and the band (with the
    // position in mm inside it) under a scene point; -1 when no band is there.
    QPointF bandOrigin(int band) const;
    int bandAt(QPointF scenePos, QPointF *mm = nullptr) const;
    QRectF componentRect(const ComponentRef &ref) const; // scene units
    // The scene position of the band or region a component's geometry counts from.
    QPointF holderOrigin(const ComponentRef &ref) const;

    // The keyboard's step: one grid step when snapping, a millimetre otherwise, a tenth with Ctrl.
    double keyStep(Qt::KeyboardModifiers modifiers) const;

signals:
    void selectionChanged();
    void componentPlaced(); // the palette goes back to selecting
    void scopeChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    enum class Drag { None, Place, Move, Resize, Band, Rubber };

    void rebuild();
    void followSelection();
    void showSelection();
    ComponentItem *itemAt(QPointF scenePos) const;
    ComponentItem *itemFor(const ComponentRef &ref) const;
    void addBandItems(int index, const Band &band, double y, double width);
    void addChildItems(ComponentItem *regionItem, const Component &region, const ComponentRef &ref);
    QList<ComponentRef> withoutRegionChildren(const QList<ComponentRef> &refs) const;
    // The innermost region of the band under a scene point, none of those being moved nor inside them.
    ComponentRef regionAt(int band, QPointF scenePos, const QList<ComponentRef> &moving) const;
    QList<Destination> moveDestinations(const QList<ComponentRef> &refs, QPointF scenePos) const;
    double snapMm(double mm) const { return m_snap ? snapped(mm, m_gridSize) : mm; }
    QRectF resizedRect(QPointF scenePos) const;
    void finishPlace(QPointF scenePos);
    void finishMove(QPointF scenePos);
    void finishResize(QPointF scenePos);
    void finishBand(QPointF scenePos);
    void finishRubber(QPointF scenePos, Qt::KeyboardModifiers modifiers);

    TemplateDocument &m_document;
    DesignScope m_scope;
    QList<BandItem *> m_bands;
    QList<ComponentItem *> m_items;
    QList<ComponentRef> m_selection;
    QStringList m_selectionNames; // what m_selection held, by the names that stay with a component
    std::optional<ComponentKind> m_placing;
    bool m_gridVisible = true;
    bool m_snap = true;
    double m_gridSize = 2.5; // mm

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    ComponentItem *m_pressed = nullptr;
    Qt::Edges m_edges;
    int m_dragBand = -1;
    QList<ComponentRef> m_pressSelection;
    QGraphicsRectItem *m_rubber = nullptr;
};

} // namespace kodal::report
