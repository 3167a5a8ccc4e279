#include "platform/widgets/FixedColumnView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

namespace kodal::widgets {

namespace {

// Keeps a view from scrolling to its current cell for as long as the object lives.
class HeldAutoScroll
{
public:
    explicit HeldAutoScroll(QAbstractItemView *view) : m_view(view), m_was(view->hasAutoScroll())
    {
        view->setAutoScroll(false);
    }
    ~HeldAutoScroll() { m_view->setAutoScroll(m_was); }
    Q_DISABLE_COPY_MOVE(HeldAutoScroll)

private:
    QAbstractItemView *m_view;
    bool m_was;
};

} // namespace

FixedColumnView::FixedColumnView(QTableView *grid) : QTableView(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("fixedColumns"));
    setModel(grid->model());
    setSelectionModel(grid->selectionModel());
    // The view's own row header (a header serves one view: the view sets its geometry, which the other
    // view would then paint its rows by). The grid gives both headers the same row height, and the view
    // takes the grid's offset whenever the grid moved its rows.
    verticalHeader()->hide();
    setItemDelegate(grid->itemDelegate());
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(NoEditTriggers);
    horizontalHeader()->setHighlightSections(false);

    // A scroll of the view's own (a drag past its edge) is the grid's to make: it moves the rows of both.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
        if (!m_following)
            m_grid->verticalScrollBar()->setValue(value);
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &FixedColumnView::followGridColumn);
    // Resizing a fixed column by its own heading resizes it in the grid, which then moves the other columns.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_placing && logical < shownCount() && size > 0 && m_grid->columnWidth(logical) != size)
            m_grid->setColumnWidth(logical, size);
    });
    connect(this, &QAbstractItemView::clicked, grid, &QAbstractItemView::clicked);
    connect(this, &QAbstractItemView::doubleClicked, grid, &QAbstractItemView::doubleClicked);
    hide();
}

void FixedColumnView::setFixedColumnCount(int count)
{
    m_count = std::max(count, 0);
    place();
}

int FixedColumnView::shownCount() const
{
    return std::min(m_count, model() ? model()->columnCount() : 0);
}

int FixedColumnView::fixedWidth() const
{
    int width = 0;
    const int count = shownCount();
    for (int column = 0; column < count; ++column)
        width += m_grid->columnWidth(column);
    return width;
}

void FixedColumnView::place()
{
    // Showing a section again gives it back its old size, which must not flow back into the grid.
    const QScopedValueRollback placing(m_placing, true);
    const int columns = model() ? model()->columnCount() : 0;
    const int count = shownCount();
    for (int column = 0; column < columns; ++column) {
        const bool fixed = column < count;
        setColumnHidden(column, !fixed);
        if (fixed && columnWidth(column) != m_grid->columnWidth(column))
            setColumnWidth(column, m_grid->columnWidth(column));
    }
    if (count == 0) {
        hide();
        return;
    }
    const QRect cells = m_grid->viewport()->geometry();
    const QHeaderView *heading = m_grid->horizontalHeader();
    const int headingHeight = heading->isVisible() ? heading->height() : 0;
    horizontalHeader()->setVisible(headingHeight > 0);
    setGeometry(cells.x(), cells.y() - headingHeight, std::min(fixedWidth(), cells.width()),
                cells.height() + headingHeight);
    show();
    raise();
    followGrid();
}

void FixedColumnView::followGridColumn(int logicalIndex, int, int newSize)
{
    if (logicalIndex >= shownCount())
        return;
    if (newSize > 0 && columnWidth(logicalIndex) != newSize)
        setColumnWidth(logicalIndex, newSize);
    place();
}

void FixedColumnView::followGrid()
{
    {
        const QScopedValueRollback following(m_following, true);
        const QScrollBar *gridBar = m_grid->verticalScrollBar();
        QScrollBar *bar = verticalScrollBar();
        bar->setRange(gridBar->minimum(), gridBar->maximum());
        bar->setPageStep(gridBar->pageStep());
        bar->setValue(gridBar->value());
    }
    // The rows stand where the grid's header puts them: a picture at another offset would show other rows
    // at each height than the grid does (and the selection on the wrong one).
    QHeaderView *rows = verticalHeader();
    const int offset = m_grid->verticalHeader()->offset();
    if (rows->offset() != offset) {
        rows->setOffset(offset);
        viewport()->update();
    }
}

void FixedColumnView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A cell of the scrolling columns is the grid's own to show, when it is current there.
    if (index.isValid() && !isIndexHidden(index))
        m_grid->scrollTo(index, hint);
}

template <typename Layout> void FixedColumnView::layOutUnderGridRows(Layout layout)
{
    // The table's own layout sets the header's offset from this view's scroll bar, which may not have taken
    // in a change of the rows yet that the grid has (or the other way round): the offset is the grid's, and
    // so is the scroll position (a range not updated yet must not pull the grid back).
    {
        const QScopedValueRollback following(m_following, true);
        layout();
    }
    followGrid();
}

void FixedColumnView::doItemsLayout()
{
    layOutUnderGridRows([this] { QTableView::doItemsLayout(); });
}

void FixedColumnView::updateGeometries()
{
    layOutUnderGridRows([this] { QTableView::updateGeometries(); });
}

void FixedColumnView::scrollContentsBy(int dx, int dy)
{
    // Rows are moved by the grid, which has this view follow; only a sideways move is the view's own.
    Q_UNUSED(dy)
    if (dx != 0)
        QTableView::scrollContentsBy(dx, 0);
}

QItemSelectionModel::SelectionFlags FixedColumnView::selectionCommand(const QModelIndex &index,
                                                                      const QEvent *event) const
{
    // As in the grid: a click below the last row picks none, and the current row stays highlighted.
    if (!index.isValid() && event && event->isPointerEvent())
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

// A press makes the row under the pointer current and then selects by the pointer's position (a drag too, row
// by row). The grid, seeing its current row change, would scroll to it in between, and the same position
// would then name the next row: the selection would go one row below the current one. The grid holds still;
// the view has it scroll to the pressed row once the press is over, as it does for a click on its own cells.
void FixedColumnView::mousePressEvent(QMouseEvent *event)
{
    const HeldAutoScroll still(m_grid);
    QTableView::mousePressEvent(event);
}

void FixedColumnView::mouseMoveEvent(QMouseEvent *event)
{
    const HeldAutoScroll still(m_grid);
    QTableView::mouseMoveEvent(event);
}

void FixedColumnView::wheelEvent(QWheelEvent *event)
{
    // The grid scrolls the rows of both views: a turn of the wheel over the fixed columns scrolls the grid.
    QWidget *cells = m_grid->viewport();
    QWheelEvent forwarded(cells->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source(), event->pointingDevice());
    QCoreApplication::sendEvent(cells, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

void FixedColumnView::contextMenuEvent(QContextMenuEvent *event)
{
    // The grid's pop-up menu covers its fixed columns too: hand the request to the grid's cells.
    QWidget *cells = m_grid->viewport();
    QContextMenuEvent forwarded(event->reason(), cells->mapFromGlobal(event->globalPos()), event->globalPos(),
                                event->modifiers());
    QCoreApplication::sendEvent(cells, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

} // namespace kodal::widgets
