#pragma once

#include "platform/data/EventHandlers.h"

#include <QWidget>

#include <functional>

class QStackedWidget;
class QTabBar;

namespace kodal::widgets {

class FittingTabStyle;

// Pages with a row of tabs, like QTabWidget, whose page changes can be refused: before the user's change
// (a click on a tab, an arrow key on the tabs, Ctrl+Tab or Ctrl+Shift+Tab, a page step, selectPage) the
// changing handlers are asked and the page
// stays when it answers false. The page being left stays shown while the handler runs, so it can put the
// focus into it. Tabs can be hidden one by one (pages the user may not see) or all at once (a wizard, which
// steps with selectNextPage).
class PageControl : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageControl)

public:
    // Asked before a change from page `from` to page `to`; false keeps the page.
    // Asked before the user changes the page: a handler that refuses sets `allow` to false, and the page stays.
    // Handlers run in the order they were added, until one refuses.
    using ChangingHandlers = data::EventHandlers<int /*from*/, int /*to*/, bool & /*allow*/>;

    explicit PageControl(QWidget *parent = nullptr);

    // Adds a page at the end (its tab shows `label`); returns its index. The control takes the page.
    int addPage(QWidget *page, const QString &label);
    // The pages in order; -1 from indexOf for a page that is not the control's.
    int count() const;
    QWidget *page(int index) const;
    int indexOf(const QWidget *page) const;
    // A page's tab caption.
    QString tabText(int index) const;
    void setTabText(int index, const QString &label);

    // The page shown; -1 and null while there is none.
    int currentIndex() const;
    QWidget *currentPage() const;
    // Shows a page from code without asking the changing handlers (as a window does while it is set up).
    void setCurrentIndex(int index);
    void setCurrentPage(QWidget *page);
    // Changes the page as the user does: the changing handlers are asked first. Returns whether the page changed.
    bool selectPage(int index);
    // Steps to the next (or previous) page whose tab is visible, as the user does. Returns whether it moved.
    bool selectNextPage(bool forward);

    // A page whose tab is hidden is skipped by the tab row and by page steps.
    bool isTabVisible(int index) const;
    void setTabVisible(int index, bool visible);
    // The whole row of tabs (hidden in a wizard).
    bool isTabBarShown() const;
    void setTabBarShown(bool shown);
    // The row of tabs, for its look.
    QTabBar *tabBar() const { return m_tabBar; }
    // A row too narrow for its captions narrows the padding beside each caption, down to 6 pixels; a control
    // with many tabs in a fixed width may let it go down to `pixels` before the row scrolls (set before the
    // control is first shown).
    void setLeastTabPadding(int pixels);

    ChangingHandlers &changing() { return m_changing; }

Q_SIGNALS:
    // The page shown changed (by the user or by code).
    void currentChanged(int index);

protected:
    // Ctrl+Tab and Ctrl+Shift+Tab from anywhere on the pages step to the next and previous tab, round the row.
    void keyPressEvent(QKeyEvent *event) override;
    // The arrow keys on the tab row step over hidden tabs.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool stepRound(bool forward);
    ChangingHandlers m_changing;
    void tabRequested(int to);
    void showPage(int index);

    QTabBar *m_tabBar;
    FittingTabStyle *m_tabStyle = nullptr;
    QStackedWidget *m_stack;
    bool m_quiet = false;
};

} // namespace kodal::widgets
