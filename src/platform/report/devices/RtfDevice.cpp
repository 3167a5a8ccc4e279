/*
 * Writes a run as one RTF file in which each page is a section of its own paper size with zero
 * margins. Texts become frames placed from the paper's corner, pictures and bar codes become
 * embedded PNG, and lines and shapes become drawing objects. RTF needs its font and colour tables
 * before the body, but those tables only grow as pages are written. The body therefore goes to a
 * scratch temporary file, and end() writes the header, copies the body after it, closes the
 * document and commits the save file. addPage() and end() do nothing until begin() has opened a
 * file.
 */
#include "platform/report/devices/RtfDevice.h"

#include "platform/report/devices/DeviceError.h"
#include "platform/report/devices/DeviceFiles.h"
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/TextDeviceSupport.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kodal::report {

namespace {

// 1440 twips to the inch, about 56.69 per millimetre.
constexpr double twipsPerMm = 1440 / 25.4;

// Rounded to whole twips: 210 mm gives 11905.5, which rounds to 11906.
QByteArray twips(double mm)
{
    return QByteArray::number(qRound(mm * twipsPerMm));
}

// Text as RTF: the three characters of the syntax escaped, line ends and tabs as control words, everything
// beyond ASCII as a UTF-16 \u with '?' for readers that do not know it, other control characters dropped.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        } else if (u >= 0x20) {
            out += char(u);
        }
    }
    return out;
}

QSizeF paperOf(const Page &page)
{
    // A page without a valid, non-empty size is laid out on Letter-sized paper.
    return page.size.isValid() && !page.size.isEmpty() ? page.size : QSizeF(215.9, 279.401);
}

QByteArray sectionFor(const QSizeF &paper)
{
    // \sbkpage starts every section on a new page. Zero margins make frame and shape positions
    // count from the paper's corner, the same origin the page's millimetres use.
    QByteArray rtf = "\\sectd\\sbkpage\\pgwsxn" + twips(paper.width()) + "\\pghsxn" + twips(paper.height()) +
                     "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
    if (paper.width() > paper.height())
        rtf += "\\lndscpsxn";
    return rtf + '\n';
}

QByteArray frameAt(const QRectF &r)
{
    // A negative \absh asks for an exact height. The 0.1 mm floor keeps a zero-sized rectangle
    // from becoming a frame the reader sizes on its own.
    return "\\pard\\plain\\pvpg\\phpg\\posx" + twips(r.x()) + "\\posy" + twips(r.y()) + "\\absw" +
           twips(qMax(r.width(), 0.1)) + "\\absh-" + twips(qMax(r.height(), 0.1)) + "\\dxfrtext0";
}

// PNG bytes as the hex of a picture, in lines of 128 digits as word processors write them.
QByteArray pictureHex(const QImage &image)
{
    const QByteArray hex = pngBytes(image).toHex();
    QByteArray out;
    out.reserve(hex.size() + hex.size() / 128 + 1);
    // For example, 300 hex digits come out as lines of 128, 128 and 44.
    for (qsizetype at = 0; at < hex.size(); at += 128)
        out += hex.mid(at, 128) + '\n';
    return out;
}

} // namespace

RtfDevice::RtfDevice(const QString &path) : m_path(path) {}

RtfDevice::~RtfDevice()
{
    if (m_file)
        m_file->cancelWriting();
}

void RtfDevice::fail(const QString &reason) const
{
    throw DeviceError::cannotWrite(m_path, reason);
}

void RtfDevice::write(const QByteArray &bytes)
{
    // Goes to the scratch body, not the save file; only end() writes the save file.
    if (m_body->write(bytes) != bytes.size())
        fail(writeFailure(*m_body));
}

void RtfDevice::begin(const QString &documentName, int)
{
    // The save file and an unnamed scratch file are opened anew for each run, and every table is
    // reset.
    m_file = openSaveFile(m_path);
    m_body = std::make_unique<QTemporaryFile>();
    if (!m_body->open())
        fail(QStringLiteral("no scratch file: %1").arg(m_body->errorString()));
    m_title = documentName;
    // Font 0 is Arial, which the header's \deff0 makes the document default.
    m_fonts = {QStringLiteral("Arial")};
    m_colours.clear();
    m_colourNumbers.clear();
    m_pictures.clear();
    m_pages = 0;
}

int RtfDevice::fontNumber(const QString &family)
{
    // A linear search; a family's position in the list is its \f number in the font table.
    const qsizetype index = m_fonts.indexOf(family);
    if (index >= 0)
        return int(index);
    m_fonts.append(family);
    return int(m_fonts.size() - 1);
}

int RtfDevice::colourNumber(QRgb rgb)
{
    // Alpha is dropped, so colours that differ only in transparency share one entry.
    rgb = qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
    auto it = m_colourNumbers.constFind(rgb);
    if (it != m_colourNumbers.constEnd())
        return *it;
    m_colours.append(rgb);
    // Numbers start at 1, because entry 0 of the colour table is the empty automatic colour that
    // header() writes first.
    m_colourNumbers.insert(rgb, int(m_colours.size()));
    return int(m_colours.size());
}

