#pragma once

#include <QColor>
#include <QString>
#include <Qt>

namespace kodal::widgets {

// One designed column of a data grid. Columns are found by field name; the heading is what the grid shows
// (a window may set it from the field's display label or a user label).
struct GridColumn
{
    QString fieldName;
    QString heading;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool visible = true;
    QColor background; // invalid: the grid's own background
};

} // namespace kodal::widgets
