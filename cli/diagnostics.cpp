#include "cli/diagnostics.h"

#include <cstdio>
#include <string>

#include "text/control_escape.h"
#include "text/elision.h"

namespace orvessa::cli {

namespace {
// One write per message, so that lines from two programs sharing a
// terminal do not interleave within a line.
void Emit(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}
}  // namespace

void Report(std::string_view message) {
  Emit(std::string(kProgramName) + ": " + EscapedControls(ElidedUtf8(message)) + "\n");
}

void ReportLine(std::size_t number, std::string_view message) {
  Emit(std::string(kProgramName) + ": line " + std::to_string(number) + ": " + EscapedControls(ElidedUtf8(message)) + "\n");
}

}  // namespace orvessa::cli
