#pragma once

#include "BenchProcess.h"
#include "BenchTask.h"

#include <QString>

namespace kodal::bench {

// Runs every task on both sides, the engine and the SQLite C API, each task and side in a child process of
// its own so that its peak memory is its own, and prints the figures.
class BenchDriver
{
public:
    // Each child runs its task this many times and reports the best.
    static constexpr int kRuns = 3;

    // The data directory must already be the alias "Kodal" of the program directory (KODAL_HOME), which the
    // children inherit.
    explicit BenchDriver(QString dataDirectory);

    // Prints the database's size and rows and the table of figures. Returns the exit code.
    // Runs every task, or only those named in `only`.
    int run(const QStringList &only = {}) const;

    // The child's side of it: runs the task kRuns times on one side ("engine" or "sqlite") and prints the
    // best time, the rows and the process's peak memory on one line for the parent. Returns the exit code.
    static int runChild(const QString &side, BenchTask task);

private:
    using Figures = BenchProcess::Figures;

    Figures runSide(const QString &side, BenchTask task) const;
    void printDatabase() const;

    QString m_dataDirectory;
    QString m_file;
};

} // namespace kodal::bench