QByteArray RtfDevice::fontControls(const FontSpec &font, QRgb colour)
{
    QByteArray rtf = "\\f" + QByteArray::number(fontNumber(font.family)) + "\\fs" +
                     QByteArray::number(qMax(1, qRound(font.pointSize * 2)));
    if (font.bold)
        rtf += "\\b";
    if (font.italic)
        rtf += "\\i";
    if (font.underline)
        rtf += "\\ul";
    if (font.strikeOut)
        rtf += "\\strike";
    return rtf + "\\cf" + QByteArray::number(colourNumber(colour)) + ' ';
}

QByteArray RtfDevice::textFrame(const DisplayItem &item, const PageResources &resources)
{
    static const FontSpec fallback;
    const FontSpec &font = item.font < resources.fonts.size() ? resources.fonts[item.font] : fallback;
    QByteArray rtf = "{" + frameAt(item.rect);
    switch (item.flags & AlignMask) {
    case AlignCenter:
        rtf += "\\qc";
        break;
    case AlignRight:
        rtf += "\\qr";
        break;
    default:
        rtf += "\\ql";
        break;
    }
    // Any fill that is not fully transparent gives full (10000) shading in the fill's colour;
    // partial alpha is not kept.
    if (qAlpha(item.fill) != 0)
        rtf += "\\shading10000\\cfpat" + QByteArray::number(colourNumber(item.fill));
    rtf += ' ';
    if (item.kind == ItemKind::Text) {
        rtf += fontControls(font, item.color) + escaped(item.text);
    } else {
        // Each run sits in its own group, so its font and colour controls end with the run.
        for (const TextRun &run : richTextRuns(item.text, font, item.color)) {
            if (run.newParagraph)
                rtf += "\\par ";
            rtf += "{" + fontControls(run.font, run.color) + escaped(run.text) + "}";
        }
    }
    return rtf + "\\par}\n";
}

QByteArray RtfDevice::pictureFrame(const QRectF &rect, const QByteArray &hexPng, QSize pixels)
{
    // \picw and \pich give the picture's pixels and the goal sizes give the rectangle in twips, so
    // the reader scales the pixels to fit the rectangle.
    return "{" + frameAt(rect) + " {\\pict\\pngblip\\picw" + QByteArray::number(pixels.width()) + "\\pich" +
           QByteArray::number(pixels.height()) + "\\picwgoal" + twips(rect.width()) + "\\pichgoal" +
           twips(rect.height()) + '\n' + hexPng + "}\\par}\n";
}

// Lines and shapes are drawing objects placed from the paper's corner; `z` keeps the order of the page.
QByteArray RtfDevice::drawingObject(const DisplayItem &item, int z)
{
    // Normalised so that a line drawn leftwards or upwards still gets a box of positive size. The
    // line's ends are then given from the box's top-left corner: from (50, 20) to (10, 30) gives a
    // box at (10, 20), 40 × 10 mm, with ends (40, 0) and (0, 10).
    const QRectF r = item.rect.normalized();
    QByteArray rtf = "{\\*\\do\\dobxpage\\dobypage\\dodhgt" + QByteArray::number(z);
    switch (item.kind) {
    case ItemKind::Line:
        rtf += "\\dpline\\dpptx" + twips(item.rect.left() - r.left()) + "\\dppty" +
               twips(item.rect.top() - r.top()) + "\\dpptx" + twips(item.rect.right() - r.left()) +
               "\\dppty" + twips(item.rect.bottom() - r.top());
        break;
    case ItemKind::Ellipse:
        rtf += "\\dpellipse";
        break;
    case ItemKind::RoundedRectangle:
        rtf += "\\dprect\\dproundr";
        break;
    default:
        rtf += "\\dprect";
        break;
    }
    rtf += "\\dpx" + twips(r.x()) + "\\dpy" + twips(r.y()) + "\\dpxsize" + twips(r.width()) + "\\dpysize" +
           twips(r.height());
    // A pen width of zero or less draws no outline.
    if (item.penWidth > 0) {
        const QColor pen = QColor::fromRgba(item.color);
        rtf += "\\dplinew" + twips(item.penWidth) + "\\dplinecor" + QByteArray::number(pen.red()) +
               "\\dplinecog" + QByteArray::number(pen.green()) + "\\dplinecob" +
               QByteArray::number(pen.blue()) + "\\dplinesolid";
    } else {
        rtf += "\\dplinehollow";
    }
    // Lines are never filled; a NoFill item or a fully transparent fill gets pattern 0.
    if (item.kind != ItemKind::Line && !(item.flags & NoFill) && qAlpha(item.fill) != 0) {
        const QColor fill = QColor::fromRgba(item.fill);
        rtf += "\\dpfillfgcr" + QByteArray::number(fill.red()) + "\\dpfillfgcg" +
               QByteArray::number(fill.green()) + "\\dpfillfgcb" + QByteArray::number(fill.blue()) +
               "\\dpfillpat1";
    } else {
        rtf += "\\dpfillpat0";
    }
    return rtf + "}\n";
}

