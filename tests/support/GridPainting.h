#pragma once

// What a user sees of a grid's rows, measured on its painted picture: rows the grid holds and that fit its
// viewport but show nothing of what they hold, and a current row not highlighted.
#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QImage>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPalette>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace kodal::test {

namespace detail {

// Whether any pixel inside the cells of `row` (between the grid lines) differs from the empty viewport, and
// whether one has one of `colours`.
struct RowPixels
{
    bool drawn = false;
    bool coloured = false;
};

inline RowPixels rowPixels(const QTableView *grid, const QImage &picture, int row,
                           const QList<QColor> &colours)
{
    RowPixels found;
    const QWidget *cells = grid->viewport();
    const QPoint origin = cells->mapTo(grid, QPoint());
    const QColor empty = cells->palette().color(cells->backgroundRole());
    const int top = std::max(grid->rowViewportPosition(row), 0);
    const int bottom =
        std::min(grid->rowViewportPosition(row) + grid->rowHeight(row) - 2, cells->height() - 1);
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const int left = std::max(grid->columnViewportPosition(column) + 1, 0);
        const int right = std::min(grid->columnViewportPosition(column) + grid->columnWidth(column) - 2,
                                   cells->width() - 1);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const QColor pixel = picture.pixelColor(origin + QPoint(x, y));
                found.drawn = found.drawn || pixel != empty;
                found.coloured = found.coloured || colours.contains(pixel);
            }
        }
    }
    return found;
}

// Whether a painted `row` shows anything: a value, a coloured cell, or the selection.
inline bool rowHoldsSomething(const QTableView *grid, int row)
{
    if (grid->selectionModel() && grid->selectionModel()->isRowSelected(row, {}))
        return true;
    const QAbstractItemModel *model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const QModelIndex index = model->index(row, column);
        if (!index.data().toString().isEmpty() ||
            index.data(Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush)
            return true;
    }
    return false;
}

} // namespace detail

// What is wrong with the rows `grid` paints now (its picture, with the fixed columns laid over it): each row
// it holds from the top of its viewport down to the viewport's bottom edge must show something, and the
// current row must be selected and painted in the selection colour. Nothing when all is well.
inline QStringList gridPaintingFaults(QTableView *grid)
{
    QStringList faults;
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0 || model->columnCount() == 0)
        return faults;
    const QImage picture = grid->grab().toImage();
    const QString name = grid->objectName();
    const QPalette colours = grid->palette();
    const QList<QColor> highlight{colours.color(QPalette::Active, QPalette::Highlight),
                                  colours.color(QPalette::Inactive, QPalette::Highlight)};
    const QModelIndex current = grid->currentIndex();
    QList<int> blank;
    int shown = 0;
    for (int row = std::max(grid->rowAt(0), 0); row < model->rowCount(); ++row) {
        if (grid->rowViewportPosition(row) >= grid->viewport()->height())
            break;
        ++shown;
        const detail::RowPixels pixels = detail::rowPixels(grid, picture, row, highlight);
        if (!pixels.drawn && detail::rowHoldsSomething(grid, row))
            blank.append(row + 1);
        if (current.isValid() && current.row() == row && !pixels.coloured)
            faults.append(QStringLiteral("%1: current row %2 not highlighted").arg(name).arg(row + 1));
    }
    if (!blank.isEmpty()) {
        QStringList rows;
        for (const int row : std::as_const(blank))
            rows.append(QString::number(row));
        faults.append(QStringLiteral("%1: rows %2 not drawn, %3 rows in view")
                          .arg(name, rows.join(QLatin1Char(',')))
                          .arg(shown));
    }
    if (current.isValid() && !grid->selectionModel()->isRowSelected(current.row(), {}))
        faults.append(QStringLiteral("%1: current row %2 not selected").arg(name).arg(current.row() + 1));
    return faults;
}

namespace detail {

inline QStringList prefixed(const QString &when, const QStringList &faults)
{
    QStringList result;
    for (const QString &fault : faults)
        result.append(when + QStringLiteral(": ") + fault);
    return result;
}

// The faults of the grid's picture while a message box is up over its window.
inline QStringList faultsUnderABox(QTableView *grid)
{
    QStringList faults;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kodal"), QStringLiteral("Go on?"),
                    QMessageBox::Yes | QMessageBox::No, grid->window());
    QTimer::singleShot(0, &box, [&] {
        if (!QTest::qWaitForWindowExposed(&box))
            faults.append(QStringLiteral("the box was not shown"));
        QCoreApplication::processEvents();
        faults += gridPaintingFaults(grid);
        box.done(QMessageBox::No);
    });
    box.exec();
    // The window under the box is the active one again, as a window manager makes it when the box goes.
    grid->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(grid->window()))
        faults.append(QStringLiteral("the window did not come back"));
    return faults;
}

// Clicks the grid's cells at a point of its viewport, on what the user sees there: the fixed columns laid
// over the grid, or the grid's own cells.
inline void clickCells(QTableView *grid, const QPoint &at)
{
    const QPoint inGrid = grid->viewport()->mapTo(grid, at);
    QWidget *target = grid->childAt(inGrid);
    if (!target)
        target = grid->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid, inGrid));
}

