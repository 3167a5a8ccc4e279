#include "platform/widgets/FocusScrollArea.h"

#include <QApplication>

namespace kodal::widgets {

namespace {

// Room kept above and below the focused control, so its frame and a line of its neighbours show too.
constexpr int kFocusMargin = 8;

} // namespace

FocusScrollArea::FocusScrollArea(QWidget *page, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(page->objectName() + QStringLiteral("Scroll"));
    setFrameShape(QFrame::NoFrame);
    // The page's controls take the focus, never the area around them: Tab goes from control to control.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(page);
    // The page keeps the look of the pages beside it that need no scrolling.
    viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
}

void FocusScrollArea::followFocus(QWidget *now)
{
    if (now && widget() && widget()->isAncestorOf(now) && isVisible())
        ensureWidgetVisible(now, kFocusMargin, kFocusMargin);
}

} // namespace kodal::widgets
