/*
 * Writes each page as a standalone placeable Windows metafile. WmfDevice hands every page to a
 * fresh WmfWriter, which turns the display items into 16-bit WMF records in units of 1/1440 inch.
 * Only after that does it prepend the placeable and standard headers, because they hold the total
 * size and the largest record. Texts become a font, a colour, an alignment and one TextOut per
 * measured line. Lines and shapes become a pen and brush that are created and deleted around each
 * drawing call. Pictures, rich texts and bar codes become 24-bit bitmaps.
 */
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/MetafileItems.h"
#include "platform/report/devices/PageFileDevice.h"

#include <QtEndian>

#include <cmath>

namespace kodal::report {

namespace {

// Logical units of 1/1440 inch: fine enough for text placement, and an A3 page still fits 16-bit coordinates.
constexpr int unitsPerInch = 1440;
// About 56.69 units per mm: the 420 mm long side of an A3 page comes to about 23811 units, under
// 32767.
constexpr double unitsPerMm = unitsPerInch / 25.4;

// Function numbers of the records written. Each record is its size in words, then this number,
// then its parameters.
enum Record : quint16 {
    Eof = 0x0000,
    SetBkMode = 0x0102,
    SetTextAlign = 0x012E,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    TextOut = 0x0521,
    RoundRect = 0x061C,
    StretchDib = 0x0F43,
};

// The characters of Windows-1252 at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Characters below 0x80 and from 0xA0 to 0xFF keep their value as the byte; others are looked up
// in cp1252High and become 0x80 plus their index; anything else, 0x80 to 0x9F themselves and each
// half of a surrogate pair included, becomes '?'. One byte per QChar, so the length equals
// text.size().
QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = char(u);
        } else {
            // Zero entries hold no character and are skipped so they match nothing.
            for (int i = 0; i < 32; ++i) {
                if (cp1252High[i] != 0 && cp1252High[i] == u)
                    byte = char(0x80 + i);
            }
        }
        out.append(byte);
    }
    return out;
}

quint32 colorRef(QRgb rgb)
{
    // Red in the low byte, then green, then blue; alpha is dropped, so opaque red 0xffff0000
    // becomes 0x000000ff.
    return quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8 | quint32(qBlue(rgb)) << 16;
}

qint16 units(double mm)
{
    // Rounded and clamped to the signed 16-bit range, so a far-off coordinate is pinned at the
    // edge instead of wrapping: 1000 mm gives 56693, which is clamped to 32767.
    return qint16(qBound(-32768L, std::lround(mm * unitsPerMm), 32767L));
}

// One page as a placeable metafile: an Aldus header with the page's box, the standard header, then records
// of 16-bit words. Objects are made, selected, used and deleted per item, so two table slots suffice.
class WmfWriter
{
public:
    // The records go into m_records first and the header is built last, because it needs the total
    // size and the largest record.
    QByteArray page(const Page &page, const PageResources &resources)
    {
        // A page without a size falls back to a fixed default box.
        const QSizeF size = page.size.isEmpty() ? QSizeF(215.9, 279.401) : page.size;
        record(SetWindowOrg, {0, 0});
        // WMF lists parameters in reverse, so the extent goes as height then width, and every
        // point as y then x.
        record(SetWindowExt, {units(size.height()), units(size.width())});
        record(SetBkMode, {1}); // transparent: text does not paint over boxes behind it
        // An invisible frame of the page: readers that fit the drawing's extent to the picture then keep the
        // page's margins and proportions instead of stretching the items over the whole picture.
        shape(Rectangle, QRectF(QPointF(0, 0), size), 0, 0, 0);
        // Items are written in display-list order, which is the paint order, so later items cover
        // earlier ones.
        for (const DisplayItem &item : page.items)
            add(item, resources);
        record(Eof, {});
        return header(units(size.width()), units(size.height())) + m_records;
    }

private:
    // Little-endian, low byte first, like every WMF field.
    void word(quint16 value) { m_records.append(char(value & 0xff)).append(char(value >> 8)); }
    void dword(quint32 value)
    {
        word(quint16(value & 0xffff));
        word(quint16(value >> 16));
    }
    // The size counts the two-word size field and the one-word function, so it is params + 3; a
    // SelectObject with one parameter is 4 words. The caller must then write exactly `words`
    // words.
    void begin(quint16 function, quint32 words)
    {
        dword(words + 3);
        word(function);
        m_maxRecord = qMax(m_maxRecord, words + 3);
    }
    void record(quint16 function, std::initializer_list<qint16> params)
    {
        begin(function, quint32(params.size()));
        for (const qint16 p : params)
            word(quint16(p));
    }

