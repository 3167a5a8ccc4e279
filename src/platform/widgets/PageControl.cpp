#include "platform/widgets/PageControl.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kodal::widgets {

// The style of a row of tabs that would be wider than the row at the style's own padding: the padding
// beside each caption narrows, down to a few pixels, so that every tab shows whole instead of the last ones
// hiding behind the row's scroll arrows. A row that fits keeps the style's padding.
class FittingTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int standard = QProxyStyle::pixelMetric(metric, option, widget);
        const auto *bar = qobject_cast<const QTabBar *>(widget);
        if (metric != PM_TabBarTabHSpace || !bar || bar->width() <= 0)
            return standard;
        int captions = 0;
        int tabs = 0;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            captions += bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i)).width();
            ++tabs;
        }
        if (tabs == 0)
            return standard;
        // Each tab adds its frame's pixel beside the padding.
        const int fitting = (bar->width() - captions) / tabs - 1;
        return std::clamp(fitting, std::min(m_leastPadding, standard), standard);
    }

    void setLeastPadding(int pixels) { m_leastPadding = pixels; }

private:
    int m_leastPadding = 6;
};

PageControl::PageControl(QWidget *parent)
    : QWidget(parent), m_tabBar(new QTabBar(this)), m_stack(new QStackedWidget(this))
{
    m_tabBar->setExpanding(false);
    m_tabStyle = new FittingTabStyle;
    m_tabStyle->setParent(m_tabBar);
    m_tabBar->setStyle(m_tabStyle);
    m_stack->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_stack, 1);
    // The tab row changes first; the page follows only once the change is allowed.
    connect(m_tabBar, &QTabBar::currentChanged, this, &PageControl::tabRequested);
    m_tabBar->installEventFilter(this);
}

bool PageControl::eventFilter(QObject *watched, QEvent *event)
{
    // The tab row's own arrow keys would land on a hidden tab, so that the key seems lost.
    if (watched == m_tabBar && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            selectNextPage((key->key() == Qt::Key_Right) != isRightToLeft());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PageControl::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!ctrl || !tab || !isTabBarShown()) {
        QWidget::keyPressEvent(event);
        return;
    }
    stepRound(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
}

bool PageControl::stepRound(bool forward)
{
    const int pages = count();
    for (int step = 1; step < pages; ++step) {
        const int index = (currentIndex() + (forward ? step : pages - step)) % pages;
        if (isTabVisible(index))
            return selectPage(index);
    }
    return false;
}

int PageControl::addPage(QWidget *page, const QString &label)
{
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    const int index = m_stack->addWidget(page);
    m_tabBar->addTab(label);
    // A tab row that is not shown yet does not tell its layout that it grew (it only marks itself to lay out
    // its tabs when shown), so the layout would keep the height it had without tabs: none.
    m_tabBar->updateGeometry();
    return index;
}

void PageControl::setLeastTabPadding(int pixels)
{
    m_tabStyle->setLeastPadding(pixels);
}

int PageControl::count() const
{
    return m_stack->count();
}

QWidget *PageControl::page(int index) const
{
    return m_stack->widget(index);
}

int PageControl::indexOf(const QWidget *page) const
{
    return m_stack->indexOf(page);
}

QString PageControl::tabText(int index) const
{
    return m_tabBar->tabText(index);
}

void PageControl::setTabText(int index, const QString &label)
{
    m_tabBar->setTabText(index, label);
}

int PageControl::currentIndex() const
{
    return m_stack->currentIndex();
}

QWidget *PageControl::currentPage() const
{
    return m_stack->currentWidget();
}

void PageControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    {
        const QScopedValueRollback<bool> quiet(m_quiet, true);
        m_tabBar->setCurrentIndex(index);
    }
    showPage(index);
}

void PageControl::setCurrentPage(QWidget *page)
{
    setCurrentIndex(indexOf(page));
}

bool PageControl::selectPage(int index)
{
    if (index < 0 || index >= count() || index == currentIndex())
        return false;
    m_tabBar->setCurrentIndex(index);
    return currentIndex() == index;
}

bool PageControl::selectNextPage(bool forward)
{
    const int step = forward ? 1 : -1;
    for (int index = currentIndex() + step; index >= 0 && index < count(); index += step) {
        if (isTabVisible(index))
            return selectPage(index);
    }
    return false;
}

bool PageControl::isTabVisible(int index) const
{
    return m_tabBar->isTabVisible(index);
}

void PageControl::setTabVisible(int index, bool visible)
{
    {
        // Hiding the current tab makes the tab row choose another: a change by code, not by the user.
        const QScopedValueRollback<bool> quiet(m_quiet, true);
        m_tabBar->setTabVisible(index, visible);
        // The tab row keeps the places it had before the tab came back, so the tab would stay out of reach
        // (no place to click) until something else lays the row out again: a caption set does.
        if (visible)
            m_tabBar->setTabText(index, m_tabBar->tabText(index));
    }
    if (m_tabBar->currentIndex() != currentIndex() && m_tabBar->currentIndex() >= 0)
        showPage(m_tabBar->currentIndex());
}

bool PageControl::isTabBarShown() const
{
    return !m_tabBar->isHidden();
}

void PageControl::setTabBarShown(bool shown)
{
    m_tabBar->setVisible(shown);
}

void PageControl::tabRequested(int to)
{
    const int from = currentIndex();
    if (m_quiet || to < 0 || to == from)
        return;
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    // The tab row shows the page being left until the change is allowed: a question put meanwhile is
    // about that page.
    m_tabBar->setCurrentIndex(from);
    bool allow = true;
    m_changing.runUntil([&allow] { return !allow; }, from, to, allow);
    if (!allow || currentIndex() != from)
        return;
    m_tabBar->setCurrentIndex(to);
    showPage(to);
}

void PageControl::showPage(int index)
{
    m_stack->setCurrentIndex(index);
    Q_EMIT currentChanged(index);
}

} // namespace kodal::widgets
