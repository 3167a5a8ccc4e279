#pragma once

#include "BenchFigures.h"
#include "CommandTask.h"

namespace kodal::bench {

// Each command as the program runs it, on the database of the alias "Kodal": the pass on the program's
// database connection, Delete and the leave tallies on the data module with every dataset open, as the main
// window has it. Only the command itself is timed.
class EngineCommands
{
public:
    // Brings the database to the state the pass leaves (before a run of the unchanged pass).
    static void settle();
    // `ssn`: the employee Delete removes. Throws DatabaseError.
    static TaskResult run(CommandTask task, const QString &ssn);
};

} // namespace kodal::bench