    void add(const DisplayItem &item, const PageResources &resources)
    {
        const QRectF &r = item.rect;
        switch (item.kind) {
        case ItemKind::Text:
            // A text's background is a box with no pen, filled with the fill colour and drawn
            // before the text, and only when the fill is not fully transparent.
            if (qAlpha(item.fill) != 0)
                shape(Rectangle, r, item.fill, 0, item.fill);
            text(item, resources);
            break;
        case ItemKind::Line:
            if (item.penWidth > 0) {
                selectPen(item.color, item.penWidth);
                record(MoveTo, {units(r.top()), units(r.left())});
                record(LineTo, {units(r.bottom()), units(r.right())});
                // Deleting the pen frees slot 0 for the next item, which is why every pen and
                // brush can be selected as slot 0 or 1.
                record(DeleteObject, {0});
            }
            break;
        case ItemKind::Rectangle:
        case ItemKind::RoundedRectangle:
        case ItemKind::Ellipse: {
            // NoFill gives alpha 0, which shape draws with a hollow brush.
            const QRgb fill = (item.flags & NoFill) ? 0 : item.fill;
            const Record kind = item.kind == ItemKind::Rectangle ? Rectangle
                                : item.kind == ItemKind::Ellipse ? Ellipse
                                                                 : RoundRect;
            shape(kind, r, item.color, item.penWidth, fill);
            break;
        }
        case ItemKind::Picture:
            // An index out of range, or one pointing to a null image, draws nothing.
            if (item.picture >= 0 && size_t(item.picture) < resources.pictures.size() &&
                !resources.pictures[size_t(item.picture)].isNull()) {
                const QImage &picture = resources.pictures[size_t(item.picture)];
                stretchDib(picture, metafilePictureRect(item, picture));
            }
            break;
        case ItemKind::RichText:
        case ItemKind::BarCode:
            // These are placed as the bitmap that metafileItemPicture makes for them, stretched
            // over the item's rectangle.
            stretchDib(metafileItemPicture(item, resources), r);
            break;
        }
    }

    // The new pen lands in slot 0 because every object made earlier has already been deleted. A
    // width of 0 gives the no-pen style, and any pen is at least one unit wide: 0.3 mm gives 17
    // units.
    void selectPen(QRgb color, float width)
    {
        begin(CreatePenIndirect, 5);
        word(width > 0 ? 0 : 5); // solid or none
        word(quint16(qMax<qint16>(1, units(width))));
        word(0);
        dword(colorRef(color));
        record(SelectObject, {0});
    }

    // The pen takes slot 0 and the brush slot 1, matching the two slots declared in the header;
    // both are deleted right after the drawing call.
    void shape(Record kind, const QRectF &r, QRgb color, float penWidth, QRgb fill)
    {
        selectPen(color, penWidth);
        begin(CreateBrushIndirect, 4);
        word(qAlpha(fill) != 0 ? 0 : 1); // solid or hollow
        dword(colorRef(fill));
        word(0);
        record(SelectObject, {1});
        // The corner ellipse measures half the shorter side each way: a 20 x 10 mm box gets 5 mm,
        // which is 283 units.
        const qint16 corner = units(qMin(r.width(), r.height()) / 2);
        if (kind == RoundRect)
            record(kind,
                   {corner, corner, units(r.bottom()), units(r.right()), units(r.top()), units(r.left())});
        else
            record(kind, {units(r.bottom()), units(r.right()), units(r.top()), units(r.left())});
        record(DeleteObject, {0});
        record(DeleteObject, {1});
    }

