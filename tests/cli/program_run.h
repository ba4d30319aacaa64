// Runs a program to its end with the given arguments, standard input and
// locale, and keeps what it wrote and how it exited.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvessa::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int code = -1;  // the exit code, or -1 when a signal ended the program
  // How far the program read into its standard input.
  std::size_t inputRead = 0;
};

struct ProgramInput {
  std::vector<std::string> arguments;
  std::string stdinText;
  // LC_ALL for the run; the other locale variables are removed.
  std::string locale = "C";
  // Standard output goes to /dev/full, where every write fails.
  bool outputToFullDevice = false;
};

ProgramRun RunProgram(const std::string& path, const ProgramInput& input);

}  // namespace orvessa::testing
