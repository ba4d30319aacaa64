// The command line of orvessa-convert: its options, and the words that name
// a command and its operands. Options are the words that begin with "--";
// every other word, "-45.5" and "-" among them, is a command or an operand,
// since no number is written with two leading minus signs. A lone "--" ends
// the options: every word after it is taken as it stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/texture_options.h"

namespace orvessa::cli {

struct Invocation {
  enum class Action { kConvert, kHelp, kVersion, kUsageError };
  Action action = Action::kConvert;
  // From --separator; without it the locale's.
  std::optional<char> separator;
  // The command and its operands; empty for a batch from standard input.
  std::vector<std::string_view> words;
  // The texture command's options (--wcs FILE, ...), in order.
  std::vector<TextureOption> textureOptions;
  // What is wrong, for kUsageError.
  std::string error;
};

// Reads the words after the program's name, in order; the first of --help,
// --version or a faulty option decides.
//   {"dms", "-45.5"} -> kConvert, words {"dms", "-45.5"}
//   {"--separator", ",", "hms", "1,5"} -> kConvert, separator ','
//   {"hms", "--", "--help"} -> kConvert, words {"hms", "--help"}
//   {"--frobnicate"} -> kUsageError    {"hms", "--help"} -> kHelp
Invocation ReadCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace orvessa::cli
