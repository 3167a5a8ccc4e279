#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace kodal::bench {

// How long the event loop was held: a timer that should tick every few milliseconds, and the longest gap
// between two of its ticks (or between its start and the first) while it runs. A window answers its user
// no later than its event loop answers this timer.
class TickGaps : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TickGaps)

public:
    explicit TickGaps(int periodMs);
    void start();
    // Stops and returns the longest gap in milliseconds, counting the time since the last tick.
    double stop();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

} // namespace kodal::bench
