// Messages on standard error, each one line after the program's name:
// "orvessa-convert: line 3: 'abc' is not a valid floating point value."
// A message longer than a thousand bytes (a long text quoted in it) shows
// its beginning, "…" and its end, as the windows' error box does; control
// characters in it (an echoed input's ESC or NUL) are shown escaped.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvessa::cli {

inline constexpr std::string_view kProgramName = "orvessa-convert";

void Report(std::string_view message);
// The same for line `number` (from 1) of standard input.
void ReportLine(std::size_t number, std::string_view message);

}  // namespace orvessa::cli
