#pragma once

#include "BenchProcess.h"
#include "ListTask.h"

#include <QString>

#include <utility>

namespace kodal::bench {

// Runs every task of the employee list on both sides, the main window and the SQLite C API, each task and
// side in a child process of its own so that its peak memory is its own, and prints the figures.
class ListBenchDriver
{
public:
    // Each child runs its task this many times and reports the best.
    static constexpr int kRuns = 3;

    // The data directory must already be the alias "Kodal" of the program directory (KODAL_HOME), which the
    // children inherit.
    explicit ListBenchDriver(const QString &dataDirectory);

    // Prints the database, the C API side's statement and the table of figures. Returns the exit code.
    // Runs every task, or only those named in `only`.
    int run(const QStringList &only = {}) const;

    // The child's side of it: runs the task kRuns times on one side ("engine" or "sqlite") and prints the
    // best time, the rows and the process's peak memory on one line for the parent; a task that measures a
    // freeze runs once, as each of its runs has a process of its own. In task (a) the C API side steps
    // `rows` rows: those the engine's grid showed. Returns the exit code.
    static int runChild(const QString &side, ListTask task, qint64 rows);

private:
    using Figures = BenchProcess::Figures;

    Figures runSide(const QString &side, ListTask task, qint64 rows) const;
    // A freeze task: kRuns runs of each side, in turn, each in a process of its own; prints each run's
    // longest freeze and returns the worst run of each side.
    std::pair<Figures, Figures> runFreeze(ListTask task, qint64 rows) const;
    void printDatabase() const;

    QString m_file;
};

} // namespace kodal::bench
