/*
 * Draws the designer's tool-bar pictures with QPainter instead of loading image files. Each draw
 * function paints on a 24 × 24 logical square using shared ink and paper colours and small helpers
 * for sheets and text lines. picture() renders one draw function into a transparent pixmap at a
 * given density, and drawnIcon() packs the single- and double-density renderings into one QIcon.
 * toolIcon() maps each ToolPicture value to its draw function.
 */
#include "platform/report/designer/DrawnIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kodal::report {

namespace {

// Logical side of every picture; the pixmap holds side × scale device pixels.
constexpr int side = 24;
const QColor ink(40, 40, 40);
const QColor paper(252, 252, 252);

// Renders `draw` at `scale` device pixels per logical pixel. For example, scale 2 gives a 48 × 48
// pixmap with ratio 2, so the draw code still paints in 0–24 coordinates.
QPixmap picture(const std::function<void(QPainter &)> &draw, int scale)
{
    QPixmap pixmap(side * scale, side * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new QPixmap's contents are undefined, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    return pixmap;
}

// Text lines on a sheet: strokes from `left`, three pixels apart, every other one a little shorter.
void drawTextLines(QPainter &p, double left, double top, double width, int count)
{
    p.setPen(QPen(QColor(110, 110, 110), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 3), QPointF(left + width - (i % 2) * 2, top + i * 3));
}

void drawSheet(QPainter &p, const QRectF &sheet)
{
    // Half-pixel rectangle corners, such as 3.5 and 2.5 in the callers, put these thin outlines on
    // pixel centres so they stay crisp.
    p.setPen(QPen(ink, 1.2));
    p.setBrush(paper);
    p.drawRect(sheet);
}

void drawCut(QPainter &p)
{
    // Open scissors, handles down.
    p.setPen(QPen(QColor(90, 90, 100), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 14.5), QPointF(16, 2.5));
    p.drawLine(QPointF(14.5, 14.5), QPointF(8, 2.5));
    p.setPen(QPen(QColor(180, 30, 30), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 14.5, 6.5, 6.5));
    p.drawEllipse(QRectF(13.5, 14.5, 6.5, 6.5));
}

void drawCopy(QPainter &p)
{
    // The back sheet is drawn first so the front sheet's paper fill hides the part it overlaps.
    drawSheet(p, QRectF(3.5, 2.5, 11, 14));
    drawTextLines(p, 6, 6, 6, 3);
    drawSheet(p, QRectF(9.5, 7.5, 11, 14));
    drawTextLines(p, 12, 11, 6, 3);
}

void drawPaste(QPainter &p)
{
    // Board, then clip, then a sheet on top: each later shape covers the earlier ones.
    p.setPen(QPen(QColor(110, 75, 30), 1.2));
    p.setBrush(QColor(205, 160, 90));
    p.drawRoundedRect(QRectF(3.5, 4.5, 13, 17), 1.5, 1.5);
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(170, 170, 175));
    p.drawRoundedRect(QRectF(7, 2.5, 6, 4), 1, 1);
    drawSheet(p, QRectF(10.5, 9.5, 10, 12));
    drawTextLines(p, 12.5, 13, 6, 3);
}

// A report's bands: a group header and footer around indented detail rows.
void drawGroups(QPainter &p)
{
    const QColor band(120, 170, 230);
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(band);
    p.drawRect(QRectF(2.5, 3.5, 19, 4));
    p.drawRect(QRectF(2.5, 16.5, 19, 4));
    p.setPen(QPen(ink, 1.5));
    for (double y : {10.5, 13.5})
        p.drawLine(QPointF(7, y), QPointF(20, y));
    p.setPen(QPen(QColor(20, 60, 140), 1));
    // A thin rule down the left edge joins the header to the footer.
    p.drawLine(QPointF(4.5, 7.5), QPointF(4.5, 16.5));
}

// A page with its printable area marked inside the margins.
void drawPageSetup(QPainter &p)
{
    QPainterPath page;
    page.moveTo(4.5, 2.5);
    page.lineTo(15, 2.5);
    page.lineTo(19.5, 7);
    page.lineTo(19.5, 21.5);
    page.lineTo(4.5, 21.5);
    page.closeSubpath();
    p.setPen(QPen(ink, 1.2));
    p.setBrush(paper);
    p.drawPath(page);
    // Fold line of the dog-eared corner, drawn over the filled page.
    p.drawPolyline(QPolygonF({QPointF(15, 2.5), QPointF(15, 7), QPointF(19.5, 7)}));
    p.setPen(QPen(QColor(30, 80, 180), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7.5, 9.5, 9, 9));
}

} // namespace

QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    // Holding both densities lets QIcon choose the sharper pixmap for the screen's device pixel
    // ratio.
    QIcon icon;
    icon.addPixmap(picture(draw, 1));
    icon.addPixmap(picture(draw, 2));
    return icon;
}

QIcon toolIcon(ToolPicture picture)
{
    switch (picture) {
    case ToolPicture::Cut:
        return drawnIcon(drawCut);
    case ToolPicture::Copy:
        return drawnIcon(drawCopy);
    case ToolPicture::Paste:
        return drawnIcon(drawPaste);
    case ToolPicture::Groups:
        return drawnIcon(drawGroups);
    case ToolPicture::PageSetup:
        return drawnIcon(drawPageSetup);
    }
    // Reached only for a value outside the enum; it gives a null icon.
    return {};
}

} // namespace kodal::report
