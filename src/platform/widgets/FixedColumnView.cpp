#include "platform/widgets/FixedColumnView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

namespace kodal::widgets {

FixedColumnView::FixedColumnView(QTableView *grid) : QTableView(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("fixedColumns"));
    setModel(grid->model());
    setSelectionModel(grid->selectionModel());
    // The rows are the grid's, so are their positions: the view lays its rows out by the grid's row
    // header. A header keeps an entry per row, which a list of a million rows would otherwise build twice
    // when it takes its whole extent. The header stays the grid's child, to go with the grid.
    QHeaderView *rows = grid->verticalHeader();
    setVerticalHeader(rows);
    rows->setParent(grid);
    rows->hide();
    setItemDelegate(grid->itemDelegate());
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(NoEditTriggers);
    horizontalHeader()->setHighlightSections(false);

    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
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
    verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
    show();
    raise();
}

void FixedColumnView::followGridColumn(int logicalIndex, int, int newSize)
{
    if (logicalIndex >= shownCount())
        return;
    if (newSize > 0 && columnWidth(logicalIndex) != newSize)
        setColumnWidth(logicalIndex, newSize);
    place();
}

void FixedColumnView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The grid scrolls first and moves the shared row header, so the view finds no rows moved and would
    // keep its old picture: show the rows the header gives now.
    if (dy != 0)
        viewport()->update();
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
