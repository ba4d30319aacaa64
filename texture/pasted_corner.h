// A corner as users paste it from a solver or a catalogue, split into the
// texts of the H M S and D M S panels, so that each number then goes
// through the panels' own rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvessa::texture {

struct CornerTexts {
  std::string hours, minutes, seconds;        // right ascension
  std::string sign;                           // "+" or "-"
  std::string degrees, arcminutes, arcseconds;  // declination, unsigned
};

// Accepts, with blanks anywhere between the parts:
//   "05:34:47.3 +21:56:43.4"   "5h34m47.3s +21°56′43.4″"   "05 34 47.3 +21 56 43.4"
//   "5h 34m 47.3s -21d 56' 43.4\""  and the old "5 34 47.3 + 21 56 43.4"
// with "-", U+2212, en dash or em dash as the minus and "+" or none for
// north. A ':' stands between two numbers only ("05:34:47.3:" is refused).
// Solvers and catalogues write "." whatever the locale, so a number may
// have "." or the panels' `decimalSeparator`, and comes out with the
// latter for the panels' rules; one with both is refused. Nothing else: no
// text when the line has another shape, and `error` says what was expected.
//   ("05:34:47.3 +21:56:43.4", ',') -> "05" "34" "47,3" "+" "21" "56" "43,4"
std::optional<CornerTexts> SplitPastedCorner(std::string_view line, char decimalSeparator,
                                             std::string* error = nullptr);

}  // namespace orvessa::texture
