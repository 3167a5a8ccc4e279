#pragma once

// What a user sees of a window's layout at its designed size, measured: controls drawn over each other, and
// grid columns that do not show their heading or their rows whole (as a list of faults, or column by column
// for a test that tabulates the columns).
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>

namespace kodal::test {

// The pairs of shown controls that lie over each other in one parent ("first & second"), as the layout put
// them. A scroll area's or a composite control's own parts are not looked into.
inline QStringList overlappingControls(QWidget *window)
{
    QStringList pairs;
    QList<QWidget *> parents = window->findChildren<QWidget *>();
    parents.prepend(window);
    for (QWidget *parent : parents) {
        if (!parent->isVisible() || qobject_cast<QAbstractScrollArea *>(parent) || parent->inherits("QComboBox") ||
            parent->inherits("QAbstractSpinBox") || parent->inherits("QTabBar"))
            continue;
        QList<QWidget *> shown;
        for (QObject *child : parent->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && w->isVisible() && !w->isWindow() && !w->inherits("QScrollBar") && !w->inherits("QFocusFrame"))
                shown.append(w);
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    pairs.append(shown[i]->objectName() + QStringLiteral(" & ") + shown[j]->objectName());
    }
    return pairs;
}

// Whether the whole of `control` is in view: inside each of its parents up to its window, so neither a scroll
// area's viewport nor a page edge cuts any of it off.
inline bool isShownWhole(const QWidget *control)
{
    QRect area = control->rect();
    for (const QWidget *w = control; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        area.translate(w->pos());
        if (!w->parentWidget()->rect().contains(area))
            return false;
    }
    return true;
}

// What keeps a grid from showing every column whole at its present size: a heading wider than its column
// (with the sort marker where one shows), a row's text wider than its column, a column past the right edge,
// a horizontal scroll bar. Rows are those in view.
inline QStringList gridLayoutFaults(QTableView *grid)
{
    QStringList faults;
    QHeaderView *header = grid->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int marker = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    QAbstractItemModel *model = grid->model();
    const int firstRow = grid->rowAt(0);
    int lastRow = grid->rowAt(grid->viewport()->height() - 1);
    if (lastRow < 0)
        lastRow = model->rowCount() - 1;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        const int width = header->sectionSize(column);
        int needed = header->fontMetrics().horizontalAdvance(heading) + 2 * margin;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
            needed += marker + margin;
        if (width < needed)
            faults.append(QStringLiteral("heading %1: %2 < %3").arg(heading).arg(width).arg(needed));
        if (header->sectionViewportPosition(column) + width > grid->viewport()->width())
            faults.append(QStringLiteral("%1 past the right edge").arg(heading));
        for (int row = firstRow; row >= 0 && row <= lastRow; ++row) {
            const QModelIndex index = model->index(row, column);
            QStyleOptionViewItem option;
            option.initFrom(grid);
            const int text = grid->itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (text > width) {
                faults.append(QStringLiteral("%1 of row %2: %3 > %4")
                                  .arg(heading, index.data().toString())
                                  .arg(text)
                                  .arg(width));
                break;
            }
        }
    }
    if (grid->horizontalScrollBar()->isVisible())
        faults.append(QStringLiteral("horizontal scroll bar"));
    return faults;
}

// Width the column's heading needs to show whole: its text in the header's font between the style's two
// margins, and the section's lines. (The header's own size hint measures a bold heading, which the grids
// never draw.)
inline int headingNeeds(const QTableView &grid, int column)
{
    const QHeaderView *header = grid.horizontalHeader();
    const QString heading = grid.model()->headerData(column, Qt::Horizontal).toString();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return header->fontMetrics().horizontalAdvance(heading) + 2 * margin + 2;
}

// Width the column needs for the widest of its values (those of the first thousand rows; 0 with no rows).
inline int contentNeeds(const QTableView &grid, int column)
{
    return static_cast<const QAbstractItemView &>(grid).sizeHintForColumn(column);
}

// The logical index of the column headed `heading`, or -1.
inline int columnHeaded(const QTableView &grid, const QString &heading)
{
    const QAbstractItemModel *model = grid.model();
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == heading)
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

// Is `w` the content of a scroll area (its viewport or what the viewport shows), which may be larger than
// the area on purpose?
inline bool isScrolledContent(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p))
            return area->viewport()->isAncestorOf(w);
    }
    return false;
}

// What is cut at the window's present size: shown controls not in view whole (a grid pushed past its panel's
// edge loses its scroll bar), the content of scroll areas aside, and plain labels whose caption is wider
// than they are.
inline QStringList cutControls(QWidget *window)
{
    QStringList faults;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window || isScrolledContent(w))
            continue;
        if (!isShownWhole(w))
            faults.append(w->objectName() + QStringLiteral(" cut off"));
        const auto *label = qobject_cast<const QLabel *>(w);
        if (label && !label->wordWrap() && label->pixmap().isNull() && label->textFormat() != Qt::RichText &&
            !Qt::mightBeRichText(label->text())) {
            QString text = label->text();
            text.remove(QLatin1Char('&'));
            if (label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() > label->contentsRect().width())
                faults.append(QStringLiteral("\"%1\" clipped").arg(text));
        }
    }
    return faults;
}

// The sides of a page ("left", "top", "right") where a shown control comes nearer the page's edge than
// `least` pixels: the page has no margin there, and its controls touch its frame or the row of tabs.
inline QStringList sidesWithoutMargin(const QWidget *page, int least)
{
    QRect used;
    for (const QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisibleTo(page) && !w->isWindow())
            used |= w->geometry();
    }
    QStringList sides;
    if (used.isNull())
        return sides;
    if (used.left() < least)
        sides.append(QStringLiteral("left"));
    if (used.top() < least)
        sides.append(QStringLiteral("top"));
    if (used.right() > page->width() - 1 - least)
        sides.append(QStringLiteral("right"));
    return sides;
}

// The shown text entries inside `part`, those of editable combo boxes included, whose text is wider than
// the room the entry gives it ("name: text"), so that its start or end is out of sight.
inline QStringList clippedEntries(const QWidget *part)
{
    QStringList faults;
    for (const QLineEdit *edit : part->findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || qobject_cast<const QAbstractSpinBox *>(edit->parentWidget()))
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QMargins margins = edit->textMargins();
        // The entry keeps two pixels beside its text on either side.
        const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
                         margins.left() - margins.right() - 4;
        if (edit->fontMetrics().horizontalAdvance(edit->displayText()) > room)
            faults.append(
                (qobject_cast<const QComboBox *>(edit->parentWidget()) ? edit->parentWidget() : edit)
                    ->objectName() +
                QStringLiteral(": ") + edit->text());
    }
    return faults;
}

// The scroll areas and lists inside `part` that show a horizontal scroll bar.
inline QStringList sidewaysScrolling(const QWidget *part)
{
    QStringList faults;
    for (const QAbstractScrollArea *area : part->findChildren<QAbstractScrollArea *>()) {
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            faults.append(area->objectName() + QStringLiteral(" scrolls sideways"));
    }
    return faults;
}

} // namespace kodal::test
