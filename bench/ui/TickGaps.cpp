/*
 * Measures how long the event loop was held, as the largest gap between consecutive ticks of a
 * precise timer since start().
 */
#include "TickGaps.h"

#include <algorithm>

namespace kodal::bench {

TickGaps::TickGaps(int periodMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(periodMs);
    connect(&m_timer, &QTimer::timeout, this, &TickGaps::tick);
}

void TickGaps::start()
{
    m_longestNs = 0;
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

void TickGaps::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    m_longestNs = std::max(m_longestNs, now - m_lastNs);
    m_lastNs = now;
}

double TickGaps::stop()
{
    // This last tick counts the stretch since the final real one.
    tick();
    m_timer.stop();
    return double(m_longestNs) / 1e6;
}

} // namespace kodal::bench
