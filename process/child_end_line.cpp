/*
 * Words each bad end of a run as one line without a newline, and on POSIX finds the file state
 * that the line for a failed start needs.
 */
#include "process/child_end_line.h"

#include <cstdio>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvessa::process {

std::string StoppedLine(std::string_view subject, int code) {
  // Room for the longest text: "signal -2147483648" has 18 characters, a status with its eight
  // digits 17.
  char how[32];
#ifdef _WIN32
  std::snprintf(how, sizeof how, "status 0x%08x", static_cast<unsigned>(code));
#else
  std::snprintf(how, sizeof how, "signal %d", code);
#endif
  return std::string(subject) + " could not be read: its reader stopped (" + how + ")";
}

std::string TimedOutLine(std::string_view subject, int seconds) {
  return std::string(subject) + " could not be read: its reader took longer than " + std::to_string(seconds) +
         " seconds and was stopped";
}

std::string NotStartedLine(std::string_view tool, ToolState state, std::string_view reason) {
  std::string what;
  switch (state) {
    case ToolState::kMissing:
      what = "is missing";
      break;
    case ToolState::kNotAProgram:
      what = "is not a program that can run";
      break;
    case ToolState::kPresent:
      // The system's reason is used only here; the other two states explain themselves.
      what = "cannot start (" + std::string(reason) + ")";
      break;
  }
  return "the texture job cannot run: " + std::string(tool) + " " + what;
}

#ifndef _WIN32
ToolState StateOf(const std::string& tool) {
  struct stat status {};
  // Any failure of stat counts as missing, a folder on the way that may not be searched included.
  if (::stat(tool.c_str(), &status) != 0) return ToolState::kMissing;
  return ::access(tool.c_str(), X_OK) == 0 ? ToolState::kPresent : ToolState::kNotAProgram;
}
#endif

}  // namespace orvessa::process
