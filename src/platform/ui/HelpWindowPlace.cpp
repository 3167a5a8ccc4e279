#include "platform/ui/HelpWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace kodal::ui {

namespace {

constexpr int narrowest = 480;   // narrower, the contents pane leaves the page too little room
constexpr int keptInSight = 200; // of the asking window, when the help must go over it

} // namespace

// Whole on the asking window's screen, frame and title bar included, so it can always be moved; beside the
// asking window where there is room, else over its right part, with its left part (where its pages' tabs and
// most entries are) kept in sight.
void HelpWindow::placeBeside(const QWidget *asker)
{
    QScreen *screen = asker ? asker->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // Before it is first shown the window has no frame of its own yet: the asking window's is the same kind.
    const QWidget *framed = testAttribute(Qt::WA_WState_Created) || !asker ? this : asker;
    const QRect outer = framed->frameGeometry();
    const QRect inner = framed->geometry();
    const int frameWidth = outer.width() - inner.width();
    const int frameHeight = outer.height() - inner.height();
    const int height = std::min(WindowHeight, room.height() - frameHeight);
    int width = std::min(WindowWidth, room.width() - frameWidth);
    int x = room.left() + (room.width() - width - frameWidth) / 2;
    int y = room.top() + (room.height() - height - frameHeight) / 2;
    if (asker && asker->isVisible()) {
        const QRect beside = asker->frameGeometry();
        const int rightRoom = room.right() - beside.right() - frameWidth;
        const int leftRoom = beside.left() - room.left() - frameWidth;
        if (rightRoom >= narrowest) {
            width = std::min(width, rightRoom);
            x = beside.right() + 1;
        } else if (leftRoom >= narrowest) {
            width = std::min(width, leftRoom);
            x = beside.left() - width - frameWidth;
        } else {
            const int from = std::clamp(beside.left() + keptInSight, room.left(),
                                        std::max(room.left(), room.right() + 1 - narrowest - frameWidth));
            width = std::min(width, room.right() + 1 - from - frameWidth);
            x = room.right() + 1 - width - frameWidth;
        }
        y = std::clamp(beside.top(), room.top(),
                       std::max(room.top(), room.bottom() + 1 - height - frameHeight));
    }
    resize(width, height);
    move(x, y); // a window's position is its frame's
}

} // namespace kodal::ui
