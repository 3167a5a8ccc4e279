#include "platform/widgets/DataGrid.h"

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/widgets/DataGridModel.h"
#include "platform/widgets/FixedColumnView.h"
#include "platform/widgets/GridItemDelegate.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/ReportErrors.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace kodal::widgets {

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_model(new DataGridModel(this)), m_delegate(new GridItemDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    // The grid lists rows to choose or look at, never cells to fill in: Tab leaves it for the window's next
    // control, and the arrow keys move in it.
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Pixel by pixel, so the scrolling columns pass smoothly under the fixed ones.
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    QHeaderView *heading = horizontalHeader();
    heading->setSectionsClickable(true);
    heading->setHighlightSections(false);
    heading->setSectionsMovable(false);

    m_fixed = new FixedColumnView(this);
    connect(heading, &QHeaderView::sectionClicked, this, &DataGrid::onHeadingClicked);
    connect(m_fixed->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::onHeadingClicked);
    connect(heading, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::onCurrentRowChanged);
    connect(m_model, &DataGridModel::datasetRowChanged, this, &DataGrid::followDataset);
    applyLookToBoth();
}

DataGrid::~DataGrid()
{
    // The fixed view lays itself out by this grid's row header and scroll bar: it goes first, while the grid
    // is whole, not among the children the base classes close and delete after this grid is gone.
    // The signals this grid follows are cut first, so that nothing closed or deleted after this body reaches
    // a slot of a grid without its fixed view.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(selectionModel(), nullptr, this, nullptr);
    disconnect(horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_fixed->horizontalHeader(), nullptr, this, nullptr);
    delete std::exchange(m_fixed, nullptr);
}

data::DataSource *DataGrid::dataSource() const
{
    return m_model->dataSource();
}

void DataGrid::setDataSource(data::DataSource *source)
{
    m_model->setDataSource(source);
}

// ---- columns ---------------------------------------------------------------------------------------------

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // Designed widths were chosen for one font; a cut heading leaves the user guessing the column.
    QList<GridColumn> fitted = columns;
    for (GridColumn &column : fitted)
        column.width = std::max(column.width, headingWidth(column.heading));
    m_model->setColumns(fitted);
    m_widths.clear();
    for (const GridColumn &column : std::as_const(fitted))
        m_widths.append(column.width);
    applyColumns(fitted);
}

int DataGrid::headingWidth(const QString &heading) const
{
    // The heading's text stands between two margins of the style (and the section's one-pixel line).
    const QHeaderView *header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return header->fontMetrics().horizontalAdvance(heading) + 2 * margin + 2;
}

void DataGrid::applyColumns(const QList<GridColumn> &columns)
{
    QHeaderView *heading = horizontalHeader();
    for (qsizetype visual = 0; visual < columns.size(); ++visual) {
        const GridColumn &column = columns.at(visual);
        const int logical = m_model->columnOf(column.fieldName);
        if (logical < 0)
            continue;
        heading->moveSection(heading->visualIndex(logical), int(visual));
        if (column.width > 0)
            m_widths[logical] = column.width;
        // A hidden section keeps the size it had when hidden: size it while shown.
        setColumnHidden(logical, false);
        setColumnWidth(logical, m_widths.at(logical));
        setColumnHidden(logical, !column.visible);
    }
    keepFixedColumnsFirst();
    m_fixed->place();
}

void DataGrid::keepFixedColumnsFirst()
{
    QHeaderView *heading = horizontalHeader();
    const int count = std::min(m_fixed->fixedColumnCount(), m_model->columnCount());
    for (int column = 0; column < count; ++column) {
        heading->moveSection(heading->visualIndex(column), column);
        setColumnHidden(column, false);
    }
}

QList<GridColumn> DataGrid::columns() const
{
    QList<GridColumn> result;
    const QHeaderView *heading = horizontalHeader();
    for (int visual = 0; visual < heading->count(); ++visual) {
        const int logical = heading->logicalIndex(visual);
        GridColumn column = m_model->columns().at(logical);
        column.width = m_widths.value(logical, column.width);
        column.visible = !heading->isSectionHidden(logical);
        result.append(column);
    }
    return result;
}

