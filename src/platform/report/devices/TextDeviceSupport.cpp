/*
 * Helpers shared by the file devices. richTextRuns parses an HTML fragment with QTextDocument and
 * flattens it into styled runs, taking from each fragment's character format only what it sets and
 * filling the rest from the caller's font and colour. itemPicture draws one display item into an
 * image by wrapping it in a one-item page placed at the origin and passing that to paintPage.
 * writeFailure chooses a readable reason for a failed write, and pngBytes encodes an image in
 * memory.
 */
#include "platform/report/devices/TextDeviceSupport.h"

#include "platform/report/render/DisplayList.h"
#include "platform/report/render/PagePainter.h"

#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cerrno>
#include <cstring>

namespace kodal::report {

namespace {

// Starts from the caller's font and colour and overrides only what the format explicitly has, so a
// plain span inherits everything; an empty first family or a point size of zero or less counts as
// unset.
TextRun runOf(const QTextCharFormat &format, const QString &text, const FontSpec &font, QRgb color)
{
    TextRun run;
    run.text = text;
    run.font = font;
    run.color = color;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        run.font.family = families.first();
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        run.font.pointSize = format.fontPointSize();
    // A weight from DemiBold up means bold, and a lighter weight clears bold even when the default
    // font had it.
    if (format.hasProperty(QTextFormat::FontWeight))
        run.font.bold = format.fontWeight() >= QFont::DemiBold;
    if (format.hasProperty(QTextFormat::FontItalic))
        run.font.italic = format.fontItalic();
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        run.font.underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        run.font.strikeOut = format.fontStrikeOut();
    // Any brush style other than NoBrush means the markup set a colour; its alpha is kept in the
    // rgba value.
    if (format.foreground().style() != Qt::NoBrush)
        run.color = format.foreground().color().rgba();
    return run;
}

} // namespace

std::vector<TextRun> richTextRuns(const QString &html, const FontSpec &font, QRgb color)
{
    QTextDocument document;
    document.setHtml(html);
    std::vector<TextRun> runs;
    // Raised after a block only once some run exists, so leading empty blocks add no break and the
    // first run never gets newParagraph.
    bool paragraphPending = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().isEmpty())
                continue;
            // A line break inside a paragraph comes as U+2028; the devices want '\n'.
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            runs.push_back(runOf(fragment.charFormat(), text, font, color));
            runs.back().newParagraph = paragraphPending;
            paragraphPending = false;
        }
        // Empty blocks between paragraphs collapse into one break: blocks "a", "", "b" give two
        // runs, and only "b" is marked newParagraph.
        if (!runs.empty())
            paragraphPending = true;
    }
    return runs;
}

QImage itemPicture(const DisplayItem &item, const PageResources &resources, double dotsPerMm,
                   const QColor &ground)
{
    // The item's size in mm times dotsPerMm, rounded, at least one pixel each way: a 40 x 0.2 mm
    // bar code at 10 dots per mm gives 400 x 2 pixels.
    const QSize size(qMax(1, qRound(item.rect.width() * dotsPerMm)),
                     qMax(1, qRound(item.rect.height() * dotsPerMm)));
    // An opaque ground needs no alpha channel; any other ground, the default transparent one
    // included, uses premultiplied ARGB.
    QImage image(size, ground.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    Page page;
    page.size = item.rect.size();
    // Moving the item to the corner makes the one-item page exactly the item's box, so paintPage
    // fills the whole image with it.
    DisplayItem moved = item;
    moved.rect.moveTopLeft(QPointF(0, 0));
    page.items.push_back(moved);
    QPainter painter(&image);
    paintPage(painter, page, resources, dotsPerMm);
    painter.end();
    return image;
}

QString writeFailure(const QFileDevice &file)
{
    // errno is read before the QFileDevice calls below can change it.
    const int code = errno;
    // The file's own message wins unless it is the generic "Unknown error"; then errno's reason is
    // used, and if errno is zero, the file's message after all.
    if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
        return file.errorString();
    return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString();
}

QByteArray pngBytes(const QImage &image)
{
    // Encoded through a QBuffer over the returned array, so no file is involved.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace kodal::report
