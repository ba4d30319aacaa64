// The grammar of a typed number, read once: blanks, one sign, integer digits,
// the decimal separator with fraction digits, an exponent, blanks. The
// record keeps what the arithmetic needs; it decides nothing about values.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/powers_of_ten.h"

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
[[gnu::always_inline]] inline ScannedNumber ScanNumber(std::string_view text, char separator);


namespace scan_internal {

// Only the space character is a blank; a tab is an ordinary character.
inline constexpr char kBlank = ' ';
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Eight bytes as one word, p[0] in the lowest byte on any host.
inline std::uint64_t LoadEight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The bytes of `word` that are not '0' to '9', each as a nonzero byte of
// the result: a digit's high nibble is 3, and adding 6 does not carry into
// it. (A byte of 0xFA or more carries into the next, but only past a byte
// that is no digit, which is all that counts.)
inline std::uint64_t NonDigitBytes(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kThree = 0x3030303030303030ULL;
  return ((word & kHigh) ^ kThree) | (((word + 6 * kEveryByte) & kHigh) ^ kThree);
}

// How many of the word's bytes, from p[0] on, are digits: 0 to 8.
inline int LeadingDigitCount(std::uint64_t word) { return std::countr_zero(NonDigitBytes(word)) / 8; }

// The value of the first `count` bytes of `word`, digits all, p[0] the most
// significant: the digits moved to the top, with zero digits below them,
// then pairs, quadruples and the two halves, each combined in one
// multiplication. (The subtraction borrows only past the digits, into bytes
// that are shifted out.)
inline std::uint64_t LeadingDigitsValue(std::uint64_t word, int count) {
  const int drop = 8 * (8 - count);  // 0 to 64 bits, shifted in two steps
  word = ((word - 0x30 * kEveryByte) << (drop / 2)) << (drop - drop / 2);
  word = (word * 10) + (word >> 8);  // pairs in bytes 0, 2, 4, 6
  word = (((word & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
          (((word >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
         32;
  return static_cast<std::uint32_t>(word);
}

// Skips blanks from p, eight at a time where it can.
[[gnu::always_inline]] inline const char* SkipBlanks(const char* p, const char* end) {
  while (end - p >= 8 && LoadEight(p) == kBlank * kEveryByte) p += 8;
  while (p != end && *p == kBlank) ++p;
  return p;
}

// Reads a run of digits from p into `digits` (digits × 10 + digit, wrapping
// harmlessly past 19 digits); returns where the run ends. `start` is where
// the text starts.
[[gnu::always_inline]] inline const char* ReadDigits(const char* p, const char* start, const char* end,
                                                     std::uint64_t& digits) {
  std::uint64_t value = digits;  // a local, which the text's bytes cannot alias
  // Eight bytes at a time while there are eight, the run's digits among
  // them taken at once, without a branch on each.
  while (end - p >= 8) {
    const std::uint64_t word = LoadEight(p);
    const int count = LeadingDigitCount(word);
    value = value * kIntegerPowerOfTen[static_cast<std::size_t>(count)] + LeadingDigitsValue(word, count);
    p += count;
    if (count < 8) {
      digits = value;
      return p;
    }
  }
  if (p != end && end - start >= 8) {
    // Fewer than eight left: the text's last eight bytes, those before p
    // shifted out and zero bytes, no digits, in their place at the top.
    const auto left = static_cast<int>(end - p);
    const std::uint64_t word = LoadEight(end - 8) >> (8 * (8 - left));
    const int count = LeadingDigitCount(word);
    value = value * kIntegerPowerOfTen[static_cast<std::size_t>(count)] + LeadingDigitsValue(word, count);
    p += count;
  } else {
    // A text of fewer than eight bytes ("59", "12.5"): byte by byte.
    for (; p != end && IsDigit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
  }
  digits = value;
  return p;
}

}  // namespace scan_internal

[[gnu::always_inline]] inline ScannedNumber ScanNumber(std::string_view text, char separator) {
  using namespace scan_internal;
  // Gathered in locals and put together at the end, so that the record
  // stays in registers wherever the scanner is inlined.
  const char* p = text.data();
  const char* const end = p + text.size();

  // 1. Leading blanks. 2. One optional sign.
  p = SkipBlanks(p, end);
  //    (Stepped over by arithmetic: a typed sign is there or not about as
  //    often, which a branch would guess wrong.)
  bool negative = false;
  if (p != end) {
    const char c = *p;
    negative = c == '-';
    p += (c == '+' || c == '-') ? 1 : 0;
  }

  // 3. Integer digits. 4. The separator and fraction digits.
  std::uint64_t digits = 0;
  const char* const integerStart = p;
  p = ReadDigits(p, text.data(), end, digits);
  const std::string_view integerDigits(integerStart, static_cast<std::size_t>(p - integerStart));
  std::string_view fractionDigits;
  bool readSomething = p != integerStart;
  if (p != end && *p == separator) {
    ++p;
    readSomething = true;
    const char* const fractionStart = p;
    p = ReadDigits(p, text.data(), end, digits);
    fractionDigits = std::string_view(fractionStart, static_cast<std::size_t>(p - fractionStart));
  }
  // 5. A digit or the separator is needed: "." is a number, "" and "+" are not.
  if (!readSomething) return {};

  // 6. The exponent: an optional sign, then digits gathered until the value
  //    reaches 500; "1e" and "1E+" have the exponent 0.
  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool minus = false;
    if (p != end && (*p == '+' || *p == '-')) {
      minus = *p == '-';
      ++p;
    }
    for (; p != end && IsDigit(*p) && exponent < kExponentReadLimit; ++p) exponent = exponent * 10 + (*p - '0');
    if (minus) exponent = -exponent;
  }

  // 7. Trailing blanks. 8. Then the text must end: a second separator or
  //    sign, a comma, a tab, a letter or a leftover exponent digit is no
  //    number.
  p = SkipBlanks(p, end);
  return {p == end, negative, integerDigits, fractionDigits, digits, exponent};
}

}  // namespace orvessa::detail
