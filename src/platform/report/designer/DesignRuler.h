#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace kodal::report {

enum class DesignUnits { Millimetres, Inches };

// A ruler along the design view's top or left edge, in millimetres or inches, following the view's scroll
// and zoom. It measures one or more stretches: the band width along the top, and each band from its own top
// along the left, as the bands are stacked with their name bars between them.
class DesignRuler : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
public:
    explicit DesignRuler(QWidget *parent = nullptr);
    DesignRuler(Qt::Orientation orientation, QWidget *parent = nullptr);

    // A measured stretch: the widget coordinate of its zero and its length in millimetres.
    struct Span
    {
        double origin = 0;
        double lengthMm = 0;
        bool operator==(const Span &) const = default;
    };
    // A tick: its widget coordinate, its depth as a share of the ruler's, and its label (empty = none).
    struct Mark
    {
        double at = 0;
        double depth = 0;
        QString label;
    };

    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    void setUnits(DesignUnits units);
    DesignUnits units() const { return m_units; }
    // Widget pixels per millimetre (the view's zoom included).
    void setScale(double pxPerMm);
    double scale() const { return m_scale; }
    // Where the stretches are now: asked at every paint, so that the ruler never shows a place the view
    // has since left (the view settles its scroll and alignment after its own resize and zoom).
    void setSpanSource(std::function<QList<Span>()> source);
    QList<Span> spans() const;

    // The ticks in view, as they are painted.
    QList<Mark> marks() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void markSpan(const Span &span, QList<Mark> &out) const;

    Qt::Orientation m_orientation = Qt::Horizontal;
    DesignUnits m_units = DesignUnits::Millimetres;
    double m_scale = 96.0 / 25.4;
    std::function<QList<Span>()> m_spanSource;
};

} // namespace kodal::report
