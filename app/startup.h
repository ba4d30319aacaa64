// The program's start-up and run: the application object, the three windows
// created hidden in their order, the main window shown, the message loop.
#pragma once

namespace orvessa {

// Returns the exit code: 0 after the main window has been closed; 1 when
// start-up fails, with a message that names the cause (on standard error
// when there is no display to show a box on).
int RunProgram(int argc, char** argv);

}  // namespace orvessa
