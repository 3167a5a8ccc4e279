#pragma once

#include "BenchFigures.h"
#include "CommandTask.h"

#include <QString>

namespace kodal::bench {

// The same statements with the SQLite C API on the same file, each command in one transaction: the pass
// reads the same columns, derives the same values and writes the rows that change; Delete runs one
// DELETE per table that carries the SSN; the leave tallies read the sums grouped and write the balances
// that change. Only the command itself is timed, on a connection opened before.
class SqliteCommands
{
public:
    static TaskResult run(const QString &file, CommandTask task, const QString &ssn);
};

} // namespace kodal::bench
