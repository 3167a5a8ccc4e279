/*
 * Turns a symbology name and a text into libzint's vector shapes once, then scales those shapes
 * into whatever rectangle paint is given. The constructor resolves the name through the table,
 * encodes the UTF-8 bytes and copies rectangles, hexagons, circles and strings into plain lists.
 * Any failure stops it with only m_error set, which isValid reports and paint turns into a
 * red-crossed box carrying the reason.
 */
#include "platform/report/render/BarCode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <zint.h>

#include <cmath>
#include <memory>

namespace kodal::report {

namespace {

// Pairs a template name with a libzint symbology number; several names may share a number, as
// EAN13 and EAN8 both do.
struct Symbology
{
    const char *name;
    int id;
};

// The names a template may give; the first ones are those the designer offers.
constexpr Symbology symbologies[] = {
    {"Code128", BARCODE_CODE128}, {"Code39", BARCODE_CODE39},
    {"Code93", BARCODE_CODE93},   {"EAN13", BARCODE_EANX},
    {"EAN8", BARCODE_EANX},       {"UPCA", BARCODE_UPCA},
    {"UPCE", BARCODE_UPCE},       {"Interleaved2of5", BARCODE_C25INTER},
    {"ITF14", BARCODE_ITF14},     {"Codabar", BARCODE_CODABAR},
    {"QRCode", BARCODE_QRCODE},   {"DataMatrix", BARCODE_DATAMATRIX},
    {"PDF417", BARCODE_PDF417},
};

// Keeps only letters and digits, lowercased, so "Code 128", "code-128" and "CODE128" all fold to
// "code128".
QString folded(const QString &name)
{
    QString result;
    for (QChar c : name) {
        if (c.isLetterOrNumber())
            result.append(c.toLower());
    }
    return result;
}

// Lets unique_ptr free the zint symbol with ZBarcode_Delete on every return path of the
// constructor.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

QStringList BarCode::symbologyNames()
{
    QStringList names;
    for (const Symbology &s : symbologies)
        names.append(QString::fromLatin1(s.name));
    return names;
}

// A linear scan that folds both sides; the first matching entry wins, and 0 is returned when none
// matches, which the constructor takes as an unknown name.
int BarCode::symbologyId(const QString &name)
{
    const QString key = folded(name);
    for (const Symbology &s : symbologies) {
        if (folded(QString::fromLatin1(s.name)) == key)
            return s.id;
    }
    return 0;
}

BarCode::BarCode(const QString &symbology, const QString &data, bool showText)
{
    const int id = symbologyId(symbology);
    if (id == 0) {
        m_error = QStringLiteral("Unknown bar code type \"%1\"").arg(symbology);
        return;
    }
    if (data.isEmpty()) {
        m_error = QStringLiteral("No data to encode");
        return;
    }
    // The symbol is owned from here, so the early returns after a failed encode still release it.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        m_error = QStringLiteral("Out of memory");
        return;
    }
    symbol->symbology = id;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    const QByteArray bytes = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    // Results below ZINT_ERROR are only warnings and still succeed; a missing vector is treated as
    // a failure too. When libzint leaves errtxt empty, the message names the requested symbology.
    if (result >= ZINT_ERROR || !symbol->vector) {
        m_error = QString::fromUtf8(symbol->errtxt);
        if (m_error.isEmpty())
            m_error = QStringLiteral("The data cannot be encoded as %1").arg(symbology);
        return;
    }
    // Read once here; paint uses it to choose between stretching the symbol and scaling it
    // uniformly.
    m_fixedRatio = ZBarcode_Cap(id, ZINT_CAP_FIXED_RATIO) != 0;
    const zint_vector *vector = symbol->vector;
    m_size = QSizeF(vector->width, vector->height);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        // Colour 8 is white: a space cut out of the bars.
        (r->colour == 8 ? m_gaps : m_bars).append(QRectF(r->x, r->y, r->width, r->height));
    }
    for (const zint_vector_hexagon *h = vector->hexagons; h; h = h->next)
        m_hexagons.append({QPointF(h->x, h->y), h->diameter, h->rotation});
    for (const zint_vector_circle *c = vector->circles; c; c = c->next)
        m_circles.append({QPointF(c->x, c->y), c->diameter, c->width, c->colour != 0});
    for (const zint_vector_string *s = vector->strings; s; s = s->next) {
        m_texts.append({QPointF(s->x, s->y), s->fsize, s->halign,
                        QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)});
    }
}

