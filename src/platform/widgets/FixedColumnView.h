#pragma once

#include <QTableView>

namespace kodal::widgets {

// The fixed columns of a grid: a second view over the grid's model and selection model, laid over the left
// edge of the grid's cells and heading and showing only the grid's first columns, so these stay in place
// while the other columns scroll sideways under it. Rows scroll together with the grid: the view's own row
// header has the grid's row height and takes the grid's offset whenever the grid moved its rows, and the view
// asks the grid to scroll where it would scroll itself; clicks select in the shared selection model; pop-up
// menu requests, wheel turns, clicks and double clicks are passed on to the grid.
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

    // Takes on the grid's vertical scroll position and shows the rows where the grid's row header now puts
    // them; called whenever the grid scrolled or laid its rows out.
    void followGrid();

    // The grid scrolls the rows of both views.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void followGridColumn(int logicalIndex, int oldSize, int newSize);
    int shownCount() const;
    template <typename Layout> void layOutUnderGridRows(Layout layout);

    QTableView *m_grid;
    int m_count = 0;
    bool m_placing = false;
    bool m_following = false; // the view's scroll bar is being set to the grid's, not by the user
};

} // namespace kodal::widgets
