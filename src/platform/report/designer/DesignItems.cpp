/*
 * Draws the Design tab's scene. Component geometry in millimetres becomes scene units through
 * designDotsPerMm, and each component kind is painted as a design-time picture: its caption as
 * text, a shape, a decoded image, or a dashed box naming what it shows. Each band is a white area
 * above a grey title bar. ComponentItem paints a copy of its component without children, so a
 * region's item shows only its frame. A chosen item draws eight handles, and handleAt turns a
 * scene point into the edges of the handle under it.
 */
#include "platform/report/designer/DesignItems.h"

#include "platform/report/model/EnumNames.h"
#include "platform/report/render/PagePainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocumentFragment>

#include <cmath>
#include <utility>

namespace kodal::report {

namespace {

// Example: were designDotsPerMm 4, an mm rect at (2, 3) sized 10 by 5 with origin (100, 0) would
// become (108, 12) sized 40 by 20.
QRectF mmToScene(const QRectF &mm, QPointF origin)
{
    return QRectF(origin + mm.topLeft() * designDotsPerMm, mm.size() * designDotsPerMm);
}

Qt::Alignment textAlignment(const Component &c)
{
    Qt::Alignment a = Qt::AlignTop;
    switch (c.alignment) {
    case TextAlignment::Center:
        a |= Qt::AlignHCenter;
        break;
    case TextAlignment::Right:
        a |= Qt::AlignRight;
        break;
    default:
        a |= Qt::AlignLeft;
        break;
    }
    return a;
}

void paintBoxed(QPainter &painter, const QRectF &rect, const QString &text)
{
    // A zero-width pen is one pixel wide at any scale. The pen and clip set here are not undone,
    // so callers bracket the call with save and restore.
    painter.setPen(QPen(Qt::gray, 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.setPen(Qt::darkGray);
    painter.setClipRect(rect);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The system variables by what they print, the way a caption reads.
QString systemVariableCaption(SystemVariableKind kind)
{
    switch (kind) {
    case SystemVariableKind::PageNumber:
        return QObject::tr("Page Number");
    case SystemVariableKind::PageCount:
        return QObject::tr("Page Count");
    case SystemVariableKind::PageNofM:
        return QObject::tr("Page N of M");
    case SystemVariableKind::Date:
        return QObject::tr("Date");
    case SystemVariableKind::Time:
        return QObject::tr("Time");
    case SystemVariableKind::PrintDateTime:
        return QObject::tr("Print Date and Time");
    case SystemVariableKind::DocumentName:
        return QObject::tr("Document Name");
    }
    return enumName(kind);
}

QString chartCaption(const Component &c)
{
    return QObject::tr("%1 Chart").arg(enumName(c.chartKind));
}

void paintShape(QPainter &painter, const Component &c, const QRectF &rect)
{
    // Pen width is in mm and is scaled like the geometry; a width of zero or less draws no
    // outline, and an invalid brush colour draws no fill.
    painter.setPen(c.penWidth > 0 ? QPen(c.penColor, c.penWidth * designDotsPerMm) : QPen(Qt::NoPen));
    painter.setBrush(c.brushColor.isValid() ? QBrush(c.brushColor) : QBrush(Qt::NoBrush));
    if (c.kind == ComponentKind::Line) {
        if (c.lineOrientation == LineOrientation::Horizontal)
            painter.drawLine(rect.topLeft(), rect.topRight());
        else
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        return;
    }
    switch (c.shape) {
    case ShapeKind::Ellipse:
        painter.drawEllipse(rect);
        break;
    case ShapeKind::RoundedRectangle:
        // The radii use Qt's relative scale: a tenth of half the width and of half the height.
        painter.drawRoundedRect(rect, 10, 10, Qt::RelativeSize);
        break;
    default:
        painter.drawRect(rect);
        break;
    }
}

} // namespace

QString designCaption(const Component &c)
{
    const auto bracketed = [](const QString &field) { return QLatin1Char('[') + field + QLatin1Char(']'); };
    // A kind's caption with its field after it, or the kind alone while no field is chosen.
    const auto withField = [&](const QString &kind, const QString &field) {
        return field.isEmpty() ? kind : kind + QLatin1Char(' ') + bracketed(field);
    };
    // Most kinds fall back to the name while their text, field or view is blank. For example, a
    // data text on Amount reads "[Amount]", and a data chart on Amount by Region reads its chart
    // caption followed by " [Amount] by [Region]".
    switch (c.kind) {
    case ComponentKind::Label:
    case ComponentKind::Variable:
        // Labels and variables collapse whitespace, line breaks included, into single spaces; a
        // memo keeps its lines.
        return c.text.trimmed().isEmpty() ? c.name : c.text.simplified();
    case ComponentKind::Memo:
        return c.text.trimmed().isEmpty() ? c.name : c.text;
    case ComponentKind::RichText: {
        // The text is HTML and is stripped to plain text first; markup with no visible text falls
        // back to the name.
        const QString plain = QTextDocumentFragment::fromHtml(c.text).toPlainText().simplified();
        return plain.isEmpty() ? c.name : plain;
    }
    case ComponentKind::DataText:
    case ComponentKind::DataMemo:
    case ComponentKind::DataRichText:
        return c.dataField.isEmpty() ? c.name : bracketed(c.dataField);
    case ComponentKind::Calculation:
        return c.dataField.isEmpty()
                   ? enumName(c.calcFunction)
                   : enumName(c.calcFunction) + QLatin1Char('(') + c.dataField + QLatin1Char(')');
    case ComponentKind::SystemVariable:
        return systemVariableCaption(c.systemVariable);
    case ComponentKind::Image:
        return QObject::tr("Image");
    case ComponentKind::DataImage:
        return withField(QObject::tr("Image"), c.dataField);
    case ComponentKind::BarCode:
        return c.text.isEmpty() ? c.barcodeType : c.barcodeType + QLatin1String(": ") + c.text;
    case ComponentKind::DataBarCode:
        return withField(c.barcodeType, c.dataField);
    case ComponentKind::Chart:
        return chartCaption(c);
    case ComponentKind::DataChart: {
        QString caption = withField(chartCaption(c), c.chartValueField);
        if (!c.chartCategoryField.isEmpty())
            caption += QObject::tr(" by ") + bracketed(c.chartCategoryField);
        return caption;
    }
    case ComponentKind::SubReport:
        return c.dataView.isEmpty() ? c.name : c.name + QLatin1String(": ") + c.dataView;
    default:
        return c.name;
    }
}

QString fittedCaption(const Component &component, const QFont &font, double width)
{
    return QFontMetricsF(font).elidedText(designCaption(component), Qt::ElideRight, width);
}

void paintComponentBody(QPainter &painter, const Component &c, const QRectF &rect)
{
    // save and restore keep the clips, pens and fonts set for one component, paintBoxed's
    // included, from reaching the next. The back colour goes first so the body draws over it.
    painter.save();
    if (c.backColor.isValid())
        painter.fillRect(rect, c.backColor);
    switch (c.kind) {
    case ComponentKind::Shape:
    case ComponentKind::Line:
        paintShape(painter, c, rect);
        break;
    case ComponentKind::Image:
    case ComponentKind::DataImage: {
        // Bytes that decode to no image show the boxed caption. A decoded image is scaled to the
        // rect, fitting within it when the aspect is kept, and drawn from its top-left rather than
        // centred.
        const QImage image = QImage::fromData(c.picture);
        if (image.isNull()) {
            paintBoxed(painter, rect, designCaption(c));
        } else {
            const QSize size = image.size().scaled(
                rect.size().toSize(), c.keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
            painter.drawImage(QRectF(rect.topLeft(), size), image);
        }
        break;
    }
    case ComponentKind::BarCode:
    case ComponentKind::DataBarCode:
    case ComponentKind::Chart:
    case ComponentKind::DataChart:
    case ComponentKind::SubReport:
        paintBoxed(painter, rect, designCaption(c));
        break;
    case ComponentKind::Region:
        painter.setPen(c.frame ? QPen(Qt::black, 0) : QPen(Qt::gray, 0, Qt::DotLine));
        painter.drawRect(rect);
        for (const Component &child : c.children)
            paintComponentBody(painter, child, mmToScene(child.geometry, rect.topLeft()));
        break;
    default: {
        // Text kinds land here. The font is scaled by the same dots-per-mm factor as the geometry,
        // and wrapped text draws the full caption for the clip to cut.
        const QFont font = toQFont(c.font, designDotsPerMm);
        painter.setFont(font);
        painter.setPen(c.textColor);
        const int flags = int(textAlignment(c)) | (c.wordWrap ? Qt::TextWordWrap : 0);
        painter.setClipRect(rect);
        // One line that does not fit ends in an ellipsis rather than losing its start to the clip.
        painter.drawText(rect, flags, c.wordWrap ? designCaption(c) : fittedCaption(c, font, rect.width()));
        break;
    }
    }
    painter.restore();
}

ComponentItem::ComponentItem(const Component &component, ComponentRef ref, QGraphicsItem *parent)
    : QGraphicsRectItem(parent), m_component(component), m_ref(std::move(ref))
{
    // A region's children are dropped from the copy, so this item paints only the region's frame.
    m_component.children.clear();
    // The rect already carries the geometry's offset, so the item's position adds only its
    // holder's offset.
    setRect(
        QRectF(component.geometry.topLeft() * designDotsPerMm, component.geometry.size() * designDotsPerMm));
    setZValue(1);
}

void ComponentItem::setHome(QPointF pos)
{
    m_home = pos;
    setPos(pos);
}

void ComponentItem::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

QRectF ComponentItem::boundingRect() const
{
    // Grown by a full handleSize on every side, because handles centred on the outline reach half
    // a handle beyond it and must stay inside the area that is repainted.
    const double h = handleSize;
    return rect().adjusted(-h, -h, h, h);
}

Qt::Edges ComponentItem::handleAt(QPointF scenePos) const
{
    if (!m_chosen)
        return {};
    const QRectF r = mapRectToScene(rect());
    const QPointF p = scenePos;
    const double h = handleSize;
    // A point is near a line when it is within handleSize/2 + 1 of it. Were handleSize 6, a point
    // 3.5 right of the left edge at the vertical middle would give LeftEdge.
    const auto near = [h](double a, double b) { return std::abs(a - b) <= h / 2 + 1; };
    Qt::Edges edges;
    const bool inX = p.x() >= r.left() - h && p.x() <= r.right() + h;
    const bool inY = p.y() >= r.top() - h && p.y() <= r.bottom() + h;
    if (!inX || !inY)
        return {};
    const bool midX = near(p.x(), r.center().x()), midY = near(p.y(), r.center().y());
    const bool left = near(p.x(), r.left()), right = near(p.x(), r.right());
    const bool top = near(p.y(), r.top()), bottom = near(p.y(), r.bottom());
    // An edge counts only at a handle. Left or right also needs top, bottom or the vertical
    // middle, and top or bottom likewise, so the middle of a long side gives nothing and a corner
    // gives two edges. In a rect thinner than the tolerance, left wins over right and top over
    // bottom.
    if ((left || right) && (top || bottom || midY))
        edges |= left ? Qt::LeftEdge : Qt::RightEdge;
    if ((top || bottom) && (left || right || midX))
        edges |= top ? Qt::TopEdge : Qt::BottomEdge;
    return edges;
}

void ComponentItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintComponentBody(*painter, m_component, rect());
    if (!m_chosen)
        return;
    painter->setPen(QPen(Qt::blue, 0, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect());
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    const QRectF r = rect();
    const double h = handleSize;
    // Handles go at the corners and edge midpoints, with the centre skipped: eight in all.
    for (double x : {r.left(), r.center().x(), r.right()}) {
        for (double y : {r.top(), r.center().y(), r.bottom()}) {
            if (x != r.center().x() || y != r.center().y())
                painter->drawRect(QRectF(x - h / 2, y - h / 2, h, h));
        }
    }
}

BandItem::BandItem(const Band &band, int index, double widthPx, QGraphicsItem *parent)
    : QGraphicsRectItem(parent), m_index(index)
{
    m_title = bandKindText(band.kind);
    if (!band.group.isEmpty())
        m_title += QLatin1String(": ") + band.group;
    setRect(0, 0, widthPx, band.height * designDotsPerMm + barHeight);
}

QString bandKindText(BandKind kind)
{
    QString text = enumName(kind); // "PageHeader" reads "Page Header"
    // Walks backward so that each inserted space leaves the letters still to visit in place. Every
    // capital after the first gets a space, so "ABC" reads "A B C".
    for (qsizetype i = text.size() - 1; i > 0; --i) {
        if (text.at(i).isUpper())
            text.insert(i, QLatin1Char(' '));
    }
    return text;
}

QRectF BandItem::barRect() const
{
    const QRectF r = stripRect();
    return QRectF(r.left(), r.bottom() - barHeight, r.width(), barHeight);
}

void BandItem::setAreaHeight(double px)
{
    prepareGeometryChange();
    // A negative area height is clamped to zero, and the bar's height is always added back.
    setRect(QRectF(rect().topLeft(), QSizeF(rect().width(), std::max(0.0, px) + barHeight)));
}

void BandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = rect();
    // The area is the rect above the bar and is filled white. The bar is light grey with a grey
    // line along its top, and the title sits left-aligned in it after a caret, inset four units.
    const QRectF area(r.topLeft(), QSizeF(r.width(), r.height() - barHeight));
    painter->fillRect(area, Qt::white);
    const QRectF bar(area.bottomLeft(), QSizeF(r.width(), barHeight));
    painter->fillRect(bar, QColor(0xd8, 0xd8, 0xd8));
    painter->setPen(Qt::gray);
    painter->drawLine(bar.topLeft(), bar.topRight());
    painter->setPen(Qt::black);
    painter->drawText(bar.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("^ ") + m_title);
}

} // namespace kodal::report
