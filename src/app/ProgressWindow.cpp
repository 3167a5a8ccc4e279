#include "app/ProgressWindow.h"

#include "ui_ProgressWindow.h"

#include "app/BusyBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWindow>

namespace kodal::app {

namespace {

// While a job keeps the thread, the window system's events that show and paint windows are let in, nothing
// else: no key or click, no timer, no socket.
constexpr QEventLoop::ProcessEventsFlags kPaintOnly =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
// How long the window waits for the window system to put it on the screen before its job starts anyway.
constexpr int kShowWaitMs = 2000;
constexpr int kShowPollMs = 5;

} // namespace

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ProgressWindow>())
{
    m_ui->setupUi(this);
    // A caption and nothing else: no close box, no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(265, 90);
    const QColor window = palette().color(QPalette::Window);
    m_ui->DistractBar1->setBackgroundColor(window);
    m_ui->DistractBar1->setBarColorOff(window);
}

ProgressWindow::~ProgressWindow() = default;

QProgressBar *ProgressWindow::progressBar() const
{
    return m_ui->ProgressBar1;
}

BusyBar *ProgressWindow::busyBar() const
{
    return m_ui->DistractBar1;
}

void ProgressWindow::showPainted()
{
    show();
    raise();
    // A window is painted only once the window system has put it on the screen (exposed it), which it tells
    // through an event: that event is let in here, with the paints of the windows below (a note just
    // dismissed leaves its picture on them until they repaint).
    const QDeadlineTimer deadline(kShowWaitMs);
    while (!isOnScreen() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(kPaintOnly);
        if (!isOnScreen())
            QThread::msleep(kShowPollMs);
    }
    QCoreApplication::processEvents(kPaintOnly);
    repaint();
}

bool ProgressWindow::isOnScreen() const
{
    const QWindow *handle = windowHandle();
    return handle && handle->isExposed();
}

void ProgressWindow::advance(int row, int rows)
{
    QProgressBar *bar = m_ui->ProgressBar1;
    if (bar->maximum() != rows)
        bar->setMaximum(rows);
    bar->setValue(row);
    // The job keeps the thread, so the bar is painted here, and what the window system asks to be painted
    // again (a window moved off this one) is let in; a thousandth of the way is as fine as it shows.
    const int step = rows > 0 ? int(qint64(row) * 1000 / rows) : 0;
    if (step != m_paintedAt && isVisible()) {
        m_paintedAt = step;
        bar->repaint();
        QCoreApplication::processEvents(kPaintOnly);
    }
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void ProgressWindow::reject()
{
    // Esc: the job goes on, and so does its window.
}

void ProgressWindow::run(const QString &caption, const std::function<void(ProgressWindow &window)> &job)
{
    const auto window = std::make_unique<ProgressWindow>();
    window->setWindowTitle(caption);
    window->showPainted();
    job(*window);
}

} // namespace kodal::app
