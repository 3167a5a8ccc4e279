/*
 * Draws one Page at m_scale pixels per mm, on a dark background with a margin, a shadowed white
 * sheet and an optional highlight mark. setPage and setScale resize the widget to sizeHint so an
 * enclosing scroll area follows the page's size. paintPage draws the items in page coordinates
 * after the painter has moved by the margin.
 */
#include "platform/report/preview/PageView.h"

#include "platform/report/render/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace kodal::report {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PageView::setPage(const Page *page, const PageResources *resources)
{
    m_page = page;
    m_resources = resources;
    // The mark belonged to the previous page, so it is cleared.
    m_highlight = QRectF();
    resize(sizeHint());
    update();
}

void PageView::setScale(double pixelsPerMm)
{
    // A scale of 0 or below becomes 0.05, so the widget never collapses to its margins or takes a
    // negative size.
    m_scale = qMax(0.05, pixelsPerMm);
    resize(sizeHint());
    update();
}

void PageView::setHighlight(const QRectF &rect)
{
    m_highlight = rect;
    update();
}

QRect PageView::toWidget(const QRectF &rect) const
{
    // Example: at scale 2, a rectangle at (10, 5) mm of 30 by 20 mm maps to (32, 22) with a size
    // of 60 by 40 pixels.
    return QRectF(margin + rect.x() * m_scale, margin + rect.y() * m_scale, rect.width() * m_scale,
                  rect.height() * m_scale)
        .toAlignedRect();
}

QSize PageView::sizeHint() const
{
    if (!m_page)
        return QSize(2 * margin, 2 * margin);
    // Example: an A4 page of 210 by 297 mm at 2 px/mm needs 420 + 24 by 594 + 24, i.e. 444 by 618
    // pixels.
    return QSize(qCeil(m_page->size.width() * m_scale) + 2 * margin,
                 qCeil(m_page->size.height() * m_scale) + 2 * margin);
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_page || !m_resources)
        return;
    const QRect sheet = toWidget(QRectF(QPointF(), m_page->size));
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 90)); // the sheet's shadow
    painter.fillRect(sheet, Qt::white);
    // Items running past the page edge are cut at the sheet rather than drawn over the margin.
    painter.setClipRect(sheet.intersected(event->rect()));
    painter.translate(margin, margin);
    paintPage(painter, *m_page, *m_resources, m_scale);
    // The transform is reset because toWidget already adds the margin to the highlight.
    painter.resetTransform();
    if (!m_highlight.isEmpty()) {
        const QRect mark = toWidget(m_highlight).adjusted(-2, -2, 2, 2);
        painter.fillRect(mark, QColor(255, 200, 0, 90));
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.drawRect(mark);
    }
}

} // namespace kodal::report
