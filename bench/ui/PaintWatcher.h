#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

class QEventLoop;
class QWidget;

namespace kodal::bench {

// Tells when a widget has painted: the list's figures end when the user can see its rows.
class PaintWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaintWatcher)

public:
    explicit PaintWatcher(QWidget *widget);
    ~PaintWatcher() override;

    // Forgets the paints so far.
    void arm() { m_painted = false; }
    // Runs the event loop until the widget has finished a paint since arm() (or since it was created).
    // Throws std::runtime_error when none comes within the timeout.
    void waitForPaint(std::chrono::milliseconds timeout = std::chrono::seconds(60));

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_widget;
    QEventLoop *m_loop = nullptr;
    bool m_painted = false;
};

} // namespace kodal::bench
