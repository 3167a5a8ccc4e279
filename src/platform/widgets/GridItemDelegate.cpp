#include "platform/widgets/GridItemDelegate.h"

#include <QAbstractItemView>

namespace kodal::widgets {

GridItemDelegate::GridItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void GridItemDelegate::setCurrentCellColors(const QColor &background, const QColor &text)
{
    m_background = background;
    m_text = text;
}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_background.isValid())
        return;
    // The grid and its fixed-column view share one selection model, so either view knows the current cell.
    const auto *view = qobject_cast<const QAbstractItemView *>(option->widget);
    if (!view || view->currentIndex() != index)
        return;
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    option->backgroundBrush = m_background;
    if (m_text.isValid())
        option->palette.setColor(QPalette::Text, m_text);
}

} // namespace kodal::widgets
