/*
 * Passes the run's progress to the watcher at most once per interval and turns a cancel into
 * RunCancelled. startPass and pageFinished store the progress before checking, so the watcher sees
 * the current page.
 */
#include "platform/report/engine/RunControl.h"

namespace kodal::report {

void RunControl::startPass(bool counting, int pageCount)
{
    m_progress = RunProgress{counting, 0, pageCount};
    check();
}

void RunControl::pageFinished(int page)
{
    m_progress.page = page;
    check();
}

void RunControl::check()
{
    if (!m_cancelled && (!m_sinceWatched.isValid() || m_sinceWatched.elapsed() >= watchInterval))
        watch();
    // Tested again after watch(), because the watcher itself may have called cancel().
    if (m_cancelled)
        throw RunCancelled();
}

bool RunControl::statementGoesOn() noexcept
{
    if (!m_cancelled && (!m_sinceWatched.isValid() || m_sinceWatched.elapsed() >= watchInterval)) {
        try {
            watch();
        } catch (...) {
            // A watcher that fails cannot follow the run any more; the run stops rather than go on unseen.
            m_cancelled = true;
        }
    }
    return !m_cancelled;
}

void RunControl::watch()
{
    // Restarted even with no watcher or a nested call, so the next check waits a full interval.
    m_sinceWatched.start();
    if (!m_watcher || m_watching)
        return;
    m_watching = true;
    try {
        m_watcher(m_progress);
    } catch (...) {
        m_watching = false;
        throw;
    }
    m_watching = false;
}

} // namespace kodal::report
