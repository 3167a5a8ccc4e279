// The grid's look: row and heading heights, grid lines and the colours of the current cell and the selection,
// kept the same in the grid and its fixed-column view.
#include "platform/widgets/DataGrid.h"

#include "platform/widgets/FixedColumnView.h"
#include "platform/widgets/GridItemDelegate.h"

#include <QHeaderView>

#include <algorithm>

namespace kodal::widgets {

void DataGrid::applyLook(QTableView *view) const
{
    QHeaderView *rows = view->verticalHeader();
    // The minimum comes down with the height, so a row height below the header's own minimum still
    // takes effect.
    rows->setMinimumSectionSize(m_rowHeight);
    rows->setDefaultSectionSize(m_rowHeight);
    // Fixed, so the user cannot resize one row and the fixed-column view stays lined up row for
    // row with the grid.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setFixedHeight(m_headingHeight);
    view->setSelectionBehavior(selectionBehavior());
    view->setSelectionMode(selectionMode());
    view->setShowGrid(showGrid());
}

void DataGrid::applyLookToBoth()
{
    applyLook(this);
    applyLook(m_fixed);
    m_fixed->place();
}

void DataGrid::setRowHeight(int height)
{
    // At least 1 pixel: resizeEvent divides the viewport height by this height to size the first
    // page, so a height of 0 becomes 1.
    m_rowHeight = std::max(height, 1);
    applyLookToBoth();
}

void DataGrid::setHeadingHeight(int height)
{
    // A height of 0 hides the heading row; negative heights become 0.
    m_headingHeight = std::max(height, 0);
    applyLookToBoth();
}

void DataGrid::setGridLines(bool shown)
{
    setShowGrid(shown);
    m_fixed->setShowGrid(shown);
}

void DataGrid::setCurrentCellColors(const QColor &background, const QColor &text)
{
    m_delegate->setCurrentCellColors(background, text);
    // The delegate tells no view of its new colours, so both views repaint themselves here.
    viewport()->update();
    m_fixed->viewport()->update();
}

QColor DataGrid::currentCellColor() const
{
    return m_delegate->currentCellBackground();
}

QColor DataGrid::currentCellTextColor() const
{
    return m_delegate->currentCellText();
}

void DataGrid::setSelectionColors(const QColor &background, const QColor &text)
{
    QPalette colors = palette();
    // Both groups, so the colours hold whether or not the grid has the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Highlight, background);
        colors.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(colors);
    m_fixed->setPalette(colors);
}

} // namespace kodal::widgets