inline void turnWheelDown(QTableView *grid)
{
    QWidget *cells = grid->viewport();
    const QPoint at = cells->rect().center();
    QWheelEvent turn(at, cells->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(cells, &turn);
}

} // namespace detail

// Uses a grid as a user does and says what its picture shows wrongly at each step: as it is now, after a
// click on its top row and Down over the rows in view, after Up three times, after a turn of the wheel, while
// a message box is up over its window, and after a click below its last row (where there is room).
inline QStringList gridUseFaults(QTableView *grid)
{
    QStringList faults = detail::prefixed(QStringLiteral("shown"), gridPaintingFaults(grid));
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0 || model->columnCount() == 0)
        return faults;
    const int top = std::max(grid->rowAt(0), 0);
    int column = 0;
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    QRect cell = grid->visualRect(model->index(top, column));
    cell.setRight(std::min(cell.right(), grid->viewport()->width() - 1));
    detail::clickCells(grid, cell.center());
    QCoreApplication::processEvents();
    QWidget *keys = QApplication::focusWidget();
    if (keys != grid) {
        faults.append(grid->objectName() + QStringLiteral(": a click leaves the keys elsewhere"));
        keys = grid;
    }
    const int inView = std::max(grid->viewport()->height() / std::max(grid->rowHeight(top), 1), 1);
    const int downs = std::min(model->rowCount() - 1 - top, inView + 1);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(keys, Qt::Key_Down);
    QCoreApplication::processEvents();
    if (grid->currentIndex().row() != top + downs)
        faults.append(QStringLiteral("%1: Down %2 times from row %3 went to row %4")
                          .arg(grid->objectName())
                          .arg(downs)
                          .arg(top + 1)
                          .arg(grid->currentIndex().row() + 1));
    faults += detail::prefixed(QStringLiteral("after Down"), gridPaintingFaults(grid));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(keys, Qt::Key_Up);
    QCoreApplication::processEvents();
    faults += detail::prefixed(QStringLiteral("after Up"), gridPaintingFaults(grid));
    detail::turnWheelDown(grid);
    QCoreApplication::processEvents();
    faults += detail::prefixed(QStringLiteral("after the wheel"), gridPaintingFaults(grid));
    faults += detail::prefixed(QStringLiteral("under a box"), detail::faultsUnderABox(grid));
    const QRect last = grid->visualRect(model->index(model->rowCount() - 1, column));
    if (last.bottom() + 8 < grid->viewport()->height()) {
        detail::clickCells(grid, QPoint(cell.center().x(), last.bottom() + 8));
        QCoreApplication::processEvents();
        faults +=
            detail::prefixed(QStringLiteral("after a click below the last row"), gridPaintingFaults(grid));
    }
    return faults;
}

namespace detail {

inline bool ownsPages(const QWidget *w)
{
    return w->inherits("kodal::widgets::PageControl") || qobject_cast<const QTabWidget *>(w);
}

inline const QWidget *pagesAround(const QWidget *w)
{
    for (const QWidget *p = w->isWindow() ? nullptr : w->parentWidget(); p; p = p->parentWidget()) {
        if (ownsPages(p))
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// Clicks each tab of `owner` in turn and, on each page, visits the pages inside it.
inline void visitPages(QWidget *owner, const std::function<void()> &inspect)
{
    auto *bar = owner->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisible())
        return;
    for (int tab = 0; tab < bar->count(); ++tab) {
        if (!bar->isTabVisible(tab) || !bar->isTabEnabled(tab))
            continue;
        if (tab != bar->currentIndex())
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
        inspect();
        for (QWidget *inner : owner->findChildren<QWidget *>()) {
            if (inner->isVisible() && ownsPages(inner) && pagesAround(inner) == owner)
                visitPages(inner, inspect);
        }
    }
}

} // namespace detail

// Every grid of `window` that has rows, used as gridUseFaults does the first time it shows (as the window
// opens or on the page a tab leads to, when `everyPage`), its picture checked again on every later page it
// shows on. `seen` collects the grids that had rows.
inline QStringList windowGridFaults(QWidget *window, bool everyPage, QStringList &seen)
{
    QStringList faults;
    QSet<QTableView *> used;
    const auto inspect = [&] {
        for (QTableView *grid : window->findChildren<QTableView *>()) {
            if (!grid->isVisible() || qobject_cast<QTableView *>(grid->parentWidget()) || !grid->model() ||
                grid->model()->rowCount() == 0)
                continue;
            if (used.contains(grid)) {
                faults += detail::prefixed(QStringLiteral("on a page"), gridPaintingFaults(grid));
                continue;
            }
            used.insert(grid);
            seen.append(grid->objectName());
            faults += gridUseFaults(grid);
        }
    };
    QCoreApplication::processEvents();
    inspect();
    if (!everyPage)
        return faults;
    for (QWidget *pages : window->findChildren<QWidget *>()) {
        if (pages->isVisible() && detail::ownsPages(pages) && !detail::pagesAround(pages))
            detail::visitPages(pages, inspect);
    }
    return faults;
}

} // namespace kodal::test
