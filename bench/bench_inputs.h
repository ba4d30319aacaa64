// The inputs that every benchmark and its peers share: typed box texts and
// result values, made from fixed seeds so that each run and each side of a
// comparison sees exactly the same data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvessa::bench {

// Each set holds this many inputs; benchmarks walk through them in order.
inline constexpr std::size_t kInputCount = 4096;

// Right ascensions as a user types them: 0 to 360 with 0 to 8 decimals,
// "123.45678", "7", "359.1".
const std::vector<std::string>& RightAscensionTexts();

// Declinations: -90 to 90 with 0 to 8 decimals, "-45.5", "12.3456".
const std::vector<std::string>& DeclinationTexts();

// Right ascensions with 25 significant digits, past the 19 that a 64-bit
// whole number holds: "123.4567890123456789012345".
const std::vector<std::string>& LongDigitTexts();

// The three boxes of a sexagesimal panel: whole hours or degrees, whole
// minutes, seconds with 0 to 2 decimals; ("8", "13", "49.25").
struct SexagesimalTexts {
  std::string whole, minutes, seconds;
};
const std::vector<SexagesimalTexts>& HmsTexts();
const std::vector<SexagesimalTexts>& DmsTexts();

// Results in decimal degrees as the two right-hand panels produce them:
// -90 to 360 at full double precision.
const std::vector<double>& DegreeValues();

// Whole numbers 0 to 59, the parts of a sexagesimal text.
const std::vector<double>& WholeValues();

// A valid number text of exactly `bytes` bytes: a quarter blanks, then
// leading zeros, "123.456" and trailing blanks; it reads as 123.456.
std::string LongNumberText(std::size_t bytes);

}  // namespace orvessa::bench
