#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/MetafileItems.h"
#include "platform/report/devices/PageFileDevice.h"

#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <cmath>
#include <vector>

// The metafile library brings the drawing interface's names (Rectangle, Ellipse, ...): kept to this file.
#include <libEMF/emf.h>

namespace kodal::report {

namespace {

// Logical units of 0.01 mm, the unit of the metafile's own frame.
constexpr double unitsPerMm = 100.0;

LONG units(double mm)
{
    return LONG(std::lround(mm * unitsPerMm));
}

COLORREF colorRef(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Draws one page on a metafile context. Pens, brushes and fonts are made per item and deleted after it, with
// the previous object selected back first.
class EmfPainter
{
public:
    EmfPainter(HDC dc, const PageResources &resources) : m_dc(dc), m_resources(resources) {}

    void add(const DisplayItem &item)
    {
        const QRectF &r = item.rect;
        switch (item.kind) {
        case ItemKind::Text:
            if (qAlpha(item.fill) != 0)
                shape(item, item.fill, 0, item.fill);
            text(item);
            break;
        case ItemKind::Line:
            if (item.penWidth > 0) {
                HGDIOBJ pen =
                    select(CreatePen(PS_SOLID, qMax(1, int(units(item.penWidth))), colorRef(item.color)));
                MoveToEx(m_dc, units(r.left()), units(r.top()), nullptr);
                LineTo(m_dc, units(r.right()), units(r.bottom()));
                release(pen);
            }
            break;
        case ItemKind::Rectangle:
        case ItemKind::RoundedRectangle:
        case ItemKind::Ellipse:
            shape(item, item.color, item.penWidth, (item.flags & NoFill) ? 0 : item.fill);
            break;
        case ItemKind::Picture:
            if (item.picture >= 0 && size_t(item.picture) < m_resources.pictures.size()) {
                const QImage &picture = m_resources.pictures[size_t(item.picture)];
                picturePut(picture, metafilePictureRect(item, picture));
            }
            break;
        case ItemKind::RichText:
        case ItemKind::BarCode:
            picturePut(metafileItemPicture(item, m_resources), r);
            break;
        }
    }

private:
    HGDIOBJ select(HGDIOBJ object) { return SelectObject(m_dc, object); }
    void release(HGDIOBJ previous) { DeleteObject(SelectObject(m_dc, previous)); }

    void shape(const DisplayItem &item, QRgb color, float penWidth, QRgb fill)
    {
        HGDIOBJ pen =
            select(penWidth > 0 ? CreatePen(PS_SOLID, qMax(1, int(units(penWidth))), colorRef(color))
                                : CreatePen(PS_NULL, 0, 0));
        LOGBRUSH style{};
        style.lbStyle = qAlpha(fill) != 0 ? BS_SOLID : BS_NULL;
        style.lbColor = colorRef(fill);
        HGDIOBJ brush = select(CreateBrushIndirect(&style));
        const QRectF &r = item.rect;
        if (item.kind == ItemKind::Ellipse)
            Ellipse(m_dc, units(r.left()), units(r.top()), units(r.right()), units(r.bottom()));
        else if (item.kind == ItemKind::RoundedRectangle)
            roundedRectangle(r);
        else
            Rectangle(m_dc, units(r.left()), units(r.top()), units(r.right()), units(r.bottom()));
        release(brush);
        release(pen);
    }

    // The library has no rounded rectangle record: a polygon with quarter circles of eight steps at the
    // corners, the radius as the page painter draws it.
    void roundedRectangle(const QRectF &r)
    {
        const double radius = qMin(r.width(), r.height()) / 4;
        const QPointF centres[4] = {{r.right() - radius, r.top() + radius},
                                    {r.right() - radius, r.bottom() - radius},
                                    {r.left() + radius, r.bottom() - radius},
                                    {r.left() + radius, r.top() + radius}};
        std::vector<POINT> points;
        for (int corner = 0; corner < 4; ++corner) {
            for (int step = 0; step <= 8; ++step) {
                const double angle = (corner - 1 + step / 8.0) * M_PI / 2;
                points.push_back(POINT{units(centres[corner].x() + radius * std::cos(angle)),
                                       units(centres[corner].y() + radius * std::sin(angle))});
            }
        }
        Polygon(m_dc, points.data(), int(points.size()));
    }

    void text(const DisplayItem &item)
    {
        if (item.text.isEmpty())
            return;
        const FontSpec textFont = metafileFont(item, m_resources);
        LOGFONTW font{};
        font.lfHeight =
            -LONG(std::lround(textFont.pointSize * 25.4 / 72.0 * unitsPerMm)); // the character height
        font.lfWeight = textFont.bold ? FW_BOLD : FW_NORMAL;
        font.lfItalic = textFont.italic;
        font.lfUnderline = textFont.underline;
        font.lfStrikeOut = textFont.strikeOut;
        font.lfCharSet = DEFAULT_CHARSET;
        const QString family = textFont.family.left(LF_FACESIZE - 1);
        for (qsizetype i = 0; i < family.size(); ++i)
            font.lfFaceName[i] = WCHAR(family.at(i).unicode());
        HGDIOBJ previous = select(CreateFontIndirectW(&font));
        SetTextColor(m_dc, colorRef(item.color));
        const quint16 align = item.flags & AlignMask;
        SetTextAlign(m_dc, (align == AlignCenter  ? TA_CENTER
                            : align == AlignRight ? TA_RIGHT
                                                  : TA_LEFT) |
                               TA_TOP);
        for (const MetafileTextLine &line : metafileTextLines(item, m_resources)) {
            if (line.text.isEmpty())
                continue;
            static_assert(sizeof(WCHAR) == sizeof(char16_t));
            ExtTextOutW(m_dc, units(line.x), units(line.y), 0, nullptr,
                        reinterpret_cast<LPCWSTR>(line.text.utf16()), UINT(line.text.size()), nullptr);
        }
        release(previous);
    }

    // The library records no bitmaps: a pixel of a colour no page uses marks the place in the drawing order,
    // and pictureRecords() puts the bitmap record there once the file is closed.
    void picturePut(const QImage &source, const QRectF &target)
    {
        if (source.isNull() || target.isEmpty())
            return;
        SetPixel(m_dc, LONG(pictures.size()), pictureMarkY, pictureMarkColour);
        pictures.push_back({source, target});
    }

public:
    struct Placed
    {
        QImage image;
        QRectF target;
    };
    std::vector<Placed> pictures;
    static constexpr LONG pictureMarkY = -31327;
    static constexpr COLORREF pictureMarkColour = 0x00FEDCBA;

private:
    HDC m_dc;
    const PageResources &m_resources;
};

void put32(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(bytes, 4);
}

// A stretched bitmap record of 32 bits per pixel, rows bottom-up, drawn into `target` (0.01 mm); its bounds
// are in the reference device's pixels, `devicePerUnit` of them to a logical unit.
QByteArray stretchDibRecord(const QImage &source, const QRectF &target, double devicePerUnit)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32).mirrored(false, true);
    const quint32 bits = quint32(image.width()) * quint32(image.height()) * 4;
    QByteArray out;
    put32(out, 81);
    put32(out, 80 + 40 + bits);
    for (const double v : {target.left(), target.top(), target.right(), target.bottom()})
        put32(out, quint32(LONG(std::lround(units(v) * devicePerUnit))));
    for (const LONG v : {units(target.left()), units(target.top()), LONG(0), LONG(0), LONG(image.width()),
                         LONG(image.height())})
        put32(out, quint32(v));
    for (const quint32 v : {80u, 40u, 120u, bits, quint32(DIB_RGB_COLORS), quint32(SRCCOPY)})
        put32(out, v);
    put32(out, quint32(units(target.width())));
    put32(out, quint32(units(target.height())));
    for (const quint32 v : {40u, quint32(image.width()), quint32(image.height())})
        put32(out, v);
    put32(out, 1 | 32 << 16); // one plane, 32 bits
    for (const quint32 v : {quint32(BI_RGB), bits, 0u, 0u, 0u, 0u})
        put32(out, v);
    for (int y = 0; y < image.height(); ++y) // rows of 32-bit pixels are blue, green, red, unused in memory
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
    return out;
}

// Each marking pixel replaced by its picture's record; the header's byte count follows. Empty when the
// file is not whole.
QByteArray pictureRecords(const QByteArray &file, const std::vector<EmfPainter::Placed> &pictures)
{
    // A scratch file cut short (its disk full) is not passed on as a metafile.
    if (file.size() < 88 || qFromLittleEndian<quint32>(file.constData() + 48) != quint32(file.size()))
        return {};
    const auto headerValue = [&file](int offset) {
        return qFromLittleEndian<qint32>(file.constData() + offset);
    };
    const double devicePerUnit = headerValue(80) > 0 ? headerValue(72) / (headerValue(80) * unitsPerMm) : 0;
    QByteArray out;
    for (qsizetype offset = 0; offset + 8 <= file.size();) {
        const quint32 type = qFromLittleEndian<quint32>(file.constData() + offset);
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + offset + 4);
        if (size < 8 || offset + qsizetype(size) > file.size())
            return {};
        const qint32 x = size == 20 ? qFromLittleEndian<qint32>(file.constData() + offset + 8) : -1;
        if (type == EMR_SETPIXELV && size == 20 &&
            qFromLittleEndian<qint32>(file.constData() + offset + 12) == EmfPainter::pictureMarkY &&
            qFromLittleEndian<quint32>(file.constData() + offset + 16) == EmfPainter::pictureMarkColour &&
            x >= 0 && size_t(x) < pictures.size())
            out += stretchDibRecord(pictures[size_t(x)].image, pictures[size_t(x)].target, devicePerUnit);
        else
            out.append(file.constData() + offset, size);
        offset += size;
    }
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + 48);
    return out;
}

