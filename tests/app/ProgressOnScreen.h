#pragma once

// Follows the progress windows that jobs show and what the screen (the window system's picture, not the
// widgets' own rendering) shows of them while the job keeps the thread: whether the window's message and its
// empty bar were on the screen when the job first moved the bar, and whether the bar on the screen followed
// each move after that.
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace kodal::test {

class ProgressOnScreen : public QObject
{
public:
    struct Job
    {
        QString caption;
        bool drawnAtStart = false; // the message and the empty bar were on the screen at the first move
        bool followed = true;      // at each later move, the screen showed the bar of the move before
        int moves = 0;
    };

    ProgressOnScreen() { qApp->installEventFilter(this); }
    ~ProgressOnScreen() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(ProgressOnScreen)

    const QList<Job> &jobs() const { return m_jobs; }

    static QImage onScreen(QWidget &window, QWidget &part)
    {
        const QPoint at = part.mapTo(&window, QPoint(0, 0));
        return window.screen()
            ->grabWindow(window.winId(), at.x(), at.y(), part.width(), part.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage drawn(QWidget &part) { return part.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || watched->objectName() != QLatin1String("frmProgressBar"))
            return false;
        auto *window = static_cast<QWidget *>(watched);
        auto *bar = window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        auto *message = window->findChild<QLabel *>(QStringLiteral("lblProgressMsg"));
        const qsizetype index = m_jobs.size();
        m_jobs.append({window->windowTitle()});
        // The bar as the window draws it before the job moves it, then as each move left it.
        auto last = std::make_shared<QImage>(drawn(*bar));
        connect(bar, &QProgressBar::valueChanged, this, [this, window, bar, message, index, last] {
            Job &job = m_jobs[index];
            const QImage shown = onScreen(*window, *bar);
            if (job.moves == 0)
                job.drawnAtStart = shown == *last && onScreen(*window, *message) == drawn(*message);
            else
                job.followed = job.followed && shown == *last;
            ++job.moves;
            *last = drawn(*bar);
        });
        return false;
    }

private:
    QList<Job> m_jobs;
};

} // namespace kodal::test
