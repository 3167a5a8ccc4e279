#pragma once

#include "BenchProcess.h"

#include <QString>

namespace kodal::bench {

// The sample roster over the database of the alias "Kodal": generation alone and generation with the PDF
// written, each beside its floor (RosterFloor), every task and side in a process of its own so that its peak
// memory is its own; then the peak of generation with PDF at a smaller database, to show how memory grows.
class RosterBench
{
public:
    static constexpr int kRuns = 3;

    // The child's side: runs `task` ("generate" or "pdf") on `side` and reports its best run.
    static int runChild(const QString &side, const QString &task, int runs);
    // The parent's side, in a program directory of its own.
    static int run(int employees, const QString &given, int smallerEmployees, int runs);
};

} // namespace kodal::bench
