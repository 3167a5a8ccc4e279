/*
 * Breaks a text item into lines the way the page painter does and positions each line by the
 * item's alignment, so the metafile devices can write plain text records that match the painted
 * page. Text is split at newlines, word-wrapped at spaces when the item asks for it, and cut off
 * once a further line would fall below the rectangle. The remaining helpers pick a text item's
 * font with a default for an out-of-range index, fit a picture into its rectangle, and paint an
 * item into a picture at 300 dots per inch.
 */
#include "platform/report/devices/MetafileItems.h"
#include "platform/report/devices/TextDeviceSupport.h"

#include "platform/report/render/PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

namespace kodal::report {

namespace {

// Text is measured at 10 dots per mm: fine enough that widths match the painted page closely.
constexpr double measureDotsPerMm = 10.0;
// 300 dots per inch expressed per millimetre, about 11.81.
constexpr double itemPictureDotsPerMm = 300.0 / 25.4;

// Greedy wrapping: a word goes to a new line only when the line already holds something, so a word
// wider than `width` stays whole on its own line. For example, "a bb ccc" with room for "a bb"
// only gives "a bb" and "ccc". An empty paragraph still gives one empty line.
QStringList wrapped(const QString &paragraph, const QFontMetricsF &metrics, double width)
{
    QStringList lines;
    QString line;
    for (const QString &word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines.append(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    lines.append(line);
    return lines;
}

} // namespace

FontSpec metafileFont(const DisplayItem &item, const PageResources &resources)
{
    return item.font < resources.fonts.size() ? resources.fonts[item.font] : FontSpec{};
}

std::vector<MetafileTextLine> metafileTextLines(const DisplayItem &item, const PageResources &resources)
{
    const QFontMetricsF metrics(toQFont(metafileFont(item, resources), measureDotsPerMm));
    // The width in measuring dots, matching the metrics: a 50 mm rectangle gives 500.
    const double width = item.rect.width() * measureDotsPerMm;
    QStringList lines;
    for (const QString &paragraph : item.text.split(QLatin1Char('\n'))) {
        if (item.flags & WordWrap)
            lines += wrapped(paragraph, metrics, width);
        else
            lines.append(paragraph);
    }
    const double lineHeight = metrics.lineSpacing() / measureDotsPerMm;
    std::vector<MetafileTextLine> out;
    double y = item.rect.top();
    for (const QString &text : lines) {
        // A line that does not fit at all is clipped on the page; the first line always shows.
        if (!out.empty() && y + metrics.ascent() / measureDotsPerMm > item.rect.bottom())
            break;
        double x = item.rect.left();
        if ((item.flags & AlignMask) == AlignCenter)
            x = item.rect.center().x();
        else if ((item.flags & AlignMask) == AlignRight)
            x = item.rect.right();
        out.push_back({text, x, y});
        y += lineHeight;
    }
    return out;
}

QImage metafileItemPicture(const DisplayItem &item, const PageResources &resources)
{
    return itemPicture(item, resources, itemPictureDotsPerMm, Qt::white);
}

QRectF metafilePictureRect(const DisplayItem &item, const QImage &picture)
{
    if (!(item.flags & KeepAspect))
        return item.rect;
    QSizeF size = picture.size();
    size.scale(item.rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(item.rect.center());
    return target;
}

} // namespace kodal::report
