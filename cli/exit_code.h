// The exit codes of orvessa-convert. They are ordered: where several lines
// of one run fail, the highest code is the run's, so a usage error outranks
// a text that is not a number, which outranks a value out of range.
#pragma once

namespace orvessa::cli {

enum class ExitCode : int {
  kSuccess = 0,
  kRangeFailure = 1,  // "Error" was written, as the panel shows it
  kNotANumber = 2,    // a text is not a number, or too large for a double
  kUsage = 64,        // unknown command or option, wrong operands (sysexits EX_USAGE)
  kDataError = 65,    // a plate solution or textures.json that cannot be used (sysexits EX_DATAERR)
  // Something the texture job needs is not there: orvessa-texture itself,
  // or the plate solver or its index; or the solver failed (EX_UNAVAILABLE).
  kUnavailable = 69,
  kSoftware = 70,     // orvessa-texture crashed or was stopped by its limits (EX_SOFTWARE)
  kInputOutput = 74,  // standard input or output failed (sysexits EX_IOERR)
  kTimeLimit = 75,    // the plate solver found nothing within its time limit (EX_TEMPFAIL)
};

// The code that wins when both apply.
constexpr ExitCode Worse(ExitCode a, ExitCode b) { return a > b ? a : b; }

}  // namespace orvessa::cli
