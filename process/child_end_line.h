// The one line that tells how a run of orvessa-texture ended badly, for the
// converter's standard error and the window's error box alike. No Qt, so
// that the converter on POSIX starts without it (child_end.h gives the
// window the same lines from a QProcess).
#pragma once

#include <string>
#include <string_view>

namespace orvessa::process {

// What the helper's file is, for a start that failed.
enum class ToolState { kMissing, kNotAProgram, kPresent };

// "m42.wcs could not be read: its reader stopped (signal 11)"; on Windows
// the status: "(status 0xc0000005)".
std::string StoppedLine(std::string_view subject, int code);
// "m42.wcs could not be read: its reader took longer than 60 seconds and was stopped"
std::string TimedOutLine(std::string_view subject, int seconds);
// "the texture job cannot run: /usr/libexec/orvessa/orvessa-texture is missing",
// "... is not a program that can run", "... cannot start (Permission denied)"
std::string NotStartedLine(std::string_view tool, ToolState state, std::string_view reason);

#ifndef _WIN32
// Whether `tool` exists (following links) and whether this user may run it.
ToolState StateOf(const std::string& tool);
#endif

}  // namespace orvessa::process
