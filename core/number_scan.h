// The grammar of a typed number, read once: blanks, one sign, integer digits,
// the decimal separator with fraction digits, an exponent, blanks. The
// record keeps what the arithmetic needs; it decides nothing about values.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace orvessa::detail {

// An exponent stops being read once it reaches this, even with digits left.
inline constexpr int kExponentReadLimit = 500;

// Up to this many digits, integer and fraction together, the digits form a
// whole number below 10^19 < 2^64.
inline constexpr std::size_t kMaxExactDigits = 19;

struct ScannedNumber {
  // The text is of the number syntax: blanks, a sign, digits, the
  // separator, an exponent, blanks, and nothing else.
  bool valid = false;
  bool negative = false;
  // More than kMaxExactDigits digits in all, leading zeros counted:
  // `digits` may have wrapped, and only the digits themselves tell whether
  // it did (HasManySignificantDigits). The scan only counts, so that it
  // makes no call.
  bool longRun = false;
  // The integer and the fraction digits, each span possibly empty.
  std::string_view integerDigits;
  std::string_view fractionDigits;
  // The digits of both spans as one whole number (leading zeros add
  // nothing to it); exact unless longRun and more than kMaxExactDigits of
  // them are significant.
  std::uint64_t digits = 0;
  // The exponent as read, with its sign: at most 500 in magnitude.
  int exponent = 0;

  // e, the power of ten the digits are scaled by: the exponent less the
  // count of fraction digits.
  long long Scale() const { return exponent - static_cast<long long>(fractionDigits.size()); }
};

// Reads `text` against the grammar with `separator` as the decimal separator.
//   " -12.5e1 " -> valid, negative, "12", "5", digits 125, exponent 1
//   "0.00012345678901234567890" -> 20 digits, 19 significant: exact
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

// True when all eight bytes are '0' to '9': each byte's high nibble is 3,
// and adding 6 does not carry into it.
inline bool AreEightDigits(std::uint64_t word) {
  return ((word & 0xF0F0F0F0F0F0F0F0ULL) | (((word + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4)) ==
         0x3333333333333333ULL;
}

// True when each of the eight bytes, '0' already taken from it, is 0 to 9:
// adding 0x76 sets the top bit of a byte above 9, and a byte that was below
// '0' or above 0x7F has it already. A carry or a borrow between bytes starts
// at a byte so caught.
inline bool AreDigitValues(std::uint64_t values) {
  return (((values + 0x7676767676767676ULL) | values) & 0x8080808080808080ULL) == 0;
}

// The value of eight digits of 0 to 9 in bytes, p[0] the most significant:
// pairs, then quadruples, then the two halves, each combined in one
// multiplication.
inline std::uint32_t DigitValuesValue(std::uint64_t word) {
  word = (word * 10) + (word >> 8);  // pairs in bytes 0, 2, 4, 6
  word = (((word & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
          (((word >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
         32;
  return static_cast<std::uint32_t>(word);
}

// The value of eight digit bytes, p[0] the most significant.
inline std::uint32_t EightDigitsValue(std::uint64_t word) { return DigitValuesValue(word - 0x3030303030303030ULL); }

// Skips blanks from p, eight at a time where it can. A typed number
// mostly has none: one test, then the loops.
[[gnu::always_inline]] inline const char* SkipBlanks(const char* p, const char* end) {
  if (p == end || *p != kBlank) [[likely]] return p;
  while (end - p >= 8 && LoadEight(p) == kBlank * kEveryByte) p += 8;
  while (p != end && *p == kBlank) ++p;
  return p;
}

// Reads a run of digits from p into `digits` (digits × 10 + digit, wrapping
// harmlessly past 19 digits); returns where the run ends. Eight digits at
// once while they are there ("123.45678901"), then digit by digit, fewer
// than eight. No call: the scan's values stay in the registers that a call
// would clobber.
[[gnu::always_inline]] inline const char* ReadDigits(const char* p, const char* end, std::uint64_t& digits) {
  std::uint64_t value = digits;  // a local, which the text's bytes cannot alias
  for (std::uint64_t word; end - p >= 8 && AreEightDigits(word = LoadEight(p)); p += 8) {
    value = value * 100000000 + EightDigitsValue(word);
  }
  for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - 48u) < 10; ++p) value = value * 10 + digit;
  digits = value;
  return p;
}

// More than kMaxExactDigits digits after the leading zeros, for the rare
// texts of more than 19 digits in all.
inline bool HasManySignificantDigits(std::string_view integerDigits, std::string_view fractionDigits) {
  std::size_t zeros = 0;
  for (const std::string_view span : {integerDigits, fractionDigits}) {
    // Leading zeros eight at a time where they are there.
    std::size_t at = 0;
    while (span.size() - at >= 8 && LoadEight(span.data() + at) == '0' * kEveryByte) at += 8;
    for (; at < span.size(); ++at) {
      if (span[at] != '0') return integerDigits.size() + fractionDigits.size() - (zeros + at) > kMaxExactDigits;
    }
    zeros += at;
  }
  return false;  // all zeros
}

}  // namespace scan_internal

[[gnu::always_inline]] inline ScannedNumber ScanNumber(std::string_view text, char separator) {
  using namespace scan_internal;
  // Gathered in locals and put together at the end, so that the record
  // stays in registers wherever the scanner is inlined.
  const char* p = text.data();
  const char* const end = p + text.size();

  // Leading blanks, then one optional sign, stepped over by arithmetic: a
  // typed sign is there or not about as often, which a branch would guess
  // wrong.
  p = SkipBlanks(p, end);
  bool negative = false;
  if (p != end) {
    const char c = *p;
    negative = c == '-';
    p += (c == '+' || c == '-') ? 1 : 0;
  }

  // Integer digits, then the separator and fraction digits.
  std::uint64_t digits = 0;
  const char* const integerStart = p;
  p = ReadDigits(p, end, digits);
  const std::string_view integerDigits(integerStart, static_cast<std::size_t>(p - integerStart));
  std::string_view fractionDigits;
  bool readSomething = p != integerStart;
  if (p != end && *p == separator) {
    ++p;
    readSomething = true;
    const char* const fractionStart = p;
    p = ReadDigits(p, end, digits);
    fractionDigits = std::string_view(fractionStart, static_cast<std::size_t>(p - fractionStart));
  }
  // A digit or the separator is needed: "." is a number, "" and "+" are not.
  if (!readSomething) return {};

  // The exponent: an optional sign, then digits gathered until the value
  // reaches 500; "1e" and "1E+" have the exponent 0.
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

  // Trailing blanks, then the text must end: a second separator or sign, a
  // comma, a tab, a letter or a leftover exponent digit is no number.
  p = SkipBlanks(p, end);
  const bool longRun = integerDigits.size() + fractionDigits.size() > kMaxExactDigits;
  return {p == end, negative, longRun, integerDigits, fractionDigits, digits, exponent};
}

}  // namespace orvessa::detail
