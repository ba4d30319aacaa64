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

}  // namespace

std::optional<CornerTexts> SplitPastedCorner(std::string_view line, std::string* error) {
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
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = text.find_first_not_of(' ', i);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    i = end;
  }
  // 3. Six words with the sign at the front of the fourth ("+21"), or none
  // there (north), or seven with the sign alone ("+ 21").
  CornerTexts corner;
  if (words.size() == 7 && (words[3] == "+" || words[3] == "-")) {
    corner.sign = words[3];
    words.erase(words.begin() + 3);
  } else if (words.size() == 6) {
    std::string& degrees = words[3];
    corner.sign = "+";
    if (!degrees.empty() && (degrees.front() == '+' || degrees.front() == '-')) {
      corner.sign = std::string(1, degrees.front());
      degrees.erase(0, 1);
    }
  } else {
    if (error != nullptr) *error = std::string(kShapes);
    return std::nullopt;
  }
  if (words[3].empty()) {
    if (error != nullptr) *error = std::string(kShapes);
    return std::nullopt;
  }
  corner.hours = words[0];
  corner.minutes = words[1];
  corner.seconds = words[2];
  corner.degrees = words[3];
  corner.arcminutes = words[4];
  corner.arcseconds = words[5];
  return corner;
}

}  // namespace orvessa::texture
