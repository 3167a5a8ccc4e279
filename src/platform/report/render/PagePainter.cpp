#include "platform/report/render/PagePainter.h"

#include <QFont>
#include <QPainter>

namespace kodal::report {

QFont toQFont(const FontSpec &spec, double dotsPerMm)
{
    QFont font(spec.family);
    // Points are 1/72 inch; size in device pixels so the font scales with the page.
    font.setPixelSize(qMax(1, qRound(spec.pointSize * 25.4 / 72.0 * dotsPerMm)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

// A first painter for text and lines; the render layer's own work completes it.
void paintPage(QPainter &painter, const Page &page, const PageResources &resources, double dotsPerMm)
{
    painter.save();
    for (const DisplayItem &item : page.items) {
        const QRectF r(item.rect.x() * dotsPerMm, item.rect.y() * dotsPerMm, item.rect.width() * dotsPerMm,
                       item.rect.height() * dotsPerMm);
        painter.setPen(QColor::fromRgba(item.color));
        if (item.kind == ItemKind::Text) {
            if (item.font < resources.fonts.size())
                painter.setFont(toQFont(resources.fonts[item.font], dotsPerMm));
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, item.text);
        } else if (item.kind == ItemKind::Line) {
            painter.drawLine(r.topLeft(), r.bottomRight());
        }
    }
    painter.restore();
}

} // namespace kodal::report
