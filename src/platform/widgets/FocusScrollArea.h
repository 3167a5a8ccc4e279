#pragma once

#include <QScrollArea>

namespace kodal::widgets {

// A page that may be taller than the room its window gives it: it scrolls up and down (never sideways while
// its contents fit the width), and whichever control inside takes the focus (by Tab, Enter, a click, a
// required entry's note) is scrolled into view, so a control below the fold is never typed into unseen.
// It has no frame and shows the page's own background, so a page that fits looks as it would without it.
class FocusScrollArea : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusScrollArea)

public:
    // Takes `page` as its contents; the area takes the page's object name with "Scroll" added.
    explicit FocusScrollArea(QWidget *page, QWidget *parent = nullptr);

private:
    void followFocus(QWidget *now);
};

} // namespace kodal::widgets
