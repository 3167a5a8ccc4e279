#include "platform/report/designer/DesignRuler.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kodal::report {

namespace {

// Ticks every millimetre, longer at 5, labelled every 10 with the millimetre value; or every eighth of an
// inch, longer at the half, labelled per inch.
struct TickPlan
{
    double stepMm;
    int perMid;
    int perLabel;
};

TickPlan tickPlan(DesignUnits units)
{
    return units == DesignUnits::Inches ? TickPlan{25.4 / 8, 4, 8} : TickPlan{1.0, 5, 10};
}

constexpr double minTickGap = 3; // px: closer ticks are left out (low zoom)
constexpr int labelPixelSize = 9;

} // namespace

DesignRuler::DesignRuler(QWidget *parent) : DesignRuler(Qt::Horizontal, parent) {}

DesignRuler::DesignRuler(Qt::Orientation orientation, QWidget *parent) : QWidget(parent)
{
    setOrientation(orientation);
}

void DesignRuler::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    if (objectName().isEmpty())
        setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorizontalRuler")
                                                    : QStringLiteral("VerticalRuler"));
    updateGeometry();
    update();
}

void DesignRuler::setUnits(DesignUnits units)
{
    m_units = units;
    update();
}

void DesignRuler::setScale(double pxPerMm)
{
    if (pxPerMm > 0 && pxPerMm != m_scale) {
        m_scale = pxPerMm;
        update();
    }
}

void DesignRuler::setSpanSource(std::function<QList<Span>()> source)
{
    m_spanSource = std::move(source);
    update();
}

QList<DesignRuler::Span> DesignRuler::spans() const
{
    return m_spanSource ? m_spanSource() : QList<Span>();
}

QSize DesignRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, 20) : QSize(24, 100);
}

QList<DesignRuler::Mark> DesignRuler::marks() const
{
    QList<Mark> out;
    for (const Span &span : spans())
        markSpan(span, out);
    return out;
}

void DesignRuler::markSpan(const Span &span, QList<Mark> &out) const
{
    const TickPlan plan = tickPlan(m_units);
    const double stepPx = plan.stepMm * m_scale;
    // At low zoom the finer ticks go first, and labels thin out so that they never run into each other.
    int every = 1;
    if (stepPx < minTickGap)
        every = plan.perMid * stepPx < minTickGap ? plan.perLabel : plan.perMid;
    const double labelGap = m_orientation == Qt::Horizontal ? 30 : 16;
    int labelEvery = plan.perLabel * 10;
    for (int k : {1, 2, 5, 10}) {
        if (plan.perLabel * k * stepPx >= labelGap) {
            labelEvery = plan.perLabel * k;
            break;
        }
    }
    const double length = m_orientation == Qt::Horizontal ? width() : height();
    const int first = std::max(0, int(std::ceil(-span.origin / stepPx)));
    const int last = std::min(int(std::floor(span.lengthMm / plan.stepMm + 1e-6)),
                              int(std::floor((length - span.origin) / stepPx)));
    for (int i = first; i <= last; ++i) {
        if (i % every != 0)
            continue;
        Mark mark;
        mark.at = span.origin + i * stepPx;
        mark.depth = i % plan.perLabel == 0 ? 1.0 : (i % plan.perMid == 0 ? 0.5 : 0.25);
        // Down the side a label stands below its mark: one that would run past the band's foot is left out.
        const bool roomForLabel = m_orientation == Qt::Horizontal ||
                                  mark.at + labelPixelSize <= span.origin + span.lengthMm * m_scale;
        if (i > 0 && i % labelEvery == 0 && roomForLabel)
            mark.label = QString::number(i / plan.perLabel * (m_units == DesignUnits::Inches ? 1 : 10));
        out.append(mark);
    }
}

void DesignRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double depth = horizontal ? height() : width();
    // The measured stretches stand out from the gaps between them (the bands' name bars, the page's edge).
    for (const Span &span : spans()) {
        const double extent = span.lengthMm * m_scale;
        painter.fillRect(horizontal ? QRectF(span.origin, 0, extent, depth)
                                    : QRectF(0, span.origin, depth, extent),
                         palette().base());
    }
    painter.setPen(palette().windowText().color());
    QFont font = painter.font();
    font.setPixelSize(labelPixelSize);
    painter.setFont(font);
    for (const Mark &mark : marks()) {
        const double tick = depth * mark.depth;
        if (horizontal)
            painter.drawLine(QPointF(mark.at, depth - tick), QPointF(mark.at, depth));
        else
            painter.drawLine(QPointF(depth - tick, mark.at), QPointF(depth, mark.at));
        if (mark.label.isEmpty())
            continue;
        if (horizontal)
            painter.drawText(QPointF(mark.at + 2, labelPixelSize), mark.label);
        else
            painter.drawText(QPointF(2, mark.at + labelPixelSize + 1), mark.label);
    }
}

} // namespace kodal::report
