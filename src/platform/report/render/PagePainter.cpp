/*
 * Turns a page's display list into QPainter calls on any device. paintPage wraps the painter in a
 * save and restore and hands each item, in list order, to an ItemPainter. The ItemPainter converts
 * the item's millimetre rectangle to device dots and dispatches on its kind. Plain text, shapes
 * and fonts are sized in device dots from dotsPerMm. Rich text is instead laid out on a fixed 96
 * dpi image and the painter is scaled to the device, the same layout richTextHeight measures with.
 * pageLayout gives the margin-free paper for printers and PDFs.
 */
#include "platform/report/render/PagePainter.h"

#include "platform/report/render/BarCode.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <optional>

namespace kodal::report {

namespace {

// Rich text is laid out on a device of a fixed 96 dots per inch whatever the painter, so a line breaks at
// the same word on the screen, the printer and in a PDF; the painter is scaled to match.
constexpr double layoutDpi = 96.0;

const QImage &layoutDevice()
{
    // Built once on first use and shared: 96 / 0.0254 rounds to 3780 dots per metre on both axes.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(layoutDpi / 0.0254));
        image.setDotsPerMeterY(qRound(layoutDpi / 0.0254));
        return image;
    }();
    return device;
}

// Rich text on the layout device, `width` in its dots; the font's size in points, as the HTML's own sizes
// are.
void setUpRichText(QTextDocument &document, const QString &html, const FontSpec &spec, double width)
{
    // The point size set next replaces toQFont's pixel size, so the 1 has no effect on size; only
    // toQFont's family and styles are kept.
    QFont font = toQFont(spec, 1);
    font.setPointSizeF(spec.pointSize);
    // setPaintDevice takes a non-const pointer, hence the cast.
    document.documentLayout()->setPaintDevice(const_cast<QImage *>(&layoutDevice()));
    // With no margin the text starts at the box's corner, so the painted and the measured heights
    // agree.
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setTextWidth(width);
}

Qt::Alignment horizontalAlignment(quint16 flags)
{
    // Both alignment bits set (0x3) is neither centre nor right and falls to left.
    switch (flags & AlignMask) {
    case AlignCenter:
        return Qt::AlignHCenter;
    case AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QPen penFor(const DisplayItem &item, double dotsPerMm)
{
    // A zero or negative width gives no pen, so a Line item draws nothing and a shape draws only
    // its fill.
    if (item.penWidth <= 0)
        return Qt::NoPen;
    // Width from mm to dots: the default 0.25 mm at 4 dots per mm is a 1-dot pen.
    QPen pen(QColor::fromRgba(item.color), item.penWidth * dotsPerMm);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush brushFor(const DisplayItem &item)
{
    if ((item.flags & NoFill) || qAlpha(item.fill) == 0)
        return Qt::NoBrush;
    return QColor::fromRgba(item.fill);
}

class ItemPainter
{
public:
    // m_fonts gets one empty slot per font of the resources, filled on first use by font().
    ItemPainter(QPainter &painter, const PageResources &resources, double dotsPerMm)
        : m_painter(painter), m_resources(resources), m_dotsPerMm(dotsPerMm), m_fonts(resources.fonts.size())
    {
    }

    void paint(const DisplayItem &item)
    {
        // Example: rect (10, 20, 30, 5) mm at 4 dots per mm becomes (40, 80, 120, 20) dots.
        const QRectF r(item.rect.x() * m_dotsPerMm, item.rect.y() * m_dotsPerMm,
                       item.rect.width() * m_dotsPerMm, item.rect.height() * m_dotsPerMm);
        switch (item.kind) {
        case ItemKind::Text:
            paintText(item, r);
            break;
        case ItemKind::RichText:
            paintRichText(item, r);
            break;
        case ItemKind::Line:
            m_painter.setPen(penFor(item, m_dotsPerMm));
            if (m_painter.pen().style() != Qt::NoPen)
                m_painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Rectangle:
        case ItemKind::RoundedRectangle:
        case ItemKind::Ellipse:
            paintShape(item, r);
            break;
        case ItemKind::Picture:
            paintPicture(item, r);
            break;
        case ItemKind::BarCode:
            // The background is filled first so the bars are drawn over it.
            if (qAlpha(item.fill) != 0)
                m_painter.fillRect(r, QColor::fromRgba(item.fill));
            BarCode(item.symbology, item.text, item.flags & ShowBarText)
                .paint(m_painter, r, QColor::fromRgba(item.color));
            break;
        }
    }

private:
    // Fonts are made once per page and font, not once per text.
    const QFont &font(quint16 index)
    {
        // An index past the fonts known when the painter was made falls back to a default
        // FontSpec, made once and then reused.
        if (index >= m_fonts.size())
            return m_fallback ? *m_fallback : *(m_fallback = toQFont(FontSpec{}, m_dotsPerMm));
        if (!m_fonts[index])
            m_fonts[index] = toQFont(m_resources.fonts[index], m_dotsPerMm);
        return *m_fonts[index];
    }

    FontSpec fontSpec(quint16 index) const
    {
        // Same fallback as font(), but unscaled, because rich text sizes its font itself.
        return index < m_resources.fonts.size() ? m_resources.fonts[index] : FontSpec{};
    }

    void paintText(const DisplayItem &item, const QRectF &r)
    {
        // The background is filled even when the text is empty.
        if (qAlpha(item.fill) != 0)
            m_painter.fillRect(r, QColor::fromRgba(item.fill));
        if (item.text.isEmpty())
            return;
        m_painter.setFont(font(item.font));
        m_painter.setPen(QColor::fromRgba(item.color));
        // Text always starts at the top of its box; only the horizontal alignment comes from the
        // flags.
        int flags = int(horizontalAlignment(item.flags)) | Qt::AlignTop;
        if (item.flags & WordWrap)
            flags |= Qt::TextWordWrap;
        // Without TextDontClip the text stays inside its rectangle, as the designer showed it.
        m_painter.drawText(r, flags, item.text);
    }

    void paintRichText(const DisplayItem &item, const QRectF &r)
    {
        if (qAlpha(item.fill) != 0)
            m_painter.fillRect(r, QColor::fromRgba(item.fill));
        // Layout dots to device dots: at 4 dots per mm, scale = 4 × 25.4 / 96 ≈ 1.058, so a
        // 120-dot box is about 113 layout dots wide.
        const double scale = m_dotsPerMm * 25.4 / layoutDpi;
        QTextDocument document;
        setUpRichText(document, item.text, fontSpec(item.font), r.width() / scale);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, QColor::fromRgba(item.color));
        // The clip is in layout dots, the box's size divided by scale, matching the translated and
        // scaled painter below.
        context.clip = QRectF(0, 0, r.width() / scale, r.height() / scale);
        m_painter.save();
        m_painter.translate(r.topLeft());
        m_painter.scale(scale, scale);
        // Set after translate and scale so it is read in layout dots; intersecting keeps any clip
        // the caller already set.
        m_painter.setClipRect(context.clip, Qt::IntersectClip);
        document.documentLayout()->draw(&m_painter, context);
        m_painter.restore();
    }

    void paintShape(const DisplayItem &item, const QRectF &r)
    {
        m_painter.setPen(penFor(item, m_dotsPerMm));
        m_painter.setBrush(brushFor(item));
        if (item.kind == ItemKind::Rectangle) {
            m_painter.drawRect(r);
        } else if (item.kind == ItemKind::RoundedRectangle) {
            // A quarter of the shorter side: a 40 × 20 dot box gets corners of radius 5.
            const double radius = qMin(r.width(), r.height()) / 4;
            m_painter.drawRoundedRect(r, radius, radius);
        } else {
            m_painter.drawEllipse(r);
        }
        // Leaves the painter without a brush for the items after the shape.
        m_painter.setBrush(Qt::NoBrush);
    }

    void paintPicture(const DisplayItem &item, const QRectF &r)
    {
        // A negative or out-of-range picture index, a null image or an empty box draws nothing.
        if (item.picture < 0 || size_t(item.picture) >= m_resources.pictures.size())
            return;
        const QImage &image = m_resources.pictures[size_t(item.picture)];
        if (image.isNull() || r.isEmpty())
            return;
        QRectF target = r;
        if (item.flags & KeepAspect) {
            QSizeF size = image.size();
            // Example: a 200 × 100 image in an 80 × 80 box scales to 80 × 40 and is centred, 20
            // dots below the box's top.
            size.scale(r.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(), size);
            target.moveCenter(r.center());
        }
        m_painter.drawImage(target, image);
    }

    QPainter &m_painter;
    const PageResources &m_resources;
    double m_dotsPerMm;
    std::vector<std::optional<QFont>> m_fonts;
    std::optional<QFont> m_fallback;
};

} // namespace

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

double richTextHeight(const QString &html, const FontSpec &font, double widthMm)
{
    QTextDocument document;
    // Millimetres to layout dots and back: 100 mm is about 378 dots wide, and a layout height of
    // 96 dots is 25.4 mm.
    setUpRichText(document, html, font, widthMm * layoutDpi / 25.4);
    return document.size().height() * 25.4 / layoutDpi;
}

QPageLayout pageLayout(const Page &page)
{
    // An invalid or empty page size falls back to a fixed default size.
    QSizeF size = page.size.isValid() && !page.size.isEmpty() ? page.size : QSizeF(215.9, 279.401);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The page size is given upright, so a page wider than high is transposed and marked
    // landscape: 297 × 210 becomes 210 × 297, landscape.
    if (size.width() > size.height()) {
        size.transpose();
        orientation = QPageLayout::Landscape;
    }
    return QPageLayout(QPageSize(size, QPageSize::Millimeter), orientation, QMarginsF(),
                       QPageLayout::Millimeter);
}

void paintPage(QPainter &painter, const Page &page, const PageResources &resources, double dotsPerMm)
{
    // Saving and restoring keeps the render hints and the pens, brushes, fonts and clips the items
    // set from reaching the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A new ItemPainter per call, so its font cache lives for this page only.
    ItemPainter itemPainter(painter, resources, dotsPerMm);
    for (const DisplayItem &item : page.items)
        itemPainter.paint(item);
    painter.restore();
}

} // namespace kodal::report