void RtfDevice::addPage(const Page &page, const PageResources &resources)
{
    if (!m_file)
        return;
    const QSizeF paper = paperOf(page);
    // The first page's paper also becomes the document's default paper in header().
    if (m_pages == 0)
        m_firstPaper = paper;
    else
        write("\\sect\n");
    ++m_pages;
    write(sectionFor(paper));
    QByteArray shapes;
    // Counts shape items only, in page order from 1, so later shapes are drawn above earlier ones.
    int z = 0;
    for (const DisplayItem &item : page.items) {
        switch (item.kind) {
        case ItemKind::Text:
        case ItemKind::RichText:
            write(textFrame(item, resources));
            break;
        case ItemKind::Line:
        case ItemKind::Rectangle:
        case ItemKind::RoundedRectangle:
        case ItemKind::Ellipse:
            shapes += drawingObject(item, ++z);
            break;
        case ItemKind::Picture: {
            if (item.picture < 0 || size_t(item.picture) >= resources.pictures.size())
                break;
            const QImage &image = resources.pictures[size_t(item.picture)];
            if (image.isNull())
                break;
            // The hex is kept per picture index for the whole run, so a picture used on many pages
            // is encoded once.
            if (m_pictures.size() < resources.pictures.size())
                m_pictures.resize(resources.pictures.size());
            QByteArray &hex = m_pictures[size_t(item.picture)];
            if (hex.isEmpty())
                hex = pictureHex(image);
            QRectF target = item.rect;
            if (item.flags & KeepAspect) {
                QSizeF size = image.size();
                size.scale(item.rect.size(), Qt::KeepAspectRatio);
                target = QRectF(QPointF(), size);
                target.moveCenter(item.rect.center());
            }
            write(pictureFrame(target, hex, image.size()));
            break;
        }
        case ItemKind::BarCode: {
            // Bar codes are painted at 8 dots per mm, about 203 dpi, for every item, without
            // caching.
            const QImage image = itemPicture(item, resources, 8);
            write(pictureFrame(item.rect, pictureHex(image), image.size()));
            break;
        }
        }
    }
    // One small paragraph of the page's flow holds its drawing objects, so they cannot spill to a next page.
    write("\\pard\\plain\\fs2 " + shapes + "\\par\n");
}

QByteArray RtfDevice::header() const
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        QString family = m_fonts[i];
        // A semicolon would end the font-table entry early.
        family.remove(QLatin1Char(';'));
        rtf += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escaped(family) + ";}";
    }
    // The leading ';' is entry 0, the automatic colour.
    rtf += "}\n{\\colortbl;";
    for (const QRgb rgb : m_colours)
        rtf += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
               "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
    rtf += "}\n{\\info{\\title " + escaped(m_title) + "}}\n";
    // With no pages, the default paper is Letter.
    const QSizeF paper = m_pages > 0 ? m_firstPaper : QSizeF(215.9, 279.401);
    return rtf + "\\paperw" + twips(paper.width()) + "\\paperh" + twips(paper.height()) +
           "\\margl0\\margr0\\margt0\\margb0\n";
}

void RtfDevice::end()
{
    if (!m_file)
        return;
    // The blank page is written into the body before the header is built.
    if (m_pages == 0) // a run without pages still makes a document of one blank page
        write(sectionFor(m_firstPaper.isEmpty() ? QSizeF(215.9, 279.401) : m_firstPaper) +
              "\\pard\\plain\\par\n");
    const auto put = [this](const QByteArray &bytes) {
        if (m_file->write(bytes) != bytes.size())
            fail(writeFailure(*m_file));
    };
    // The header is written only now, because fonts and colours used by any page must already be
    // in their tables.
    put(header());
    // The body was written from the start, and its position is now at its end, so it is read again
    // from the beginning.
    if (!m_body->seek(0))
        fail(writeFailure(*m_body));
    while (!m_body->atEnd()) {
        // Copied in 1 MiB chunks, so a large body is never held whole in memory. An empty chunk
        // before atEnd() counts as a failed read.
        const QByteArray chunk = m_body->read(1 << 20);
        if (chunk.isEmpty())
            fail(writeFailure(*m_body));
        put(chunk);
    }
    // Closes the {\rtf1 group that header() opened.
    put("}\n");
    m_body.reset();
    const bool written = m_file->commit();
    // The reason is read while the file still exists. Once m_file is reset, the destructor cancels
    // nothing, and later calls do nothing until begin() runs again.
    const QString reason = writeFailure(*m_file);
    m_file.reset();
    if (!written)
        fail(reason);
}

std::unique_ptr<PageSink> createRtfDevice(const QString &path)
{
    return std::make_unique<RtfDevice>(path);
}

} // namespace kodal::report
