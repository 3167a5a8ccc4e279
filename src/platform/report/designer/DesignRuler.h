#pragma once

#include <QWidget>

namespace kodal::report {

enum class DesignUnits { Millimetres, Inches };

// A ruler along the design view's top or left edge, in millimetres or inches, following the view's scroll.
class DesignRuler : public QWidget
{
    Q_OBJECT
public:
    DesignRuler(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setUnits(DesignUnits units);
    DesignUnits units() const { return m_units; }
    // The widget coordinate of the design's zero point.
    void setOrigin(double px);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    DesignUnits m_units = DesignUnits::Millimetres;
    double m_origin = 0;
};

} // namespace kodal::report
