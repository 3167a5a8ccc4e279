/*
 * Turns rows into per-category totals and draws them as a framed chart of display items in page
 * millimetres. readChartData reads the rows once and folds categories past a fixed number into one
 * bucket. layoutChart then draws the frame and title, followed by either a legend and a pie made
 * of strokes, or axes with bars or a joined line of markers. Colours come from a fixed palette
 * cycled by category index, and a line chart uses only its first colour.
 */
#include "platform/report/engine/ChartLayout.h"

#include "platform/report/engine/ValueFormat.h"

#include <QHash>
#include <QtMath>

#include <algorithm>

namespace kodal::report {

namespace {

// Distinct categories kept by name before further ones are summed under "Other".
constexpr int maxCategories = 24;

const QRgb palette[] = {0xff4e79a7, 0xfff28e2b, 0xffe15759, 0xff76b7b2, 0xff59a14f,
                        0xffedc948, 0xffb07aa1, 0xffff9da7, 0xff9c755f, 0xffbab0ac};

QRgb colorAt(size_t i)
{
    // Wraps around, so category 10 gets the colour of category 0.
    return palette[i % (sizeof(palette) / sizeof(palette[0]))];
}

int columnOf(const QStringList &names, const QString &field, const QString &componentName)
{
    for (int i = 0; i < names.size(); ++i) {
        // Field names match without regard to case; a field the rows lack stops the report with a
        // DataError naming the component.
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw DataError(QStringLiteral("%1 charts the field \"%2\", which its view does not have.")
                        .arg(componentName, field));
}

DisplayItem textItem(const QRectF &rect, const QString &text, quint16 font, quint16 align)
{
    DisplayItem item;
    item.kind = ItemKind::Text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.flags = align;
    return item;
}

DisplayItem shapeItem(ItemKind kind, const QRectF &rect, QRgb pen, QRgb fill, float width)
{
    DisplayItem item;
    item.kind = kind;
    item.rect = rect;
    item.color = pen;
    item.fill = fill;
    item.penWidth = width;
    // A zero fill colour marks the shape as unfilled.
    item.flags = fill ? 0 : NoFill;
    return item;
}

void layoutPie(const QRectF &area, const ChartData &data, std::vector<DisplayItem> &out)
{
    double total = 0;
    for (double v : data.values)
        total += std::max(0.0, v);
    // Negative values count as zero; with nothing positive no pie is drawn, which also keeps the
    // division by total away from zero.
    if (total <= 0)
        return;
    const double radius = std::min(area.width(), area.height()) / 2;
    const QPointF centre = area.center();
    // Strokes from the centre, close enough at the rim to fill each slice.
    const double stroke = std::max(0.3, radius / 60);
    // The step is an angle in radians that puts strokes 0.8 stroke widths apart at the rim, so
    // they overlap. For a radius of 30 mm the stroke is 0.5 mm and the step about 0.0133 rad,
    // about 471 strokes for the whole circle.
    const double step = stroke / radius * 0.8;
    // Starts at the top; with y growing down the page, rising angles run clockwise.
    double angle = -M_PI / 2;
    for (size_t i = 0; i < data.values.size(); ++i) {
        const double sweep = std::max(0.0, data.values[i]) / total * 2 * M_PI;
        for (double a = angle; a < angle + sweep; a += step) {
            const QPointF rim(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
            out.push_back(shapeItem(ItemKind::Line, QRectF(centre, rim), colorAt(i), 0, float(stroke)));
        }
        angle += sweep;
    }
    out.push_back(shapeItem(ItemKind::Ellipse,
                            QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                            0xff808080, 0, 0.2f));
}

void layoutAxes(const QRectF &plot, double maxValue, quint16 font, double labelHeight,
                std::vector<DisplayItem> &out)
{
    out.push_back(
        shapeItem(ItemKind::Line, QRectF(plot.bottomLeft(), plot.bottomRight()), 0xff000000, 0, 0.2f));
    out.push_back(shapeItem(ItemKind::Line, QRectF(plot.topLeft(), plot.bottomLeft()), 0xff000000, 0, 0.2f));
    // Value labels sit in a 13 mm box ending 1 mm left of the plot, centred on its top edge for
    // the maximum and on its foot for zero.
    const QRectF top(plot.left() - 14, plot.top() - labelHeight / 2, 13, labelHeight);
    out.push_back(textItem(top, formatNumber(maxValue, QStringLiteral("#,##0.##")), font, AlignRight));
    out.push_back(textItem(top.translated(0, plot.height()), QStringLiteral("0"), font, AlignRight));
}

} // namespace

ChartData readChartData(RowSource &rows, const QString &categoryField, const QString &valueField,
                        const QString &componentName)
{
    const QStringList names = rows.fieldNames();
    const int category = columnOf(names, categoryField, componentName);
    const int value = valueField.isEmpty() ? -1 : columnOf(names, valueField, componentName);
    ChartData data;
    QHash<QString, int> index;
    while (rows.next()) {
        QString key = formatValue(rows.value(category), {});
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            // With 24 categories held, each new key goes to "Other", which is created as the 25th
            // category on first need or reuses a category the data already named so.
            if (data.categories.size() >= maxCategories) {
                key = QStringLiteral("Other");
                it = index.constFind(key);
            }
            if (it == index.constEnd()) {
                it = index.insert(key, int(data.categories.size()));
                data.categories.append(key);
                data.values.push_back(0);
            }
        }
        // Without a value field each row adds 1, giving a count of rows.
        data.values[size_t(*it)] += value < 0 ? 1.0 : rows.value(value).toDouble();
    }
    return data;
}

void layoutChart(const Component &chart, const QRectF &rect, const ChartData &data, PageResources &resources,
                 std::vector<DisplayItem> &out)
{
    FontSpec small = chart.font;
    small.pointSize = std::min(chart.font.pointSize, 7.0);
    const quint16 font = quint16(resources.fontIndex(small));
    // Line height in millimetres is points times 25.4/72 plus 40% spacing; 7 pt gives about 3.46
    // mm.
    const double line = small.pointSize * 25.4 / 72 * 1.4;
    out.push_back(shapeItem(ItemKind::Rectangle, rect, chart.penColor.rgba(),
                            chart.backColor.isValid() ? chart.backColor.rgba() : 0, 0.2f));
    QRectF area = rect.adjusted(2, 2, -2, -2);
    if (!chart.chartTitle.isEmpty()) {
        out.push_back(textItem(QRectF(area.left(), area.top(), area.width(), line * 1.3), chart.chartTitle,
                               quint16(resources.fontIndex(chart.font)), AlignCenter));
        area.setTop(area.top() + line * 1.5);
    }
    // The frame and title are drawn even when there is nothing to plot or the remaining area is
    // under 10 mm in either direction.
    if (data.values.empty() || area.width() < 10 || area.height() < 10)
        return;
    if (chart.chartKind == ChartKind::Pie) {
        // Legend on the right, the pie in what is left.
        const double legendWidth = std::min(area.width() / 2, 35.0);
        for (qsizetype i = 0; i < data.categories.size(); ++i) {
            const double y = area.top() + double(i) * line;
            // Legend rows that would pass the area's foot are dropped, but their slices are still
            // drawn.
            if (y + line > area.bottom())
                break;
            out.push_back(
                shapeItem(ItemKind::Rectangle,
                          QRectF(area.right() - legendWidth, y + line * 0.2, line * 0.6, line * 0.6),
                          colorAt(size_t(i)), colorAt(size_t(i)), 0.1f));
            out.push_back(textItem(QRectF(area.right() - legendWidth + line, y, legendWidth - line, line),
                                   data.categories[i], font, AlignLeft));
        }
        // The pie gets the area left of the legend less a 2 mm gap.
        layoutPie(area.adjusted(0, 0, -legendWidth - 2, 0), data, out);
        return;
    }
    // The floor keeps the scale from dividing by zero when no value is positive; such bars then
    // have zero height.
    const double maxValue = std::max(1e-9, *std::max_element(data.values.begin(), data.values.end()));
    // Category names under the bars take up to two lines.
    const QRectF plot = area.adjusted(15, line / 2, 0, -line * 2.2);
    layoutAxes(plot, maxValue, font, line, out);
    const double slot = plot.width() / double(data.values.size());
    QPointF previous;
    for (size_t i = 0; i < data.values.size(); ++i) {
        const double h = std::max(0.0, data.values[i]) / maxValue * plot.height();
        const double x = plot.left() + slot * double(i);
        out.push_back(textItem(QRectF(x, plot.bottom() + 0.5, slot, line * 2), data.categories[qsizetype(i)],
                               font, AlignCenter | WordWrap));
        if (chart.chartKind == ChartKind::Bar) {
            // Bars take the middle 70% of their slot with a 15% margin on each side, outlined in
            // one fixed colour.
            out.push_back(shapeItem(ItemKind::Rectangle,
                                    QRectF(x + slot * 0.15, plot.bottom() - h, slot * 0.7, h), 0xff404040,
                                    colorAt(i), 0.1f));
            continue;
        }
        // Points sit at slot centres and each is joined to the one before it; the first has no
        // line.
        const QPointF point(x + slot / 2, plot.bottom() - h);
        if (i > 0)
            out.push_back(shapeItem(ItemKind::Line, QRectF(previous, point), colorAt(0), 0, 0.5f));
        out.push_back(shapeItem(ItemKind::Ellipse, QRectF(point.x() - 0.8, point.y() - 0.8, 1.6, 1.6),
                                colorAt(0), colorAt(0), 0.2f));
        previous = point;
    }
}

} // namespace kodal::report
