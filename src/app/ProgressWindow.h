#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QProgressBar;

namespace Ui {
class ProgressWindow;
}

namespace kodal::app {

class BusyBar;

// The progress window of the batch jobs (component frmProgressBar): a label and a bar that stand on the
// screen while a job walks every employee on the user-interface thread. It has no close box: the job ends
// it, so the window refuses close requests and Esc while it runs and its owner frees it afterwards. The
// busy-indicator bar it carries sits on a hidden panel and is never animated.
class ProgressWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressWindow)

public:
    explicit ProgressWindow(QWidget *parent = nullptr);
    ~ProgressWindow() override;

    // Shows the window without making it modal and paints it on the screen, before the job keeps the
    // thread: it waits (two seconds at most) for the window system to show it. Keys and clicks wait.
    void showPainted();
    // Before row `row` (1 for the first) of `rows` is worked on: the bar's maximum is the row count and it
    // stands at `row`. When it has moved by a visible step it is painted on the screen, and the windows'
    // paints that are due are done; keys and clicks still wait.
    void advance(int row, int rows);
    // Whether the window system shows the window, so that what it paints reaches the screen.
    bool isOnScreen() const;

    QProgressBar *progressBar() const;
    BusyBar *busyBar() const;

    // Runs one job with a new progress window on the screen, captioned `caption`, and frees the window
    // however the job ends; an exception of the job goes on to the caller.
    static void run(const QString &caption, const std::function<void(ProgressWindow &window)> &job);

protected:
    // Neither a close request nor Esc ends the window while its job runs: the job ends it.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::ProgressWindow> m_ui;
    int m_paintedAt = -1; // the bar's last painted step, in thousandths
};

} // namespace kodal::app
