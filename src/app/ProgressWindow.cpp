#include "app/ProgressWindow.h"

#include "ui_ProgressWindow.h"

#include "app/BusyBar.h"

#include <QCloseEvent>

namespace kodal::app {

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
    repaint();
}

void ProgressWindow::advance(int row, int rows)
{
    QProgressBar *bar = m_ui->ProgressBar1;
    if (bar->maximum() != rows)
        bar->setMaximum(rows);
    bar->setValue(row);
    // The job keeps the thread, so the bar is painted here; a thousandth of the way is as fine as it shows.
    const int step = rows > 0 ? int(qint64(row) * 1000 / rows) : 0;
    if (step != m_paintedAt && isVisible()) {
        m_paintedAt = step;
        bar->repaint();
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
