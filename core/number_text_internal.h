// The number text rules with the decimal separator as a parameter, for the
// conversions, which read the public setting once per call and hand it down.
// The formatting writes into a caller's buffer, so that a conversion can
// build its result text without a string per part.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvessa::detail {

inline constexpr std::uint64_t kDoubleSignBit = 1ULL << 63;

double ParseNumber(std::string_view text, char separator);

// Room for any text that WriteWhole or WriteFixed4 write:
// "-1.23456789012346E-308" is the longest.
inline constexpr std::size_t kNumberTextSize = 32;

// FormatWhole and FormatFixed4 of v written at out; return the text's end.
char* WriteWhole(double v, char separator, char* out);
char* WriteFixed4(double v, char separator, char* out);

// A double's place in the order of the values, as an integer, so that the
// range tests compare without the floating-point unit, which notes a
// denormal operand in its flags: -0 and +0 share 0. Domain: not a NaN.
//   OrderOf(-1.0) < OrderOf(-0.0) == OrderOf(0.0) < OrderOf(4.9e-324)
constexpr std::int64_t OrderOf(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto magnitude = static_cast<std::int64_t>(bits & ~kDoubleSignBit);
  const std::int64_t minus = -static_cast<std::int64_t>(bits >> 63);  // all ones for a negative v
  return (magnitude ^ minus) - minus;
}

// A conversion's result text from a buffer of at least kNumberTextSize
// bytes.
std::string TextOf(const char* text, const char* end);

// A string of 15 bytes in its own short buffer, for a text to be written in
// place and then cut to its length: WriteFixed4's texts and the
// conversions' all fit it, with the bytes a writer may touch past the text
// (up to 16 in all). Written there, a text is never read back from a
// buffer of small stores, which the processor forwards slowly.
inline std::string ShortTextBuffer() {
  static constexpr char kBlanks[16] = "               ";
  return std::string(kBlanks, 15);
}

[[noreturn]] void ThrowInvalidOperation();

// WholePart and RoundHalfEven on the bits of the double (RoundHalfEven
// throws EInvalidOp outside the signed 64-bit range).
inline double WholePartOf(double v) {
  // Cutting off the fraction of a double is exact and keeps the sign: clear
  // the fraction bits below the binary point.
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased >= 1075) return v;                                     // whole already, or not finite
  if (biased < 1023) return std::bit_cast<double>(bits & kDoubleSignBit);  // below 1: zero with the sign
  return std::bit_cast<double>(bits & ~((1ULL << (1075 - biased)) - 1));
}

// v - WholePart(v), which is exact and a double: the fraction bits of v
// below the binary point, normalized; zero for a whole v. Domain: v ≥ 0,
// finite.
inline double FractionOf(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>(bits >> 52);
  if (biased < 1023) return v;         // below 1: all fraction
  if (biased >= 1075) return 0.0;      // whole
  const std::uint64_t fraction = bits & ((1ULL << (1075 - biased)) - 1);  // in units of 2^(biased - 1075)
  if (fraction == 0) return 0.0;
  // fraction × 2^(biased - 1075), fraction < 2^52: normal, since v ≥ 1.
  const int zeros = std::countl_zero(fraction) - 11;  // shift to put the top bit at 52
  return std::bit_cast<double>((static_cast<std::uint64_t>(biased - zeros) << 52) |
                               ((fraction << zeros) & ((1ULL << 52) - 1)));
}

inline double RoundHalfEvenOf(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  // The signed 64-bit range: -2^63 ≤ v < 2^63; NaN and the infinities are outside.
  if (biased >= 1023 + 63 && bits != (kDoubleSignBit | (static_cast<std::uint64_t>(1023 + 63) << 52))) ThrowInvalidOperation();
  // An integer has no negative zero: -0.4 gives +0.
  if (biased < 1022) return 0.0;  // below one half
  if (biased >= 1075) return v;   // whole already
  // |v| = m × 2^-shift: round m to a multiple of 2^shift, ties to even.
  const int shift = 1075 - biased;
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const std::uint64_t whole = m >> shift;
  const std::uint64_t rest = m & ((1ULL << shift) - 1);
  const std::uint64_t half = 1ULL << (shift - 1);
  const std::uint64_t rounded = whole + ((rest > half ? 1 : 0) | (rest == half ? whole & 1 : 0));
  if (rounded == 0) return 0.0;
  // rounded < 2^53: a normal double with it as its integer value.
  const int zeros = std::countl_zero(rounded);
  const std::uint64_t fraction = (rounded << (zeros - 11)) & ((1ULL << 52) - 1);
  return std::bit_cast<double>((bits & kDoubleSignBit) | (static_cast<std::uint64_t>(1023 + 63 - zeros) << 52) | fraction);
}


}  // namespace orvessa::detail
