#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace kodal::report {

// One bar code, encoded once by libzint and kept as plain shapes in the symbol's own units, so it can be
// drawn at any size on any painter. Data the symbology cannot carry (or an unknown symbology) gives an
// invalid bar code that still paints: a red-crossed box with the reason, never a crash.
class BarCode
{
public:
    BarCode(const QString &symbology, const QString &data, bool showText);

    bool isValid() const { return m_error.isEmpty(); }
    // The reason the data could not be encoded, as libzint words it (or our own for an unknown name).
    QString errorText() const { return m_error; }

    // Draws the symbol into `target` (device units): linear codes fill it, matrix codes keep their proportion
    // and sit centred.
    void paint(QPainter &painter, const QRectF &target, const QColor &color) const;

    // The symbology names we accept (matched without regard to case, blanks or hyphens: "Code 128" is
    // "Code128"); the libzint number for one, or 0.
    static QStringList symbologyNames();
    static int symbologyId(const QString &name);

private:
    struct Text
    {
        QPointF position; // baseline, anchored as `align` says
        double size = 0;
        int align = 0; // 0 centre, 1 left, 2 right
        QString text;
    };
    struct Circle
    {
        QPointF centre;
        double diameter = 0;
        double width = 0; // ring width, 0 for a disc
        bool background = false;
    };
    struct Hexagon
    {
        QPointF centre;
        double diameter = 0;
        int rotation = 0;
    };

    void paintError(QPainter &painter, const QRectF &target) const;

    QString m_error;
    QSizeF m_size; // the symbol's extent in its own units
    bool m_fixedRatio = false;
    QList<QRectF> m_bars;
    QList<QRectF> m_gaps; // white rectangles drawn over bars (some symbologies use them)
    QList<Hexagon> m_hexagons;
    QList<Circle> m_circles;
    QList<Text> m_texts;
};

} // namespace kodal::report
