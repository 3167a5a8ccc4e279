/*
 * Writes the whole report as one XHTML page. Each report page becomes a box sized in millimetres,
 * holding positioned divs for texts, small inline SVGs for shapes, and embedded PNG data for
 * pictures and bar codes. Output goes to a save file that begin() opens and end() commits. Each
 * page is built into m_pending and written only when the next page or end() arrives, so its
 * navigation bar knows whether it is the last. Picture data is encoded once per resource index and
 * then reused.
 */
#include "platform/report/devices/HtmlDevice.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/DeviceFiles.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/TextDeviceSupport.h"
#include "platform/report/render/PagePainter.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

namespace kodal::report {

namespace {

// The navigation characters of the symbol font the links were designed with (arrowheads up, left, right,
// down) would show as accented letters without that font, so the links use the same shapes from the
// geometric shapes block, which the common text fonts carry.
struct NavigationLink
{
    const char *title;
    const char *symbol;
};
constexpr NavigationLink firstLink{"First page", "\u25B2"};
constexpr NavigationLink previousLink{"Previous page", "\u25C4"};
constexpr NavigationLink nextLink{"Next page", "\u25BA"};
constexpr NavigationLink lastLink{"Last page", "\u25BC"};

// Default text: Arial, 13 pixels, black as window text on paper; links 24 pixels in blue.
constexpr char styleSheet[] =
    "body{font-family:Arial,sans-serif;font-size:13px;color:#000000;background:#e0e0e0;margin:8px}\n"
    ".nav{margin:4px 0}\n"
    ".nav "
    "a{font-family:Arial,sans-serif;font-size:24px;color:#0000ff;text-decoration:none;margin-right:8px}\n"
    ".paper{position:relative;overflow:hidden;background:#ffffff;border:1px solid "
    "#a0a0a0;margin-bottom:12px}\n"
    ".t,.s,.p{position:absolute;margin:0;padding:0;overflow:hidden}\n"
    ".t{white-space:pre}\n"
    ".s{overflow:visible}\n";

// Millimetres with two decimals and no trailing zeros: 12.50 becomes "12.5", 3.00 becomes "3", and
// a tiny negative that rounds to "-0.00" becomes "0".
QByteArray mm(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray colour(QRgb rgb)
{
    const QColor c = QColor::fromRgba(rgb);
    // Opaque colours are written as "#rrggbb" and others as rgba() with alpha as a fraction: alpha
    // 128 gives 0.502.
    if (c.alpha() == 255)
        return c.name().toLatin1();
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3)
        .toLatin1();
}

// Text for element content and attribute values of an XML document: markup characters as entities, and the
// control characters XML does not allow dropped.
QByteArray escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // Tab and line feed are kept, a carriage return becomes a line feed, and other
            // characters below 0x20 are dropped.
            if (ch.unicode() >= 0x20 || ch == QLatin1Char('\n') || ch == QLatin1Char('\t'))
                out += ch;
            else if (ch == QLatin1Char('\r'))
                out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

QByteArray box(const QRectF &r)
{
    return "left:" + mm(r.x()) + "mm;top:" + mm(r.y()) + "mm;width:" + mm(r.width()) +
           "mm;height:" + mm(r.height()) + "mm;";
}

QByteArray fontStyle(const FontSpec &font)
{
    // Family names are quoted as CSS strings; a quote or backslash inside would end the string.
    QString family = font.family;
    family.remove(QLatin1Char('\'')).remove(QLatin1Char('\\')).remove(QLatin1Char('"'));
    QByteArray css =
        "font-family:'" + escaped(family) + "',sans-serif;font-size:" + mm(font.pointSize) + "pt;";
    // Nothing around a text is bold or italic, so only what differs from that is written.
    if (font.bold)
        css += "font-weight:bold;";
    if (font.italic)
        css += "font-style:italic;";
    // Both decorations go into one text-decoration property, because a second declaration would
    // replace the first.
    if (font.underline || font.strikeOut) {
        css += "text-decoration:";
        css += font.underline ? (font.strikeOut ? "underline line-through;" : "underline;") : "line-through;";
    }
    return css;
}

const FontSpec &fontOf(const DisplayItem &item, const PageResources &resources)
{
    static const FontSpec fallback;
    // An item whose font index lies outside the resources falls back to a default-constructed
    // font.
    return item.font < resources.fonts.size() ? resources.fonts[item.font] : fallback;
}

QByteArray alignment(quint16 flags)
{
    switch (flags & AlignMask) {
    case AlignCenter:
        return "text-align:center;";
    case AlignRight:
        return "text-align:right;";
    default:
        return {}; // as the page
    }
}

QByteArray background(QRgb fill)
{
    // A fully transparent fill writes no background.
    return qAlpha(fill) != 0 ? "background:" + colour(fill) + ";" : QByteArray();
}

QByteArray textMarkup(const DisplayItem &item, const PageResources &resources)
{
    // Rich text is always laid out in its width; plain text only when it wraps.
    const bool wraps = (item.flags & WordWrap) || item.kind == ItemKind::RichText;
    // Class t sets white-space:pre; this declaration in the style attribute takes precedence over
    // it, so the text wraps in its box.
    const QByteArray wrap = wraps ? "white-space:pre-wrap;" : QByteArray();
    QByteArray html =
        "<div class=\"t\" style=\"" + box(item.rect) + alignment(item.flags) + wrap + background(item.fill);
    if (item.kind == ItemKind::Text) {
        html += fontStyle(fontOf(item, resources)) + "color:" + colour(item.color) + ";\">";
        return html + escaped(item.text) + "</div>\n";
    }
    html += "\">";
    // Rich text becomes one span per run, each with its own font and colour; a run that starts a
    // paragraph gets a line break before it.
    for (const TextRun &run : richTextRuns(item.text, fontOf(item, resources), item.color)) {
        if (run.newParagraph)
            html += "<br/>";
        html += "<span style=\"" + fontStyle(run.font) + "color:" + colour(run.color) + ";\">" +
                escaped(run.text) + "</span>";
    }
    return html + "</div>\n";
}

// Each shape is a small SVG over its own bounds whose user units are the page's millimetres.
QByteArray shapeMarkup(const DisplayItem &item)
{
    const double pen = item.penWidth > 0 ? item.penWidth : 0;
    const QRectF r = item.rect.normalized();
    // A stroke is centred on the outline, so the SVG's bounds grow by half the pen on each side: a
    // 10×4 mm rectangle with a 1 mm pen gets an SVG of 11×5 mm, starting 0.5 mm up and to the
    // left.
    const QRectF bounds = r.adjusted(-pen / 2, -pen / 2, pen / 2, pen / 2);
    // The view box keeps at least 0.01 mm in each direction, so it never has zero width or height,
    // which would leave the SVG unrendered.
    QByteArray html = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"s\" style=\"" + box(bounds) +
                      "\" viewBox=\"" + mm(bounds.x()) + ' ' + mm(bounds.y()) + ' ' +
                      mm(qMax(bounds.width(), 0.01)) + ' ' + mm(qMax(bounds.height(), 0.01)) + "\">";
    const QByteArray stroke = pen > 0
                                  ? " stroke=\"" + colour(item.color) + "\" stroke-width=\"" + mm(pen) + "\""
                                  : " stroke=\"none\"";
    const QByteArray fill = ((item.flags & NoFill) || qAlpha(item.fill) == 0)
                                ? QByteArray(" fill=\"none\"")
                                : " fill=\"" + colour(item.fill) + "\"";
    switch (item.kind) {
    case ItemKind::Line:
        // Lines use the unnormalized rectangle so that they run from its first corner to the
        // opposite one; no fill applies to them.
        html += "<line x1=\"" + mm(item.rect.left()) + "\" y1=\"" + mm(item.rect.top()) + "\" x2=\"" +
                mm(item.rect.right()) + "\" y2=\"" + mm(item.rect.bottom()) + "\"" + stroke + "/>";
        break;
    case ItemKind::Ellipse:
        html += "<ellipse cx=\"" + mm(r.center().x()) + "\" cy=\"" + mm(r.center().y()) + "\" rx=\"" +
                mm(r.width() / 2) + "\" ry=\"" + mm(r.height() / 2) + "\"" + fill + stroke + "/>";
        break;
    default: {
        // Corners are rounded by a quarter of the shorter side: a 20×8 mm rectangle gets 2 mm.
        const double radius = item.kind == ItemKind::RoundedRectangle ? qMin(r.width(), r.height()) / 4 : 0;
        html += "<rect x=\"" + mm(r.x()) + "\" y=\"" + mm(r.y()) + "\" width=\"" + mm(r.width()) +
                "\" height=\"" + mm(r.height()) + "\" rx=\"" + mm(radius) + "\"" + fill + stroke + "/>";
    }
    }
    return html + "</svg>\n";
}

QByteArray pngDataUri(const QImage &image)
{
    return "data:image/png;base64," + pngBytes(image).toBase64();
}

QByteArray navigation(int page, int last, const QByteArray &lastAnchor)
{
    const auto link = [](const NavigationLink &l, const QByteArray &href) {
        return "<a href=\"" + href + "\" title=\"" + l.title + "\">" + l.symbol + "</a>";
    };
    const auto anchor = [](int n) { return "#page" + QByteArray::number(n); };
    return "<div class=\"nav\">" + link(firstLink, anchor(1)) +
           link(previousLink, anchor(qMax(1, page - 1))) +
           link(nextLink, page == last ? anchor(page) : anchor(page + 1)) + link(lastLink, lastAnchor) +
           "</div>\n";
}

} // namespace

HtmlDevice::HtmlDevice(const QString &path) : m_path(path) {}

// A device dropped after begin() without a completed end() still holds its save file here, and its
// partial output is cancelled rather than committed.
HtmlDevice::~HtmlDevice()
{
    if (m_file)
        m_file->cancelWriting();
}

void HtmlDevice::fail(const QString &reason) const
{
    throw DeviceError::cannotWrite(m_path, reason);
}

void HtmlDevice::write(const QByteArray &bytes)
{
    // A short write of any size fails the device with the file's own error.
    if (m_file->write(bytes) != bytes.size())
        fail(writeFailure(*m_file));
}

void HtmlDevice::begin(const QString &documentName, int pageCount)
{
    // The counters, the pending page and the picture cache are reset here, so nothing of an
    // earlier run carries over.
    m_file = openSaveFile(m_path);
    m_pageCount = pageCount;
    m_pages = 0;
    m_pending.clear();
    m_pictures.clear();
    write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
          "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
          escaped(documentName) + "</title>\n<style>\n" + styleSheet + "</style>\n</head>\n<body>\n");
}

