// orvessa-convert: the conversions of the windows, on the command line.
#include "cli/converter.h"
#ifdef _WIN32
#include "cli/windows_console.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  orvessa::cli::WindowsConsole console;
  argv = console.Arguments(argc, argv);
#endif
  return orvessa::cli::RunConverter(argc, argv);
}
