// The program's start-up and run: the application object, the three windows
// created hidden in their order, the main window shown, the message loop.
#pragma once

namespace orvessa {

// Returns the exit code: 0 after the main window has been closed or the
// session has ended (SIGTERM, SIGHUP); 1 when start-up fails, with one line
// on standard error that names the cause. The arguments give Qt the
// program's name only; the window takes no command line (main answers
// --help and --version before it).
int RunProgram(int argc, char** argv);

}  // namespace orvessa