const QByteArray &HtmlDevice::pictureData(const PageResources &resources, qint32 index)
{
    // The cache grows to the resource count; addPage checks each picture index against that count
    // before asking.
    if (m_pictures.size() < resources.pictures.size())
        m_pictures.resize(resources.pictures.size());
    QByteArray &data = m_pictures[size_t(index)];
    // An empty entry means the picture is not yet encoded; the first use of an index stores its
    // data URI and later items reuse it.
    if (data.isEmpty())
        data = pngDataUri(resources.pictures[size_t(index)]);
    return data;
}

void HtmlDevice::addPage(const Page &page, const PageResources &resources)
{
    if (!m_file)
        return;
    // The previous page is written now, one page late, because only a following page proves it was
    // not the last.
    if (m_pages > 0)
        writePending(false);
    ++m_pages;
    // A page without a valid, non-empty size gets a fixed default size.
    const QSizeF size = page.size.isValid() && !page.size.isEmpty() ? page.size : QSizeF(215.9, 279.401);
    m_pending = "<div class=\"paper\" style=\"width:" + mm(size.width()) + "mm;height:" + mm(size.height()) +
                "mm\">\n";
    for (const DisplayItem &item : page.items) {
        switch (item.kind) {
        case ItemKind::Text:
        case ItemKind::RichText:
            m_pending += textMarkup(item, resources);
            break;
        case ItemKind::Line:
        case ItemKind::Rectangle:
        case ItemKind::RoundedRectangle:
        case ItemKind::Ellipse:
            m_pending += shapeMarkup(item);
            break;
        case ItemKind::Picture:
            // A picture whose index lies outside the resources, or whose image is null, is left
            // out of the page.
            if (item.picture >= 0 && size_t(item.picture) < resources.pictures.size() &&
                !resources.pictures[size_t(item.picture)].isNull())
                m_pending += "<img class=\"p\" alt=\"\" style=\"" + box(item.rect) +
                             "object-fit:" + ((item.flags & KeepAspect) ? "contain" : "fill") + "\" src=\"" +
                             pictureData(resources, item.picture) + "\"/>\n";
            break;
        case ItemKind::BarCode:
            // Bar codes are rendered to an image each time they occur and embedded as PNG, with
            // their text as the alt text.
            m_pending += "<img class=\"p\" alt=\"" + escaped(item.text) + "\" style=\"" + box(item.rect) +
                         "\" src=\"" + pngDataUri(itemPicture(item, resources, 8)) + "\"/>\n";
            break;
        }
    }
    m_pending += "</div>\n";
}

