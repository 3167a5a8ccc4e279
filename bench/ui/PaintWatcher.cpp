#include "PaintWatcher.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace kodal::bench {

PaintWatcher::PaintWatcher(QWidget *widget) : m_widget(widget)
{
    m_widget->installEventFilter(this);
}

PaintWatcher::~PaintWatcher()
{
    if (m_widget)
        m_widget->removeEventFilter(this);
}

void PaintWatcher::waitForPaint(std::chrono::milliseconds timeout)
{
    if (m_painted)
        return;
    QEventLoop loop;
    m_loop = &loop;
    QTimer::singleShot(timeout, &loop, [&loop] { loop.exit(1); });
    loop.exec();
    m_loop = nullptr;
    if (!m_painted)
        throw std::runtime_error("The employee list did not paint.");
}

bool PaintWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the paint before the widget does; the loop returns once the whole repaint it belongs
    // to has been handled, so the rows are on the screen by then.
    if (watched == m_widget && event->type() == QEvent::Paint) {
        m_painted = true;
        if (m_loop)
            m_loop->quit();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kodal::bench
