#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace kodal::bench {

// What one run of a task measured. `rows` are the rows read (or counted) and must match between the engine
// and the SQLite C API, as a check that both sides did the same work.
struct TaskResult
{
    double ms = 0;
    qint64 rows = 0;
};

inline double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double mib(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace kodal::bench
