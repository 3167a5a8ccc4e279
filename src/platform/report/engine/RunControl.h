#pragma once

#include <QElapsedTimer>

#include <atomic>
#include <exception>
#include <functional>

// Following a run as it goes and stopping it from outside (the user's Cancel). No widgets: whoever starts a
// run gives a watcher that shows the progress and lets the user act.
namespace kodal::report {

// Thrown out of a run that was cancelled. Not a fault: nothing is told, nothing is kept. A device that was
// being written drops its half-written file, as on any throw.
class RunCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "The report run was cancelled."; }
};

// Where a run stands.
struct RunProgress
{
    bool counting = false; // the first pass of a report that shows its page count: its pages go nowhere
    int page = 0;          // pages finished so far in the pass
    int pageCount = 0;     // the count the first pass found; 0 while not known
};

// The engine reports every row it reads and every page it finishes here, and the data provider asks it
// while a statement works without giving a row. The watcher is called from those points, on the run's own
// thread, at most every `watchInterval` milliseconds (and at the first of them), so a watcher that paints a
// window and lets its events through costs the run little. The run stops at the next of those points after
// cancel() (called by the watcher or by anything it lets run).
class RunControl
{
public:
    using Watcher = std::function<void(const RunProgress &progress)>;
    static constexpr int watchInterval = 50;

    RunControl() = default;
    explicit RunControl(Watcher watcher) : m_watcher(std::move(watcher)) {}
    RunControl(const RunControl &) = delete;
    RunControl &operator=(const RunControl &) = delete;

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    const RunProgress &progress() const { return m_progress; }

    // The engine's side. Each throws RunCancelled once the run is cancelled.
    void startPass(bool counting, int pageCount);
    void rowRead() { check(); }
    void pageFinished(int page);
    void check();
    // For a statement at work (a callback of the database, which must not throw): whether it goes on.
    bool statementGoesOn() noexcept;

private:
    void watch();

    Watcher m_watcher;
    RunProgress m_progress;
    QElapsedTimer m_sinceWatched;
    std::atomic<bool> m_cancelled{false};
    bool m_watching = false; // the watcher is running: a point it lets run does not call it again
};

} // namespace kodal::report
