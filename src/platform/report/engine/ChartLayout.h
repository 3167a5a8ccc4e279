#pragma once

#include "platform/report/engine/RowSource.h"
#include "platform/report/model/ReportTemplate.h"
#include "platform/report/render/DisplayList.h"

#include <QStringList>

#include <vector>

// Charts drawn with the display list's own kinds: bars as filled rectangles, a line chart as lines with
// round markers, a pie as a fan of short strokes per slice, with a legend, axis labels and the title.
namespace kodal::report {

struct ChartData
{
    QStringList categories;
    std::vector<double> values;
};

// Sums `valueField` per value of `categoryField` over all rows, in order of first appearance (a count of rows
// when `valueField` is empty). Past a readable number of categories the rest are summed as "Other".
ChartData readChartData(RowSource &rows, const QString &categoryField, const QString &valueField,
                        const QString &componentName);

void layoutChart(const Component &chart, const QRectF &rect, const ChartData &data, PageResources &resources,
                 std::vector<DisplayItem> &out);

} // namespace kodal::report