void BarCode::paint(QPainter &painter, const QRectF &target, const QColor &color) const
{
    if (!isValid() || m_size.isEmpty()) {
        paintError(painter, target);
        return;
    }
    // Example: a 100×50 symbol in a 200×50 target gives sx 2 and sy 1, so a linear code is
    // stretched. With a fixed ratio both become 1 and origin moves right by (200−100)/2 = 50,
    // centring the symbol.
    double sx = target.width() / m_size.width();
    double sy = target.height() / m_size.height();
    QPointF origin = target.topLeft();
    if (m_fixedRatio) {
        sx = sy = qMin(sx, sy);
        origin +=
            QPointF((target.width() - m_size.width() * sx) / 2, (target.height() - m_size.height() * sy) / 2);
    }
    const auto map = [&](const QPointF &p) { return origin + QPointF(p.x() * sx, p.y() * sy); };
    const auto mapRect = [&](const QRectF &r) {
        return QRectF(map(r.topLeft()), QSizeF(r.width() * sx, r.height() * sy));
    };

    painter.save();
    // Rectangles are drawn without antialiasing, while the hexagons and circles below are drawn
    // with it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF &bar : m_bars)
        painter.drawRect(mapRect(bar));
    // Gaps are painted after the bars so that they cut white spaces through them.
    painter.setBrush(Qt::white);
    for (const QRectF &gap : m_gaps)
        painter.drawRect(mapRect(gap));

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(color);
    for (const Hexagon &h : m_hexagons) {
        QPolygonF polygon;
        // The six vertices lie 60° apart at half the diameter from the centre, offset before
        // mapping so sx and sy stretch them. Rotation 90 or 270 starts at 0°, putting a vertex on
        // the horizontal; any other rotation starts at 90°.
        const double start = (h.rotation == 90 || h.rotation == 270) ? 0 : 90;
        for (int k = 0; k < 6; ++k) {
            const double a = (start + 60 * k) * M_PI / 180;
            polygon << map(h.centre + QPointF(std::cos(a), std::sin(a)) * (h.diameter / 2));
        }
        painter.drawPolygon(polygon);
    }
    for (const Circle &c : m_circles) {
        const QPointF centre = map(c.centre);
        const double rx = c.diameter / 2 * sx;
        const double ry = c.diameter / 2 * sy;
        // A positive width draws a ring whose pen scales by the smaller factor; otherwise a filled
        // disc is drawn. In both cases, background selects white.
        if (c.width > 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(c.background ? QColor(Qt::white) : color, c.width * qMin(sx, sy)));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.background ? QColor(Qt::white) : color);
        }
        painter.drawEllipse(centre, rx, ry);
    }

    painter.setPen(color);
    for (const Text &t : m_texts) {
        QFont font(QStringLiteral("Arial"));
        // The text keeps the height the symbol gives it, shrunk only if it would overrun the bars' width.
        font.setPixelSize(qMax(1, qRound(t.size * sy)));
        QFontMetricsF metrics(font);
        double width = metrics.horizontalAdvance(t.text);
        // Example: text measuring 300 wide in a 200-wide target has pixel size 30 cut to int(30 ×
        // 200 / 300) = 20, then is measured again.
        if (width > target.width() && width > 0) {
            font.setPixelSize(qMax(1, int(font.pixelSize() * target.width() / width)));
            metrics = QFontMetricsF(font);
            width = metrics.horizontalAdvance(t.text);
        }
        painter.setFont(font);
        QPointF at = map(t.position);
        // The anchor is shifted by half or all of the final measured width; align 1 keeps the
        // point as it is.
        if (t.align == 0)
            at.rx() -= width / 2;
        else if (t.align == 2)
            at.rx() -= width;
        painter.drawText(at, t.text);
    }
    painter.restore();
}

void BarCode::paintError(QPainter &painter, const QRectF &target) const
{
    painter.save();
    // The pen is a sixtieth of the shorter side, at least 1; the text is inset by twice that
    // width.
    const double pen = qMax(1.0, qMin(target.width(), target.height()) / 60);
    painter.setPen(QPen(Qt::red, pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target);
    painter.drawLine(target.topLeft(), target.bottomRight());
    painter.drawLine(target.topRight(), target.bottomLeft());
    QFont font(QStringLiteral("Arial"));
    // Example: a 120×60 target gives min(60/5, 120/12) = 10 pixels.
    font.setPixelSize(qMax(1, qRound(qMin(target.height() / 5, target.width() / 12))));
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(target.adjusted(pen * 2, pen * 2, -pen * 2, -pen * 2),
                     Qt::AlignCenter | Qt::TextWordWrap,
                     m_error.isEmpty() ? QStringLiteral("Invalid bar code") : m_error);
    painter.restore();
}

} // namespace kodal::report
