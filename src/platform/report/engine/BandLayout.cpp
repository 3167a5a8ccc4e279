/*
 * Turns a band's components into positioned display items. layout walks the visible components,
 * and each layoutComponent call appends its items to one shared list and returns a Piece: the item
 * range, the component's top and bottom, and how far it grew. When anything grew, pushDown moves
 * the items lying below the grown pieces and returns the band's extra height. Regions recurse into
 * layout, and m_depth makes sure the cut line of a fixed-height band is set only by the outermost
 * call. baseItem caches per component what its items share, and pictureIndex decodes each distinct
 * picture once into the shared resources.
 */
#include "platform/report/engine/BandLayout.h"

#include <QCryptographicHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kodal::report {

namespace {

// Left, and any value the switch does not list, ends at AlignLeft after the switch.
quint16 alignFlag(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Center:
        return AlignCenter;
    case TextAlignment::Right:
        return AlignRight;
    case TextAlignment::Left:
        break;
    }
    return AlignLeft;
}

QRgb rgba(const QColor &c)
{
    // An invalid colour gives 0, alpha zero, which the WMF writer, for one, treats as no fill.
    return c.isValid() ? c.rgba() : 0;
}

ItemKind shapeItem(ShapeKind shape)
{
    switch (shape) {
    case ShapeKind::RoundedRectangle:
        return ItemKind::RoundedRectangle;
    case ShapeKind::Ellipse:
        return ItemKind::Ellipse;
    case ShapeKind::Rectangle:
        break;
    }
    return ItemKind::Rectangle;
}

} // namespace

bool BandLayout::wraps(const Component &c)
{
    // Memo kinds always wrap; other kinds wrap only when wordWrap is set.
    return c.kind == ComponentKind::Memo || c.kind == ComponentKind::DataMemo || c.wordWrap;
}

bool BandLayout::stretches(const Component &c)
{
    // A region stretches when any visible child does, checked down through nested regions; other
    // kinds need stretch set and a memo or rich-text kind.
    if (c.kind == ComponentKind::Region)
        return std::any_of(c.children.begin(), c.children.end(),
                           [](const Component &child) { return child.visible && stretches(child); });
    return c.stretch && (c.kind == ComponentKind::Memo || c.kind == ComponentKind::DataMemo ||
                         c.kind == ComponentKind::RichText || c.kind == ComponentKind::DataRichText);
}

BandImage BandLayout::layout(const std::vector<const Component *> &components, double height, bool stretch,
                             QPointF origin, ContentSource &content, bool fixed)
{
    // Only the outermost call sets m_cut: a fixed band cuts at origin.y + height, a free band at
    // infinity, and nested regions keep that value.
    if (m_depth == 0)
        m_cut = fixed ? origin.y() + height : std::numeric_limits<double>::infinity();
    // Counts nesting for this call and undoes it on every exit, exceptions included, so the next
    // top-level call finds depth 0.
    struct Depth
    {
        int &depth;
        explicit Depth(int &d) : depth(++d) {}
        ~Depth() { --depth; }
    } inside(m_depth);
    BandImage image;
    image.items.reserve(components.size());
    std::vector<Piece> pieces;
    pieces.reserve(components.size());
    bool grew = false;
    for (const Component *c : components) {
        if (c->visible) {
            pieces.push_back(layoutComponent(*c, stretch, origin, content, image.items));
            grew = grew || pieces.back().growth > 0;
        }
    }
    // Only stretching components and sub-reports grow, and those only where the band may grow.
    const double push = grew ? pushDown(pieces) : 0;
    // A 20 mm band whose only grown memo gains 8 mm becomes 28 mm.
    image.height = height + push;
    return image;
}

// What lies below a grown component moves down with it; a component under several takes the largest push.
// Worked out in order of the tops, so a push carries on through a chain; the items keep the designer's
// order, which is the order they are painted in. Returns how far the band grows.
double BandLayout::pushDown(const std::vector<Piece> &pieces)
{
    // Stable sorting keeps the designer's order among pieces whose tops are equal.
    std::vector<size_t> byTop(pieces.size());
    for (size_t i = 0; i < byTop.size(); ++i)
        byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return pieces[a].top < pieces[b].top; });
    std::vector<double> shift(pieces.size(), 0.0);
    double push = 0;
    for (size_t i = 0; i < byTop.size(); ++i) {
        const Piece &piece = pieces[byTop[i]];
        double &own = shift[byTop[i]];
        // A piece is below another when its top is at or under that one's bottom, within 1e-6;
        // overlapping pieces side by side do not push each other. Example: A at 0-10 grows 5, B at
        // 12-20 grows 3, C at 25-30: B shifts 5, C shifts max(5, 5+3) = 8, and the band grows by
        // 8.
        for (size_t j = 0; j < i; ++j) {
            const Piece &above = pieces[byTop[j]];
            if (above.bottom <= piece.top + 1e-6)
                own = std::max(own, shift[byTop[j]] + above.growth);
        }
        push = std::max(push, own + piece.growth);
    }
    // Each shift applies to the piece's own item range, so a region's frame and children move
    // together.
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t item = pieces[i].first; item < pieces[i].end; ++item)
            (*pieces[i].items)[item].rect.translate(0, shift[i]);
    }
    return push;
}

