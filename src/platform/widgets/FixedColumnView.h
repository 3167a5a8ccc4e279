#pragma once

#include <QTableView>

namespace kodal::widgets {

// The fixed columns of a grid: a second view over the grid's model and selection model, laid over the left
// edge of the grid's cells and heading and showing only the grid's first columns, so these stay in place
// while the other columns scroll sideways under it. Rows scroll together with the grid, laid out by the grid's
// own row header; clicks select in the shared selection model; pop-up menu requests, wheel turns, clicks and
// double clicks are passed on to the grid.
class FixedColumnView : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FixedColumnView)

public:
    // A child of the grid, which must have its model and selection model set.
    explicit FixedColumnView(QTableView *grid);

    int fixedColumnCount() const { return m_count; }
    // Shows the grid's first `count` columns (by model column, as far as the model has them); 0 hides the
    // view.
    void setFixedColumnCount(int count);
    // The width the fixed columns take from the grid's cells.
    int fixedWidth() const;
    // Takes on the grid's column widths and lays the view over the grid; call after the grid's geometry or
    // columns changed.
    void place();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void followGridColumn(int logicalIndex, int oldSize, int newSize);
    int shownCount() const;

    QTableView *m_grid;
    int m_count = 0;
    bool m_placing = false;
};

} // namespace kodal::widgets
