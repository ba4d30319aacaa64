// Runs a program to its end with the given arguments, standard input and
// locale, and keeps what it wrote and how it exited.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvessa::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int code = -1;  // the exit code, or -1 when a signal ended the program
  // How far the program read into its standard input.
  std::size_t inputRead = 0;
  // Its peak resident memory (the kernel's maximum RSS), in KiB.
  long peakKiB = 0;
};

struct ProgramInput {
  std::vector<std::string> arguments;
  std::string stdinText;
  // LC_ALL for the run; the other locale variables are removed.
  std::string locale = "C";
  // Standard output goes to /dev/full, where every write fails.
  bool outputToFullDevice = false;
  // When set, standard input is this file from its start, in place of
  // stdinText; it stays open. An input too large to hold in this process
  // is written into one piece by piece, so that the program's peak memory,
  // which begins at this process's when it is forked, is its own.
  int stdinFile = -1;
};

// An in-memory file of `pieces` in order, each repeated its count of times.
int MemoryFileOf(const std::vector<std::pair<std::string, std::size_t>>& pieces);

ProgramRun RunProgram(const std::string& path, const ProgramInput& input);

}  // namespace orvessa::testing
