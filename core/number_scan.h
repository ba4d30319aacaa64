// The grammar of a typed number, read once: blanks, one sign, integer digits,
// the decimal separator with fraction digits, an exponent, blanks. The
// record keeps what the arithmetic needs; it decides nothing about values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvessa::detail {

// An exponent stops being read once it reaches this, even with digits left.
inline constexpr int kExponentReadLimit = 500;

// Up to this many digits, integer and fraction together, the digits form a
// whole number below 10^19 < 2^64.
inline constexpr std::size_t kMaxExactDigits = 19;

struct ScannedNumber {
  // The text is of the number syntax (steps 1, 2 and 4 to 8 of ParseNumber).
  bool valid = false;
  bool negative = false;
  // The integer and the fraction digits, each span possibly empty.
  std::string_view integerDigits;
  std::string_view fractionDigits;
  // The digits of both spans as one whole number, leading zeros and all;
  // meaningful only while they number at most kMaxExactDigits.
  std::uint64_t digits = 0;
  // The exponent as read, with its sign: at most 500 in magnitude.
  int exponent = 0;

  std::size_t DigitCount() const { return integerDigits.size() + fractionDigits.size(); }
};

// Reads `text` against the grammar with `separator` as the decimal separator.
//   " -12.5e1 " -> valid, negative, "12", "5", digits 125, exponent 1
//   "-." -> valid, negative, no digits     "1e0500" -> exponent 500
//   "1e5000" -> not valid (the reading stops at 500 and a digit is left)
//   "1,5", "- 1", "\t1", "" -> not valid
ScannedNumber ScanNumber(std::string_view text, char separator);

}  // namespace orvessa::detail