class EmfDevice : public PageFileDevice
{
public:
    using PageFileDevice::PageFileDevice;

protected:
    // The library writes to a file of its own naming; a private scratch file is read back whole.
    QByteArray encodePage(const Page &page, const PageResources &resources) override
    {
        QTemporaryFile scratch;
        if (!scratch.open())
            fail(currentFile(), scratch.errorString());
        scratch.close();
        const QSizeF size = page.size.isEmpty() ? QSizeF(215.9, 279.401) : page.size;
        const RECT frame{0, 0, units(size.width()), units(size.height())};
        const QByteArray name = QFile::encodeName(scratch.fileName());
        HDC dc = CreateEnhMetaFileA(0, name.constData(), &frame, "Kodal\0Report\0");
        if (!dc)
            fail(currentFile(), QStringLiteral("the metafile could not be started."));
        // Drawing in 0.01 mm whatever the library's reference device.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, frame.right, frame.bottom, nullptr);
        SetViewportExtEx(dc,
                         LONG(std::lround(frame.right * GetDeviceCaps(dc, HORZRES) /
                                          (GetDeviceCaps(dc, HORZSIZE) * unitsPerMm))),
                         LONG(std::lround(frame.bottom * GetDeviceCaps(dc, VERTRES) /
                                          (GetDeviceCaps(dc, VERTSIZE) * unitsPerMm))),
                         nullptr);
        SetBkMode(dc, TRANSPARENT);
        EmfPainter painter(dc, resources);
        for (const DisplayItem &item : page.items)
            painter.add(item);
        HENHMETAFILE metafile = CloseEnhMetaFile(dc);
        if (metafile)
            DeleteEnhMetaFile(metafile);
        QFile written(scratch.fileName());
        if (!metafile || !written.open(QIODevice::ReadOnly))
            fail(currentFile(), QStringLiteral("the metafile could not be finished."));
        const QByteArray bytes = pictureRecords(written.readAll(), painter.pictures);
        if (bytes.isEmpty())
            fail(currentFile(), QStringLiteral("the metafile could not be finished."));
        return bytes;
    }
};

} // namespace

std::unique_ptr<PageSink> createEmfDevice(const QString &path)
{
    return std::make_unique<EmfDevice>(path);
}

} // namespace kodal::report
