#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <utility>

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

// The best run of each side, the sides taking turns run by run, so that both meet the machine (its caches,
// its other load) in the same state. Each run is given its number.
template <typename Engine, typename Floor>
std::pair<TaskResult, TaskResult> interleavedBest(int runs, Engine engine, Floor floor)
{
    std::pair<TaskResult, TaskResult> best{{std::numeric_limits<double>::max(), 0},
                                           {std::numeric_limits<double>::max(), 0}};
    const auto keep = [](TaskResult &kept, const TaskResult &run) {
        kept.rows = run.rows;
        kept.ms = std::min(kept.ms, run.ms);
    };
    for (int i = 0; i < runs; ++i) {
        keep(best.first, engine(i));
        keep(best.second, floor(i));
    }
    return best;
}

} // namespace kodal::bench
