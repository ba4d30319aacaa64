// The conversion commands: a command word with its operands in, the text a
// panel shows and how the run went out. The command line, the batch lines
// and the texture corners all go through here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/exit_code.h"
#include "core/number_text.h"

namespace orvessa::cli {

struct Outcome {
  ExitCode code;
  // Written to standard output when code is kSuccess or kRangeFailure.
  std::string text;
  // For standard error otherwise, and with a range failure.
  std::string message;
};

// words[0] is the command, the rest its operands, as typed; numbers read and
// written with the options' decimal separator.
//   {"hms", "123.456"} -> "8h 13m 49s"     {"dec", "-", "45", "30", "0"} -> "-45.5000"
//   {"hms", "400"} -> kRangeFailure, "Error"
//   {"ra", "12", "abc", "0"} -> kNotANumber, "'abc' is not a valid floating point value."
//   {"dec", "45", "30", "0"} -> kUsage (the sign is missing)
Outcome RunCommand(std::span<const std::string_view> words, NumberOptions options);

// The operands of corner (and of a texture line): "H M S SIGN D M S".
inline constexpr std::size_t kCornerOperands = 7;
//   {"8", "13", "49", "-", "45", "30", "0"} -> "123.4542, -45.5000" ("." whatever
//   the separator); a range failure in either half -> kRangeFailure, "Error, ..."
Outcome Corner(std::span<const std::string_view, kCornerOperands> operands, NumberOptions options);

// The same with the corner's two numbers in degrees, unrounded, beside its
// text; they are set when the outcome is kSuccess.
struct CornerOutcome {
  Outcome outcome;
  double ra = 0;
  double dec = 0;
};
CornerOutcome CornerWithDegrees(std::span<const std::string_view, kCornerOperands> operands, NumberOptions options);

}  // namespace orvessa::cli
