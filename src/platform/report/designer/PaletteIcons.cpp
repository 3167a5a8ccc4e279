/*
 * Draws the component palette's pictures through drawnIcon. Each kind is drawn by drawKind from
 * pens, fills and glyphs on the shared 24-pixel square. A data-aware kind is first mapped by
 * plainKind to the kind it looks like and then gets drawDatabaseMark on top. No kind gives the
 * selecting arrow. paletteIcon wraps drawPicture in a lambda that drawnIcon runs at each density.
 */
#include "platform/report/designer/PaletteIcons.h"

#include "platform/report/designer/DrawnIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace kodal::report {

namespace {

// Must match the side in DrawnIcons.cpp, because drawGlyph centres text on it.
constexpr int side = 24; // the square drawnIcon draws on

bool isDataAware(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::DataText:
    case ComponentKind::DataMemo:
    case ComponentKind::DataRichText:
    case ComponentKind::DataImage:
    case ComponentKind::DataBarCode:
    case ComponentKind::DataChart:
        return true;
    default:
        return false;
    }
}

// The plain kind a data-aware one draws like.
ComponentKind plainKind(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::DataText:
        return ComponentKind::Label;
    case ComponentKind::DataMemo:
        return ComponentKind::Memo;
    case ComponentKind::DataRichText:
        return ComponentKind::RichText;
    case ComponentKind::DataImage:
        return ComponentKind::Image;
    case ComponentKind::DataBarCode:
        return ComponentKind::BarCode;
    case ComponentKind::DataChart:
        return ComponentKind::Chart;
    default:
        // Non-data kinds map to themselves.
        return kind;
    }
}

void drawGlyph(QPainter &p, const QString &text, int pixelSize, bool bold = true)
{
    // Starts from the painter's current font, so only size and weight change.
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    // The box is 24 wide and 21 high, so the glyph is centred 1.5 pixels above the square's
    // centre.
    p.drawText(QRectF(0, 0, side, side - 3), Qt::AlignCenter, text);
}

void drawLines(QPainter &p, const QList<double> &widths, double top)
{
    for (int i = 0; i < widths.size(); ++i)
        p.drawLine(QPointF(3, top + i * 4), QPointF(3 + widths.at(i), top + i * 4));
}

void drawArrow(QPainter &p)
{
    QPainterPath arrow;
    arrow.moveTo(7, 3);
    arrow.lineTo(7, 19);
    arrow.lineTo(11, 15);
    arrow.lineTo(14, 21);
    arrow.lineTo(16, 20);
    arrow.lineTo(13, 14);
    arrow.lineTo(18, 14);
    arrow.closeSubpath();
    // The outline uses the pen the caller set; drawPicture sets 1.2.
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void drawKind(QPainter &p, ComponentKind kind)
{
    const QColor ink(40, 40, 40);
    // The pen and brush are reset each time, since the same painter may carry state from an
    // earlier draw.
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case ComponentKind::Label:
        drawGlyph(p, QStringLiteral("A"), 17);
        break;
    case ComponentKind::Memo:
        drawLines(p, {18, 16, 18, 11}, 5);
        break;
    case ComponentKind::RichText:
        p.setPen(QPen(QColor(180, 30, 30), 2.5));
        p.drawLine(QPointF(3, 5), QPointF(12, 5));
        p.setPen(QPen(ink, 1.5));
        drawLines(p, {18, 14}, 10);
        p.setPen(QPen(QColor(30, 80, 180), 1.5));
        p.drawLine(QPointF(3, 18), QPointF(16, 18));
        break;
    case ComponentKind::Calculation:
        drawGlyph(p, QString(QChar(0x03A3)), 18); // capital sigma
        break;
    case ComponentKind::Variable:
        drawGlyph(p, QStringLiteral("x="), 14);
        break;
    case ComponentKind::SystemVariable:
        drawGlyph(p, QStringLiteral("#"), 17);
        break;
    case ComponentKind::Image:
        p.drawRect(QRectF(3, 4, 18, 15));
        p.setBrush(ink);
        p.drawPolygon(
            QPolygonF({QPointF(5, 17), QPointF(10, 10), QPointF(13, 14), QPointF(16, 11), QPointF(19, 17)}));
        break;
    case ComponentKind::Shape:
        p.drawRect(QRectF(3, 4, 11, 9));
        p.drawEllipse(QRectF(9, 9, 12, 11));
        break;
    case ComponentKind::Line:
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(4, 19), QPointF(20, 4));
        break;
    case ComponentKind::BarCode:
        // Each pair is a bar's x and width; all bars run from y 4 to 19.
        for (const auto &[x, w] :
             {std::pair{3.0, 1.5}, {6.0, 3.0}, {10.5, 1.0}, {13.0, 2.5}, {17.0, 1.0}, {19.5, 2.0}})
            p.fillRect(QRectF(x, 4, w, 15), ink);
        break;
    case ComponentKind::Chart:
        p.fillRect(QRectF(4, 12, 4, 8), QColor(30, 80, 180));
        p.fillRect(QRectF(10, 6, 4, 14), QColor(180, 30, 30));
        p.fillRect(QRectF(16, 9, 4, 11), QColor(40, 140, 60));
        p.drawLine(QPointF(3, 20.5), QPointF(21, 20.5));
        break;
    case ComponentKind::Region:
        p.setPen(QPen(ink, 1.5, Qt::DashLine));
        p.drawRect(QRectF(3, 4, 18, 16));
        p.setPen(QPen(ink, 1.5));
        p.drawRect(QRectF(7, 8, 6, 4));
        break;
    case ComponentKind::SubReport:
        p.drawRect(QRectF(3, 3, 18, 18));
        p.fillRect(QRectF(3, 3, 18, 4), QColor(200, 200, 200));
        p.drawRect(QRectF(3, 3, 18, 4));
        drawLines(p, {14, 14}, 11);
        break;
    // Kinds not listed, and the data-aware kinds (which callers map first), draw nothing.
    default:
        break;
    }
}

// A small drum in the lower right corner: the component shows a field of a data view.
void drawDatabaseMark(QPainter &p)
{
    const QRectF body(14, 13, 9, 10);
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(QColor(120, 170, 230));
    // The drum is drawn in layers, and the order matters: body, bottom cap, then a pen-less fill
    // over the body.
    p.drawRect(body.adjusted(0, 1.5, 0, -1.5));
    p.drawEllipse(QRectF(body.left(), body.bottom() - 3, body.width(), 3));
    p.setPen(Qt::NoPen);
    // This inset, pen-less fill covers the upper arc of the bottom cap and the body's top and
    // bottom edges, leaving only the sides and the lower curve outlined.
    p.drawRect(body.adjusted(0.5, 1.5, -0.5, -1.5));
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(QColor(170, 205, 245));
    // The lighter top cap is drawn last so it lies over the body.
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), 3));
}

void drawPicture(QPainter &p, std::optional<ComponentKind> kind)
{
    if (!kind) {
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        drawArrow(p);
        return;
    }
    // For example, DataImage draws as Image and then gets the drum.
    drawKind(p, plainKind(*kind));
    if (isDataAware(*kind))
        drawDatabaseMark(p);
}

} // namespace

QIcon paletteIcon(std::optional<ComponentKind> kind)
{
    // `kind` is captured by value; drawnIcon runs the lambda once per density.
    return drawnIcon([kind](QPainter &p) { drawPicture(p, kind); });
}

} // namespace kodal::report