bool DataGrid::setHeading(const QString &fieldName, const QString &heading)
{
    return m_model->setHeading(fieldName, heading);
}

bool DataGrid::setColumnVisible(const QString &fieldName, bool visible)
{
    const int logical = m_model->columnOf(fieldName);
    if (logical < 0)
        return false;
    if (logical < fixedColumnCount())
        return visible;
    if (visible) {
        setColumnHidden(logical, false);
        setColumnWidth(logical, m_widths.at(logical));
    } else {
        setColumnHidden(logical, true);
    }
    return true;
}

bool DataGrid::moveColumn(const QString &fieldName, int toIndex)
{
    const int logical = m_model->columnOf(fieldName);
    const int fixed = fixedColumnCount();
    if (logical < 0 || logical < fixed)
        return false;
    QHeaderView *heading = horizontalHeader();
    heading->moveSection(heading->visualIndex(logical), std::clamp(toIndex, fixed, heading->count() - 1));
    return true;
}

int DataGrid::fixedColumnCount() const
{
    return std::min(m_fixed->fixedColumnCount(), m_model->columnCount());
}

void DataGrid::setFixedColumnCount(int count)
{
    m_fixed->setFixedColumnCount(count);
    keepFixedColumnsFirst();
    m_fixed->place();
}

bool DataGrid::scrollToColumn(const QString &fieldName)
{
    const int logical = m_model->columnOf(fieldName);
    if (logical < 0 || isColumnHidden(logical))
        return false;
    const data::Dataset *ds = m_model->dataset();
    const int row =
        currentIndex().isValid() ? currentIndex().row() : (ds && ds->isActive() ? ds->currentIndex() : -1);
    if (row >= 0 && row < m_model->rowCount())
        selectionModel()->setCurrentIndex(m_model->index(row, logical), QItemSelectionModel::NoUpdate);
    if (logical >= fixedColumnCount())
        horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(logical) - m_fixed->fixedWidth());
    return true;
}

void DataGrid::setSortMarker(const QString &fieldName, Qt::SortOrder order)
{
    const int logical = fieldName.isEmpty() ? -1 : m_model->columnOf(fieldName);
    for (QHeaderView *header : {horizontalHeader(), m_fixed->horizontalHeader()}) {
        header->setSortIndicatorShown(logical >= 0);
        header->setSortIndicator(logical, order);
    }
    if (logical < 0)
        return;
    const QHeaderView *header = horizontalHeader();
    const int marker = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const int needed = headingWidth(m_model->headerData(logical, Qt::Horizontal).toString()) + marker + 4;
    if (!isColumnHidden(logical) && columnWidth(logical) < needed)
        setColumnWidth(logical, needed);
}

int DataGrid::firstShownColumn() const
{
    const QHeaderView *heading = horizontalHeader();
    for (int visual = 0; visual < heading->count(); ++visual) {
        if (!heading->isSectionHidden(heading->logicalIndex(visual)))
            return heading->logicalIndex(visual);
    }
    return 0;
}

void DataGrid::onHeadingClicked(int logicalIndex)
{
    Q_EMIT headingClicked(m_model->fieldNameAt(logicalIndex));
}

void DataGrid::onSectionResized(int logicalIndex, int, int newSize)
{
    // Hiding a column resizes it to 0; its width is what it will have when shown again.
    if (newSize > 0 && logicalIndex < m_widths.size())
        m_widths[logicalIndex] = newSize;
}

// ---- selection -------------------------------------------------------------------------------------------

bool DataGrid::isMultiSelect() const
{
    return selectionMode() == ExtendedSelection;
}

void DataGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? ExtendedSelection : SingleSelection);
    m_fixed->setSelectionMode(selectionMode());
    if (!on && currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void DataGrid::onCurrentRowChanged(const QModelIndex &current)
{
    const data::Dataset *ds = m_model->dataset();
    if (m_following || m_moving || !current.isValid() || !ds || !ds->isActive() ||
        current.row() == ds->currentIndex())
        return;
    const int row = current.row();
    if (ds->isEditing()) {
        // Leaving an edited row posts it, which may read the rows again: not in the middle of this
        // selection change, whose indexes that would invalidate.
        QMetaObject::invokeMethod(
            this, [this, row] { moveDatasetTo(row); }, Qt::QueuedConnection);
        return;
    }
    moveDatasetTo(row);
}

void DataGrid::moveDatasetTo(int row)
{
    data::Dataset *ds = m_model->dataset();
    if (!ds || !ds->isActive() || row == ds->currentIndex())
        return;
    {
        const QScopedValueRollback moving(m_moving, true);
        // A veto of an event handler is passed over: the handler has said why if it wanted to.
        reportErrors(this, [&] { ds->moveBy(row - ds->currentIndex()); });
    }
    if (ds->currentIndex() != row) {
        // The dataset did not go there: show the row it is on.
        QMetaObject::invokeMethod(
            this, [this] { followDataset(m_model->dataset() ? m_model->dataset()->currentIndex() : -1); },
            Qt::QueuedConnection);
    }
}

void DataGrid::followDataset(int row)
{
    // While the grid moves the dataset to its own current row there is nothing to follow; but a move that
    // posted an edit re-read the rows, and the cleared grid then shows the row again.
    if (m_moving && currentIndex().isValid() && currentIndex().row() == row)
        return;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QScopedValueRollback following(m_following, true);
    const QModelIndex index =
        m_model->index(row, currentIndex().isValid() ? currentIndex().column() : firstShownColumn());
    // Following the dataset scrolls up and down only; the columns stay where the user put them.
    const int across = horizontalScrollBar()->value();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    horizontalScrollBar()->setValue(across);
}

// ---- layout ----------------------------------------------------------------------------------------------

bool DataGrid::saveLayout(const QString &path) const
{
    return GridLayout::save(path, columns());
}

bool DataGrid::loadLayout(const QString &path)
{
    // Matched against the designed columns, with the headings they have now.
    const auto laidOut = GridLayout::load(path, m_model->columns());
    if (!laidOut)
        return false;
    applyColumns(*laidOut);
    return true;
}

// ---- geometry --------------------------------------------------------------------------------------------

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_fixed)
        m_fixed->place();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    m_fixed->place();
    // A new set of rows starts with what fits on the screen, and one row more: a view whose last row is in
    // sight fetches more at once, which would read a second page before the first paint.
    m_model->setFirstPageRows(viewport()->height() / std::max(1, m_rowHeight) + 2);
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The fixed columns are laid out by the row header just moved: they show the same rows now.
    if (dy != 0)
        m_fixed->followGrid();
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.isValid() && index.column() < fixedColumnCount()) {
        // A fixed cell is always in view sideways: scroll the rows only.
        const int across = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(across);
        return;
    }
    QTableView::scrollTo(index, hint);
    // Not under the fixed columns either.
    const int hiddenBy = m_fixed->fixedWidth() - columnViewportPosition(index.column());
    if (index.isValid() && fixedColumnCount() > 0 && hiddenBy > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hiddenBy);
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End goes to the last record of the whole set, not of the rows read so far: the dataset reads
    // the last screen from the end and the grid follows it there.
    if (action == MoveEnd && (modifiers & Qt::ControlModifier)) {
        data::Dataset *ds = m_model->dataset();
        if (ds && ds->isActive()) {
            reportErrors(this, [ds] { ds->last(); });
            // Followed, the row is current and selected in the column the user was in. The view's own move
            // would go on to the last column and, Ctrl being held, take the selection off that row.
            if (currentIndex().isValid() && currentIndex().row() == ds->currentIndex())
                return currentIndex();
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags DataGrid::selectionCommand(const QModelIndex &index,
                                                               const QEvent *event) const
{
    // A click beside the rows (below the last one) picks none: the current row stays highlighted, so the user
    // always sees the row the next command acts on.
    if (!index.isValid() && event && event->isPointerEvent())
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

} // namespace kodal::widgets
