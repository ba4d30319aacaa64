#include "cli/command_line.h"

namespace orvessa::cli {

namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kSeparatorOption = "--separator";

// A separator must not be read as part of a number's other pieces, nor
// split a batch line: one printable ASCII character that is no digit, sign,
// exponent letter or blank.
bool CanSeparate(std::string_view text) {
  if (text.size() != 1) return false;
  const char c = text.front();
  const bool printable = c > ' ' && c < 0x7F;
  const bool inNumbers = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E';
  return printable && !inNumbers;
}

Invocation Failed(std::string error) {
  Invocation faulty;
  faulty.action = Invocation::Action::kUsageError;
  faulty.error = std::move(error);
  return faulty;
}

}  // namespace

Invocation ReadCommandLine(const std::vector<std::string_view>& arguments) {
  Invocation invocation;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view word = arguments[i];
    if (optionsEnded || !word.starts_with("--")) {
      invocation.words.push_back(word);
    } else if (word == kEndOfOptions) {
      optionsEnded = true;
    } else if (word == "--help") {
      invocation.action = Invocation::Action::kHelp;
      return invocation;
    } else if (word == "--version") {
      invocation.action = Invocation::Action::kVersion;
      return invocation;
    } else if (word == kSeparatorOption || word.starts_with("--separator=")) {
      // "--separator C" or "--separator=C".
      std::string_view value;
      if (word == kSeparatorOption) {
        if (++i == arguments.size()) return Failed("option '--separator' needs a character");
        value = arguments[i];
      } else {
        value = word.substr(kSeparatorOption.size() + 1);
      }
      if (!CanSeparate(value)) {
        return Failed("the separator is one printable character other than a digit, '+', '-', 'e' or 'E', not '" +
                      std::string(value) + "'");
      }
      invocation.separator = value.front();
    } else if (const auto name = TextureOptionName(word)) {
      // "--wcs FILE" or "--wcs=FILE".
      if (word.size() > name->size()) {
        invocation.textureOptions.push_back({*name, word.substr(name->size() + 1)});
      } else if (++i == arguments.size()) {
        return Failed("option '" + std::string(*name) + "' needs a value");
      } else {
        invocation.textureOptions.push_back({*name, arguments[i]});
      }
    } else {
      return Failed("unknown option '" + std::string(word) + "'");
    }
  }
  return invocation;
}

}  // namespace orvessa::cli
