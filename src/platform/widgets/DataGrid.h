#pragma once

#include "platform/widgets/GridColumn.h"

#include <QColor>
#include <QList>
#include <QTableView>

namespace kodal::data {
class DataSource;
class Dataset;
} // namespace kodal::data

namespace kodal::widgets {

class DataGridModel;
class FixedColumnView;
class GridItemDelegate;
class GridPopupMenu;

// A grid of a data source's records: designed columns addressed by field name, whole-row selection (one row,
// or several with setMultiSelect), no editing in place, Tab leaving it. The grid's current row and the dataset's current row
// follow each other: choosing a row moves the dataset, and a move of the dataset selects its row and scrolls
// to it. The first columns can be fixed: they stay in place while the others scroll sideways. Headings are
// centred and clickable (headingClicked: the window re-sorts by changing its SQL). The columns' order,
// visibility and widths can be changed and saved to and loaded from a layout file.
class DataGrid : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataGrid)
    // A form sets these; the data source comes from the form's dynamic property "dataSource" (FormBinder).
    // The columns are set in code (setColumns).
    Q_PROPERTY(int fixedColumnCount READ fixedColumnCount WRITE setFixedColumnCount)
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(int headingHeight READ headingHeight WRITE setHeadingHeight)
    Q_PROPERTY(bool gridLines READ showGrid WRITE setGridLines)
    Q_PROPERTY(bool multiSelect READ isMultiSelect WRITE setMultiSelect)
    Q_PROPERTY(QColor currentCellColor READ currentCellColor WRITE setCurrentCellColor)
    Q_PROPERTY(QColor currentCellTextColor READ currentCellTextColor WRITE setCurrentCellTextColor)
    Q_PROPERTY(bool popupMenuEnabled READ isPopupMenuEnabled WRITE setPopupMenuEnabled)

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The model the grid shows (owned by the grid).
    DataGridModel *gridModel() const { return m_model; }
    data::DataSource *dataSource() const;
    // The source of the records; none shows an empty grid.
    void setDataSource(data::DataSource *source);

    // ---- columns ----
    // The designed columns in designed order: their headings, widths, alignment, visibility and background.
    // Resets order, visibility and widths to the design. A designed width too narrow for its heading in the
    // grid's font is widened to show the whole heading.
    void setColumns(const QList<GridColumn> &columns);
    // Every column in display order, with its current heading, width and visibility.
    QList<GridColumn> columns() const;
    // Changes a column's heading (e.g. to a user label). False when there is no such column.
    bool setHeading(const QString &fieldName, const QString &heading);
    // Shows or hides a column. False for an unknown column and for hiding a fixed column.
    bool setColumnVisible(const QString &fieldName, bool visible);
    // Puts a column at a display position (from 0, counting hidden columns), behind the fixed columns.
    // False for an unknown or fixed column.
    bool moveColumn(const QString &fieldName, int toIndex);
    // The first `count` designed columns stay shown, first and in place while the others scroll sideways.
    int fixedColumnCount() const;
    void setFixedColumnCount(int count);
    // Scrolls so that the column is the first scrolling column and puts the current cell in it. False for an
    // unknown or hidden column.
    bool scrollToColumn(const QString &fieldName);
    // Shows the sort marker on the heading of the column the rows are sorted by (the window sorts, by its
    // SQL); an empty name or an unknown column shows none. The column is widened where its heading and the
    // marker would not both fit.
    void setSortMarker(const QString &fieldName, Qt::SortOrder order);

    // ---- look ----
    // Row height and heading height in pixels (defaults 16 and 19); every row has the same height.
    using QTableView::rowHeight;
    using QTableView::setRowHeight;
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    int headingHeight() const { return m_headingHeight; }
    void setHeadingHeight(int height);
    // Lines between the cells (shown by default).
    void setGridLines(bool shown);
    // Colours of the current cell; an invalid background paints it as the rest of its row.
    void setCurrentCellColors(const QColor &background, const QColor &text);
    QColor currentCellColor() const;
    void setCurrentCellColor(const QColor &background)
    {
        setCurrentCellColors(background, currentCellTextColor());
    }
    QColor currentCellTextColor() const;
    void setCurrentCellTextColor(const QColor &text) { setCurrentCellColors(currentCellColor(), text); }
    // Colours of the selected rows (the windows switch them as the grid gains and loses the focus).
    void setSelectionColors(const QColor &background, const QColor &text);

    // ---- selection ----
    bool isMultiSelect() const;
    // Several rows at once (Ctrl and Shift clicks) or one row.
    void setMultiSelect(bool on);
    // The selected rows (dataset row indexes), ascending. A caller deleting them goes from the last one up,
    // so that the indexes still to come stay valid.
    QList<int> selectedRows() const;

    // ---- pop-up menu ----
    // Whether a right click or the menu key offers the grid's print, preview and export menu (GridPopupMenu).
    // Off by default: a window that wants its own menu on the grid sets that up itself.
    bool isPopupMenuEnabled() const { return m_popupMenu != nullptr; }
    void setPopupMenuEnabled(bool on);
    // The menu while it is enabled, else null.
    GridPopupMenu *popupMenu() const { return m_popupMenu; }

    // ---- layout ----
    // Writes the columns' order, visibility and widths (see GridLayout). False when it cannot be written.
    bool saveLayout(const QString &path) const;
    // Lays the designed columns out as the file says. A missing or unusable file leaves the grid as it is
    // and returns false.
    bool loadLayout(const QString &path);

Q_SIGNALS:
    // A heading was clicked.
    void headingClicked(const QString &fieldName);

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The width a column needs to show `heading` uncut in the heading row.
    int headingWidth(const QString &heading) const;
    void applyColumns(const QList<GridColumn> &columns);
    void applyLook(QTableView *view) const;
    void applyLookToBoth();
    void keepFixedColumnsFirst();
    void onHeadingClicked(int logicalIndex);
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void onCurrentRowChanged(const QModelIndex &current);
    void moveDatasetTo(int row);
    void followDataset(int row);
    int firstShownColumn() const;

    DataGridModel *m_model;
    GridItemDelegate *m_delegate;
    FixedColumnView *m_fixed = nullptr;
    GridPopupMenu *m_popupMenu = nullptr;
    QList<int> m_widths; // by model column, kept while a column is hidden
    int m_rowHeight = 16;
    int m_headingHeight = 19;
    bool m_following = false; // the grid is selecting the dataset's row
    bool m_moving = false;    // the grid is moving the dataset
};

} // namespace kodal::widgets
