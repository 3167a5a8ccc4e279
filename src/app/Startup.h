#pragma once

namespace kodal::app {

// The program's life from its start to its end: the single-copy guard, the login, the main window and the
// message loop. Returns the exit code.
int runKodal(int argc, char *argv[]);

// A samples database the program does not find is built where it looks for it, with the sample data.
void registerSampleData();

// Before a database is created at a path that is not a default one, the user is asked to confirm it.
void registerDatabaseConfirmation();

} // namespace kodal::app
