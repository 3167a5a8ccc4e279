#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace kodal::widgets {

// Paints the cells of a data grid: the current cell (the current row's cell in the current column) in its own
// colours over the selection, so the user sees which record and column the keys act on.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridItemDelegate)

public:
    explicit GridItemDelegate(QObject *parent = nullptr);

    // Colours of the current cell; an invalid background paints it like the other cells.
    void setCurrentCellColors(const QColor &background, const QColor &text);
    QColor currentCellBackground() const { return m_background; }
    QColor currentCellText() const { return m_text; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QColor m_background;
    QColor m_text;
};

} // namespace kodal::widgets
