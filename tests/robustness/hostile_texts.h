// Texts nobody types by hand, shared by the core and the window tests: long
// runs of one kind or another (a megabyte for the core, a full box for the
// windows), non-ASCII letters and signs, control characters and embedded
// NUL bytes, each with what ParseNumber must make of it. Texts are UTF-8,
// as the windows hand them to the core.
#pragma once

#include <cstddef>
#include <string>
#include <vector>


namespace orvessa::testing {

struct HostileText {
  const char* name;
  std::string text;
  // Empty when the text is not a number; otherwise the value that DecimalToHMS
  // shows for it, which tells the number apart from a failure.
  const char* rightAscension;
  // Also typed into every box of the windows. Most of the long variants
  // differ only for the core, so the window tests take two of them.
  bool inEveryBox = true;
};

// One megabyte, the length of the core's long texts.
inline constexpr std::size_t kMegabyte = 1 << 20;

// The texts, the long ones `length` bytes long (or as near as their kind
// allows, never longer): a megabyte for the core, the longest text a box
// takes for the windows.
inline std::vector<HostileText> HostileTexts(std::size_t length = kMegabyte) {
  return {
      {"a long run of digits (past the extended format)", std::string(length, '7'), nullptr},
      {"a long run of letters", std::string(length, 'x'), nullptr, false},
      {"a long run of blanks", std::string(length, ' '), nullptr, false},
      {"a long run of separators", std::string(length, '.'), nullptr, false},
      {"a long run of leading zeros before 45", std::string(length - 2, '0') + "45", "3h 0m 0s"},
      {"a long run of blanks around 45", std::string(length / 2 - 1, ' ') + "45" + std::string(length / 2 - 1, ' '),
       "3h 0m 0s", false},
      {"a long run of fraction digits (past the extended format)", "45." + std::string(length - 4, '0') + "1", nullptr,
       false},
      {"a long run of exponent digits", "1e" + std::string(length - 2, '9'), nullptr, false},
      {"e acute", "\u00E9", nullptr},
      {"number with a degree sign", "45\u00B0", nullptr},
      {"emoji", "\U0001F52D", nullptr},
      {"emoji after a number", "12\U0001F52D", nullptr},
      {"Hebrew letters", "\u05D0\u05D1", nullptr},
      {"right-to-left mark before digits", "\u200F12", nullptr},
      {"right-to-left override", "\u202E21", nullptr},
      {"Arabic-Indic digits", "\u0661\u0662", nullptr},
      {"fullwidth digits", "\uFF11\uFF12", nullptr},
      {"no-break space before digits", "\u00A012", nullptr},
      {"zero-width space inside digits", "1\u200B2", nullptr},
      {"tab before digits", "\t12", nullptr},
      {"newline after digits", "12\n", nullptr},
      {"carriage return", "\r", nullptr},
      {"escape sequence", "\x1B[2J12", nullptr},
      {"delete", "12\x7F", nullptr},
      {"backspace inside digits", "1\b2", nullptr},
      {"NUL alone", std::string(1, '\0'), nullptr},
      {"NUL after digits", std::string("12\0", 3), nullptr},
      {"NUL between digits", std::string("1\0" "5", 3), nullptr},
      {"digits after NUL", std::string("\0" "12", 3), nullptr},
      {"a long run of NUL", std::string(length, '\0'), nullptr},
  };
}

// The error message of a text that is not a number, byte for byte.
inline std::string NotANumber(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

}  // namespace orvessa::testing
