#pragma once

#include "platform/report/designer/DesignEdits.h"

#include <QGraphicsRectItem>

class QFont;

namespace kodal::report {

// Scene units of the Design tab: screen pixels at 96 dots per inch, so a millimetre is the same on every
// screen and fonts are sized the way the page painter sizes them.
inline constexpr double designDotsPerMm = 96.0 / 25.4;

// A component drawn as it will print (data texts show their field, pictures and charts a box), with
// handles when it is selected. A region is drawn without its children: they are items of their own, placed
// on the region's item, so they are picked and moved one by one and go along when the region moves.
class ComponentItem : public QGraphicsRectItem
{
public:
    ComponentItem(const Component &component, ComponentRef ref, QGraphicsItem *parent = nullptr);

    const ComponentRef &ref() const { return m_ref; }
    const Component &component() const { return m_component; }
    // Where the item stands when nothing is being dragged (in its parent's coordinates).
    void setHome(QPointF pos);
    QPointF home() const { return m_home; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

    // The edges a handle at `scenePos` moves (Qt::Edges), none when no handle is there.
    Qt::Edges handleAt(QPointF scenePos) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF boundingRect() const override;

    static constexpr double handleSize = 6;

private:
    Component m_component;
    ComponentRef m_ref;
    QPointF m_home;
    bool m_chosen = false;
};

// A band's strip: its printing area and, below it, the name bar whose dragging sets the band's height.
class BandItem : public QGraphicsRectItem
{
public:
    BandItem(const Band &band, int index, double widthPx, QGraphicsItem *parent = nullptr);

    int index() const { return m_index; }
    QRectF barRect() const; // scene coordinates
    // The strip as laid out, without the half pen width the bounding rectangle adds around it.
    QRectF stripRect() const { return mapRectToScene(rect()); }
    QRectF areaRect() const { return stripRect().adjusted(0, 0, 0, -barHeight); }
    void setAreaHeight(double px);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static constexpr double barHeight = 16;

private:
    QString m_title;
    int m_index;
};

// A band kind as a user reads it: "Page Header".
QString bandKindText(BandKind kind);

// The text a component shows on the design surface: its text, "[Field]", "Sum(Salary)", its system
// variable's or kind's name with its field.
QString designCaption(const Component &component);
// The caption on one line in `font` within `width` scene units: cut at the end with an ellipsis, so that
// the start of a long expression stays readable.
QString fittedCaption(const Component &component, const QFont &font, double width);

// Paints a component's body in `rect` (scene units).
void paintComponentBody(QPainter &painter, const Component &component, const QRectF &rect);

} // namespace kodal::report
