#pragma once

namespace kodal::core {

// The program's life from its start to its end: the single-copy guard, the login, the main window and the
// message loop. Returns the exit code.
int runKodal(int argc, char *argv[]);

} // namespace kodal::core
