/*
 * Walks the argument words once, left to right, and sorts them into the separator, the texture
 * options and the plain words of an Invocation. An option that takes its value from the next word
 * moves the loop index past it, so that value is not read again as an option or operand. The walk
 * stops early at --help, --version or the first error; whether an option suits the command is left
 * to the caller.
 */
#include "cli/command_line.h"

#include "locale/separator_rule.h"

namespace orvessa::cli {

namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kSeparatorOption = "--separator";

// The same rule as for the locale's separator: one ASCII punctuation
// character other than a sign.
bool IsSeparator(std::string_view text) { return text.size() == 1 && CanSeparate(text.front()); }

// Starts from a fresh Invocation, so the words and options read before the error are dropped and
// only the action and the message reach the caller.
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
      if (!IsSeparator(value)) {
        return Failed("the separator is one punctuation character other than '+' or '-', not '" +
                      std::string(value) + "'");
      }
      // A repeated --separator overwrites the earlier one, so the last counts.
      invocation.separator = value.front();
    } else if (const auto name = TextureOptionName(word)) {
      // "--wcs FILE" or "--wcs=FILE"; "--near RA DEC" or "--near=RA DEC";
      // "--json" or "--install" alone.
      TextureOption option{*name, {}, {}};
      if (TextureOptionIsFlag(*name)) {
        if (word.size() > name->size()) return Failed("option '" + std::string(*name) + "' takes no value");
      } else if (word.size() > name->size()) {
        // In "--wcs=a.wcs" the name has 5 characters, so the value starts at index 6, after the
        // "="; "--wcs=" gives an empty value, which is accepted here.
        option.value = word.substr(name->size() + 1);
      } else if (++i == arguments.size()) {
        return Failed("option '" + std::string(*name) + "' needs a value");
      } else {
        option.value = arguments[i];
      }
      if (!TextureOptionIsFlag(*name) && TextureOptionValues(*name) == 2) {
        // No number starts with "--": "--near 10 --into x" lacks its second.
        if (++i == arguments.size() || arguments[i].starts_with("--")) {
          return Failed("option '" + std::string(*name) + "' needs two values");
        }
        option.second = arguments[i];
      }
      invocation.textureOptions.push_back(option);
    } else {
      return Failed("unknown option '" + std::string(word) + "'");
    }
  }
  return invocation;
}

}  // namespace orvessa::cli