BandLayout::Piece BandLayout::layoutComponent(const Component &c, bool stretch, QPointF origin,
                                              ContentSource &content, std::vector<DisplayItem> &items)
{
    // first and end bracket whatever this component added: nothing for a skipped picture, one item
    // per line for a memo. top and bottom are the designed geometry on the page, before any
    // growth.
    Piece piece;
    piece.items = &items;
    piece.first = items.size();
    piece.top = c.geometry.top() + origin.y();
    piece.bottom = c.geometry.bottom() + origin.y();
    const QRectF rect = c.geometry.translated(origin);
    switch (c.kind) {
    case ComponentKind::Label:
    case ComponentKind::Memo:
    case ComponentKind::DataText:
    case ComponentKind::DataMemo:
    case ComponentKind::Calculation:
    case ComponentKind::Variable:
    case ComponentKind::SystemVariable:
        // A text grows only when the band allows it and the component itself stretches.
        layoutText(c, content.text(c), stretch && stretches(c), rect, piece);
        break;
    case ComponentKind::RichText:
    case ComponentKind::DataRichText: {
        DisplayItem item = baseItem(c, ItemKind::RichText, rect);
        item.text = content.text(c);
        if (stretch && stretches(c)) {
            const double needed = m_measure.richTextHeight(c.font, item.text, rect.width());
            // Only the height beyond the designed box counts, so a shorter text never shrinks the
            // item.
            piece.growth = std::max(0.0, needed - rect.height());
            item.rect.setHeight(rect.height() + piece.growth);
        }
        piece.items->push_back(std::move(item));
        break;
    }
    case ComponentKind::Image:
    case ComponentKind::DataImage:
        layoutPicture(c, rect, content, piece);
        break;
    case ComponentKind::Shape: {
        DisplayItem item = baseItem(c, shapeItem(c.shape), rect);
        item.color = c.penColor.rgba();
        item.fill = rgba(c.brushColor);
        // The flags are replaced, not added to, so a shape carries no alignment; an invalid brush
        // colour means no fill.
        item.flags = c.brushColor.isValid() ? 0 : NoFill;
        piece.items->push_back(std::move(item));
        break;
    }
    case ComponentKind::Line: {
        const bool across = c.lineOrientation == LineOrientation::Horizontal;
        // A horizontal line runs through the box's vertical middle and a vertical one through its
        // horizontal middle, so the item's rect has zero height or zero width.
        const QPointF from =
            across ? QPointF(rect.left(), rect.center().y()) : QPointF(rect.center().x(), rect.top());
        const QPointF to =
            across ? QPointF(rect.right(), rect.center().y()) : QPointF(rect.center().x(), rect.bottom());
        DisplayItem item = baseItem(c, ItemKind::Line, QRectF(from, to));
        item.color = c.penColor.rgba();
        piece.items->push_back(std::move(item));
        break;
    }
    case ComponentKind::BarCode:
    case ComponentKind::DataBarCode: {
        DisplayItem item = baseItem(c, ItemKind::BarCode, rect);
        item.text = content.text(c);
        item.symbology = c.barcodeType;
        item.flags = c.barcodeShowText ? ShowBarText : 0;
        piece.items->push_back(std::move(item));
        break;
    }
    case ComponentKind::Chart:
    case ComponentKind::DataChart:
        // content.chart writes the chart's items straight into the list; nothing here sets growth
        // for them.
        content.chart(c, rect, items);
        break;
    case ComponentKind::Region: {
        std::vector<const Component *> children;
        for (const Component &child : c.children)
            children.push_back(&child);
        // The children's geometry is relative to the region, so the region's top-left becomes
        // their origin. m_depth is above zero here, so the outer cut stays as it was.
        BandImage inner = layout(children, rect.height(), stretch, rect.topLeft(), content);
        // The children were placed from the region's top on the page; the band's own origin is already in.
        piece.growth = std::max(0.0, inner.height - rect.height());
        // The frame takes the region's grown height and goes in before the children, so they paint
        // over it.
        if (c.frame) {
            DisplayItem frame =
                baseItem(c, ItemKind::Rectangle, QRectF(rect.topLeft(), QSizeF(rect.width(), inner.height)));
            frame.color = c.penColor.rgba();
            frame.fill = rgba(c.backColor);
            frame.flags = c.backColor.isValid() ? 0 : NoFill;
            piece.items->push_back(std::move(frame));
        }
        for (DisplayItem &item : inner.items)
            piece.items->push_back(std::move(item));
        break;
    }
    case ComponentKind::SubReport:
        layoutSubReport(c, rect, content, piece);
        break;
    }
    piece.end = items.size();
    return piece;
}

