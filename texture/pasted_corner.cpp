#include "texture/pasted_corner.h"

#include <array>
#include <vector>

namespace orvessa::texture {

namespace {

// What a minus may be typed as: "-", U+2212 minus sign, U+2013 en dash,
// U+2014 em dash (UTF-8).
constexpr std::array<std::string_view, 3> kMinusSigns = {"\u2212", "\u2013", "\u2014"};
// The marks between the parts, which only separate: ':', the letters of
// "5h34m47.3s" and "21d56m43s", the degree sign, primes and double primes
// (typed as U+2032 and U+2033 or as ' and "), and no-break spaces.
constexpr std::array<std::string_view, 4> kWideMarks = {"\u00B0", "\u2032", "\u2033", "\u00A0"};
constexpr std::string_view kMarks = ":hmsd'\" \t";

constexpr std::string_view kShapes =
    "a corner is right ascension and declination, e.g. 05:34:47.3 +21:56:43.4, "
    "5h34m47.3s +21\u00B056\u203243.4\u2033 or 05 34 47.3 +21 56 43.4";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether every ':' has a digit on each side, blanks between allowed.
bool ColonsBetweenNumbers(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ':') continue;
    const auto before = line.substr(0, i).find_last_not_of(" \t");
    const auto after = line.find_first_not_of(" \t", i + 1);
    if (before == std::string_view::npos || after == std::string_view::npos || !IsDigit(line[before]) ||
        !IsDigit(line[after])) {
      return false;
    }
  }
  return true;
}

// The number with the panels' separator: "47.3" -> "47,3" for ','. False
// when it has both "." and another separator, which cannot be told apart.
bool WithSeparator(std::string& number, char separator) {
  if (separator == '.') return true;
  const bool point = number.find('.') != std::string::npos;
  if (point && number.find(separator) != std::string::npos) return false;
  for (char& c : number) c = c == '.' ? separator : c;
  return true;
}

}  // namespace

std::optional<CornerTexts> SplitPastedCorner(std::string_view line, char decimalSeparator, std::string* error) {
  if (!ColonsBetweenNumbers(line)) {
    if (error != nullptr) *error = "a ':' stands between two numbers; " + std::string(kShapes);
    return std::nullopt;
  }
  // 1. Every minus to "-", every mark to a blank.
  std::string text;
  for (std::size_t i = 0; i < line.size();) {
    bool matched = false;
    for (const auto minus : kMinusSigns) {
      if (line.substr(i).starts_with(minus)) {
        text += '-';
        i += minus.size();
        matched = true;
        break;
      }
    }
    for (const auto mark : kWideMarks) {
      if (!matched && line.substr(i).starts_with(mark)) {
        text += ' ';
        i += mark.size();
        matched = true;
      }
    }
    if (matched) continue;
    text += kMarks.find(line[i]) != std::string_view::npos ? ' ' : line[i];
    ++i;
  }
  // 2. The words.
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  // 3. Six words with the sign at the front of the fourth ("+21"), or none
  // there (north), or seven with the sign alone ("+ 21").
  CornerTexts corner;
  std::string degrees;
  std::size_t rest = 4;  // where the arcminutes stand
  if (words.size() == 7 && (words[3] == "+" || words[3] == "-")) {
    corner.sign = words[3];
    degrees = words[4];
    rest = 5;
  } else if (words.size() == 6) {
    const bool hasSign = words[3].front() == '+' || words[3].front() == '-';
    corner.sign = hasSign ? words[3].substr(0, 1) : "+";
    degrees = hasSign ? words[3].substr(1) : words[3];
  } else {
    if (error != nullptr) *error = std::string(kShapes);
    return std::nullopt;
  }
  if (degrees.empty()) {
    if (error != nullptr) *error = std::string(kShapes);
    return std::nullopt;
  }
  corner.hours = words[0];
  corner.minutes = words[1];
  corner.seconds = words[2];
  corner.degrees = degrees;
  corner.arcminutes = words[rest];
  corner.arcseconds = words[rest + 1];
  for (std::string* number : {&corner.hours, &corner.minutes, &corner.seconds, &corner.degrees, &corner.arcminutes,
                              &corner.arcseconds}) {
    if (!WithSeparator(*number, decimalSeparator)) {
      if (error != nullptr) {
        *error = "'" + *number + "' has both '.' and '" + std::string(1, decimalSeparator) +
                 "': which one separates the decimals is not clear";
      }
      return std::nullopt;
    }
  }
  return corner;
}

}  // namespace orvessa::texture
