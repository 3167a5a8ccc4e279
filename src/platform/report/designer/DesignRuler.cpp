#include "platform/report/designer/DesignRuler.h"

#include "platform/report/designer/DesignItems.h"

#include <QPainter>

#include <cmath>

namespace kodal::report {

DesignRuler::DesignRuler(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorizontalRuler")
                                                : QStringLiteral("VerticalRuler"));
}

void DesignRuler::setUnits(DesignUnits units)
{
    m_units = units;
    update();
}

void DesignRuler::setOrigin(double px)
{
    m_origin = px;
    update();
}

QSize DesignRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, 20) : QSize(24, 100);
}

void DesignRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    // Minor ticks each millimetre (labels each centimetre) or each eighth of an inch (labels each inch).
    const bool inches = m_units == DesignUnits::Inches;
    const double minor = (inches ? 25.4 / 8 : 1.0) * designDotsPerMm;
    const int perLabel = inches ? 8 : 10;
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const double depth = horizontal ? height() : width();
    const int first = int(std::floor(-m_origin / minor));
    for (int i = first; m_origin + i * minor <= length; ++i) {
        const double at = m_origin + i * minor;
        const bool labelled = i % perLabel == 0;
        const double tick = labelled ? depth : (i % (perLabel / 2) == 0 ? depth / 2 : depth / 4);
        if (horizontal)
            painter.drawLine(QPointF(at, depth - tick), QPointF(at, depth));
        else
            painter.drawLine(QPointF(depth - tick, at), QPointF(depth, at));
        if (labelled && i >= 0) {
            const QString text = QString::number(i / perLabel);
            if (horizontal)
                painter.drawText(QPointF(at + 2, 9), text);
            else
                painter.drawText(QPointF(2, at + 10), text);
        }
    }
}

} // namespace kodal::report
