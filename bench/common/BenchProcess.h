#pragma once

#include "BenchFigures.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kodal::bench {

// One measurement in a child process of its own, so that its peak memory is its own: the parent starts this
// program again with the child's arguments, and the child reports its best run on one line.
class BenchProcess
{
public:
    struct Figures
    {
        TaskResult result;
        qint64 peakKb = 0;
    };

    // The parent's side: runs this program with `arguments` and reads the child's report. Throws
    // std::runtime_error ("<what> failed.") when the child fails or reports nothing.
    static Figures run(const QStringList &arguments, const QString &what);
    // The child's side: runs the task `runs` times and prints the best time, its rows and the process's peak
    // memory for the parent.
    static void reportBest(int runs, const std::function<TaskResult()> &task);
};

} // namespace kodal::bench