    // The font record holds height, width, escapement, orientation and weight words, then italic,
    // underline and strike-out bytes, five zero bytes and a 32-byte face name: 9 words plus 16.
    void text(const DisplayItem &item, const PageResources &resources)
    {
        if (item.text.isEmpty())
            return;
        const FontSpec textFont = metafileFont(item, resources);
        begin(CreateFontIndirect, 9 + 16);
        // 10 pt gives -200 units, from 10 x 1440 / 72.
        word(quint16(-qRound(textFont.pointSize * unitsPerInch / 72.0))); // negative: the character height
        word(0);
        word(0);
        word(0);
        word(textFont.bold ? 700 : 400);
        m_records.append(char(textFont.italic))
            .append(char(textFont.underline))
            .append(char(textFont.strikeOut));
        m_records.append(char(0)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
        // Cut to 31 bytes and zero-padded to 32, so the name always ends in a zero byte.
        QByteArray face = toCp1252(textFont.family).left(31);
        face.append(QByteArray(32 - face.size(), '\0'));
        m_records.append(face);
        record(SelectObject, {0});
        begin(SetTextColor, 2);
        dword(colorRef(item.color));
        const quint16 align = (item.flags & AlignMask) == AlignCenter  ? 6
                              : (item.flags & AlignMask) == AlignRight ? 2
                                                                       : 0;
        // Alignment is set once for all of the item's lines, from its alignment flags.
        record(SetTextAlign, {qint16(align)});
        // Each line gets its own TextOut at its measured position. The string is limited to 32000
        // bytes and padded to an even count, while the length word keeps the unpadded count. A
        // 5-character line takes 3 words of text, so its record has 1 + 3 + 2 parameter words.
        for (const MetafileTextLine &line : metafileTextLines(item, resources)) {
            QByteArray bytes = toCp1252(line.text);
            const quint16 length = quint16(qMin<qsizetype>(bytes.size(), 32000));
            bytes.truncate(length);
            if (bytes.size() % 2)
                bytes.append('\0');
            begin(TextOut, quint32(1 + bytes.size() / 2 + 2));
            word(length);
            m_records.append(bytes);
            word(quint16(units(line.y)));
            word(quint16(units(line.x)));
        }
        // The font in slot 0 is deleted once the item's lines are out; colour and alignment simply
        // stay until the next text sets them.
        record(DeleteObject, {0});
    }

    // A device-independent bitmap of 24 bits, rows bottom-up and padded to four bytes.
    void stretchDib(const QImage &source, const QRectF &target)
    {
        // A null image or an empty target writes no record at all.
        if (source.isNull() || target.isEmpty())
            return;
        const QImage image = source.convertToFormat(QImage::Format_RGB888);
        // Each row is padded to a multiple of four bytes: a 5-pixel row of 15 bytes takes 16.
        const int stride = (image.width() * 3 + 3) & ~3;
        const quint32 bytes = 40 + quint32(stride) * quint32(image.height());
        // The parameters are the raster operation (2 words), the colour use (1), the source and
        // destination boxes (8), then the 40-byte info header and the pixels, rounded up to whole
        // words.
        begin(StretchDib, 2 + 1 + 8 + (bytes + 1) / 2);
        dword(0x00CC0020); // copy the source
        word(0);           // colours as RGB values
        // The source box covers the whole image: height, width, then y = 0 and x = 0.
        for (const int v : {image.height(), image.width(), 0, 0})
            word(quint16(v));
        for (const qint16 v :
             {units(target.height()), units(target.width()), units(target.top()), units(target.left())})
            word(quint16(v));
        dword(40);
        dword(quint32(image.width()));
        dword(quint32(image.height()));
        word(1);
        word(24);
        for (int i = 0; i < 6; ++i)
            dword(0); // no compression, sizes and palette left to the reader
        const qsizetype start = m_records.size();
        for (int y = image.height() - 1; y >= 0; --y) {
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) // RGB to BGR
                m_records.append(char(line[x * 3 + 2]))
                    .append(char(line[x * 3 + 1]))
                    .append(char(line[x * 3]));
            m_records.append(QByteArray(stride - image.width() * 3, '\0'));
        }
        // Keeps the record a whole number of words, matching the (bytes + 1) / 2 counted in begin.
        if ((m_records.size() - start) % 2)
            m_records.append('\0');
    }

    // Builds the 22-byte placeable header (key, handle, bounding box in units, units per inch,
    // reserved, checksum), then the 9-word standard header.
    QByteArray header(qint16 width, qint16 height) const
    {
        QByteArray out;
        auto put16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
        auto put32 = [&](quint32 v) {
            put16(quint16(v & 0xffff));
            put16(quint16(v >> 16));
        };
        put32(0x9AC6CDD7);
        put16(0); // no handle
        for (const qint16 v : {qint16(0), qint16(0), width, height})
            put16(quint16(v));
        put16(unitsPerInch);
        put32(0);
        quint16 checksum = 0; // exclusive or of the ten words before it
        // The checksum covers the first 20 bytes, read as ten little-endian words.
        for (int i = 0; i < 20; i += 2)
            checksum ^= qFromLittleEndian<quint16>(out.constData() + i);
        put16(checksum);
        put16(1);      // in a file
        put16(9);      // header words
        put16(0x0300); // version
        // The total is the 9 header words plus the records. m_records always has an even length,
        // because every write above is whole words.
        put32(quint32(9 + m_records.size() / 2));
        put16(2); // object table slots
        put32(m_maxRecord);
        put16(0);
        return out;
    }

    QByteArray m_records;
    // Starts at 3, the size of a record without parameters such as Eof.
    quint32 m_maxRecord = 3;
};

class WmfDevice : public PageFileDevice
{
public:
    using PageFileDevice::PageFileDevice;

protected:
    // A fresh writer for each page, so m_records and m_maxRecord never carry over from one page to
    // the next.
    QByteArray encodePage(const Page &page, const PageResources &resources) override
    {
        return WmfWriter().page(page, resources);
    }
};

} // namespace

// The device type stays inside this file; callers see it only as a PageSink.
std::unique_ptr<PageSink> createWmfDevice(const QString &path)
{
    return std::make_unique<WmfDevice>(path);
}

} // namespace kodal::report