DisplayItem BandLayout::baseItem(const Component &c, ItemKind kind, const QRectF &rect)
{
    // Made once per component: what an item takes from its component does not change from row to row, and
    // comparing fonts by family on every row costs more than the rest of a text.
    auto base = m_baseOf.constFind(&c);
    if (base == m_baseOf.constEnd()) {
        DisplayItem made;
        made.font = quint16(m_resources.fontIndex(c.font));
        made.color = c.textColor.rgba();
        made.fill = rgba(c.backColor);
        made.penWidth = float(c.penWidth);
        made.flags = alignFlag(c.alignment);
        base = m_baseOf.insert(&c, made);
    }
    // A copy of the cached item gets its kind and rect here; callers then overwrite text, flags
    // and the like.
    DisplayItem item = *base;
    item.kind = kind;
    item.rect = rect;
    return item;
}

void BandLayout::layoutText(const Component &c, const QString &text, bool stretch, const QRectF &rect,
                            Piece &piece)
{
    // Non-wrapping text is a single item on the component's box and never grows, whatever stretch
    // says.
    if (!wraps(c)) {
        DisplayItem item = baseItem(c, ItemKind::Text, rect);
        item.text = text;
        piece.items->push_back(std::move(item));
        return;
    }
    // One item per printed line: a page break can fall between lines, and every device prints the lines
    // where they were measured.
    const double lineHeight = m_measure.lineHeight(c.font);
    const std::vector<TextLine> lines = m_measure.wrap(c.font, text, rect.width());
    size_t shown = lines.size();
    if (!stretch) {
        // Without stretch, only the lines that fit whole are shown, but at least one: a 12 mm box
        // with 5 mm lines shows floor(2.4) = 2. The 1e-6 keeps a quotient such as 2.9999999 from
        // dropping a line.
        shown = std::min(shown, size_t(std::max(1.0, std::floor(rect.height() / lineHeight + 1e-6))));
    } else {
        // With stretch, every line is shown and the growth is their total height beyond the box: 7
        // lines of 5 mm in a 20 mm box grow it by 15 mm.
        piece.growth = std::max(0.0, double(lines.size()) * lineHeight - rect.height());
    }
    for (size_t i = 0; i < shown; ++i) {
        DisplayItem item =
            baseItem(c, ItemKind::Text,
                     QRectF(rect.left(), rect.top() + double(i) * lineHeight, rect.width(), lineHeight));
        item.text = lines[i].text;
        piece.items->push_back(std::move(item));
    }
}

void BandLayout::layoutPicture(const Component &c, const QRectF &rect, ContentSource &content, Piece &piece)
{
    // With picture decoding off, pictures produce no item at all.
    if (!m_decodePictures)
        return;
    // A static image takes its bytes from the design; data images take theirs from the content
    // source.
    const QByteArray bytes = c.kind == ComponentKind::Image ? c.picture : content.pictureBytes(c);
    const int index = pictureIndex(bytes);
    // Empty or undecodable bytes produce no item.
    if (index < 0)
        return;
    DisplayItem item = baseItem(c, ItemKind::Picture, rect);
    item.picture = index;
    // The flags are replaced, so the picture keeps only KeepAspect.
    item.flags = c.keepAspect ? KeepAspect : 0;
    piece.items->push_back(std::move(item));
}

// A sub-report's rows push down what stands below it, as a grown memo does; in a band of fixed height they
// stop at the band's foot, cut like any component there.
void BandLayout::layoutSubReport(const Component &c, const QRectF &rect, ContentSource &content, Piece &piece)
{
    // The cut is finite only under a fixed outermost band.
    const bool cut = std::isfinite(m_cut);
    // The sub-report gets the room between its top and the cut, never less than zero: with the cut
    // at 100 mm and its top at 70 mm it gets 30 mm.
    BandImage inner = content.subReport(c, rect.topLeft(), cut ? std::max(0.0, m_cut - rect.top())
                                                               : std::numeric_limits<double>::infinity());
    // In a fixed band the sub-report never grows; items past the cut are dropped or clipped
    // instead.
    if (!cut)
        piece.growth = std::max(0.0, inner.height - rect.height());
    for (DisplayItem &item : inner.items) {
        // A line of text is shown whole or not at all, as a memo shows only the lines that fit.
        if (cut && (item.rect.top() >= m_cut - 1e-6 ||
                    (item.kind == ItemKind::Text && item.rect.bottom() > m_cut + 1e-6)))
            continue;
        // Other items that straddle the cut, such as boxes and pictures, are clipped to it.
        if (cut && item.rect.bottom() > m_cut)
            item.rect.setBottom(m_cut);
        piece.items->push_back(std::move(item));
    }
}

// Keyed by the SHA-1 of the bytes, so the same picture in every row is decoded once and shares one
// index. An undecodable picture is stored as -1 too, so it is not decoded again.
int BandLayout::pictureIndex(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return -1;
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    const auto it = m_pictures.constFind(digest);
    if (it != m_pictures.constEnd())
        return *it;
    QImage image = QImage::fromData(bytes);
    // The new index is the list's size before the push, which is the position the image takes.
    const int index = image.isNull() ? -1 : int(m_resources.pictures.size());
    if (index >= 0)
        m_resources.pictures.push_back(std::move(image));
    m_pictures.insert(digest, index);
    return index;
}

} // namespace kodal::report
