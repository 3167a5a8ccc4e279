#pragma once

// How a grid's columns stand in a window shown at its designed size: what a column needs for its heading
// (every line of it, in the header's font, between the style's margins) and for the widest value among the
// rows it shows (in the grid's font, with the cell's padding and line), and whether the grid has to scroll
// sideways. Shared by the window tests that check nothing is cut or pushed behind a scroll bar.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace kodal::test {

// Width the column's heading needs to show whole: its widest line in the header's font between the style's
// two margins, and the section's lines. (The header's own size hint measures a bold heading, which the
// grids never draw.)
inline int headingNeeds(const QTableView &grid, int column)
{
    const QHeaderView *header = grid.horizontalHeader();
    const QString heading = grid.model()->headerData(column, Qt::Horizontal).toString();
    int widest = 0;
    for (const QString &line : heading.split(QLatin1Char('\n')))
        widest = std::max(widest, header->fontMetrics().horizontalAdvance(line));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return widest + 2 * margin + 2;
}

// Width the column needs for the widest of the values the grid shows in it (0 with no rows).
inline int contentNeeds(const QTableView &grid, int column)
{
    return static_cast<const QAbstractItemView &>(grid).sizeHintForColumn(column);
}

// The logical index of the column whose heading is `heading` (line breaks count as spaces), or -1.
inline int columnHeaded(const QTableView &grid, const QString &heading)
{
    const QAbstractItemModel *model = grid.model();
    for (int column = 0; model && column < model->columnCount(); ++column) {
        QString shown = model->headerData(column, Qt::Horizontal).toString();
        if (shown.replace(QLatin1Char('\n'), QLatin1Char(' ')) == heading)
            return column;
    }
    return -1;
}

// Whether the user would have to scroll sideways to see every column: the bar shows, or the last shown
// column ends past the visible area.
inline bool scrollsSideways(const QTableView &grid)
{
    if (grid.horizontalScrollBar()->isVisible())
        return true;
    const QHeaderView *header = grid.horizontalHeader();
    return header->length() > grid.viewport()->width();
}

// What is cut in the grid, one line per fault ("Hire Status: heading needs 72, has 64"); empty when every
// shown column shows its heading and its values whole and nothing hides behind a scroll bar.
inline QStringList gridFitFaults(const QTableView &grid)
{
    QStringList faults;
    const QAbstractItemModel *model = grid.model();
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        const int has = grid.columnWidth(column);
        if (const int needs = headingNeeds(grid, column); needs > has)
            faults << QStringLiteral("%1: heading needs %2, has %3").arg(heading).arg(needs).arg(has);
        if (const int needs = contentNeeds(grid, column); needs > has)
            faults << QStringLiteral("%1: values need %2, has %3").arg(heading).arg(needs).arg(has);
    }
    if (scrollsSideways(grid))
        faults << QStringLiteral("columns need %1, the grid shows %2")
                      .arg(grid.horizontalHeader()->length())
                      .arg(grid.viewport()->width());
    return faults;
}

} // namespace kodal::test