// The last link goes to the page the run announced as last; a run that did not know its count links to a
// mark on whichever page came last.
void HtmlDevice::writePending(bool last)
{
    // With an unknown count (0) and three pages, pages 1 and 2 link Last to "#last", while page 3
    // is written with last set, links to "#page3" and carries the "last" mark. With a count of 3,
    // every page links to "#page3".
    const int lastNumber = last ? m_pages : (m_pageCount > 0 ? m_pageCount : -1);
    const QByteArray lastAnchor = lastNumber > 0 ? "#page" + QByteArray::number(lastNumber) : "#last";
    write("<div class=\"page\" id=\"page" + QByteArray::number(m_pages) + "\">\n");
    if (last)
        write("<span id=\"last\"></span>\n");
    // Passing 0 as the last page makes Next link to the following page; on the last page Next
    // links to itself, and Previous on page 1 links to page 1.
    write(navigation(m_pages, last ? m_pages : 0, lastAnchor));
    write(m_pending);
    write("</div>\n");
    m_pending.clear();
}

void HtmlDevice::end()
{
    if (!m_file)
        return;
    if (m_pages > 0)
        writePending(true);
    write("</body>\n</html>\n");
    // The failure reason is read before the file is released. m_file is cleared before throwing,
    // so the destructor and any later call leave the file alone.
    const bool written = m_file->commit();
    const QString reason = writeFailure(*m_file);
    m_file.reset();
    if (!written)
        fail(reason);
}

std::unique_ptr<PageSink> createHtmlDevice(const QString &path)
{
    return std::make_unique<HtmlDevice>(path);
}

} // namespace kodal::report
