// The common cases of the number rules and conversions in integer arithmetic:
// the extended-format procedure's very roundings, touching no floating-point
// state (so no guard); outside its domain each declines to the general one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/conversions.h"

namespace orvessa::detail {

// What ParseShortNumber gives for a text it declines: the bits of a NaN,
// which no text reads as.
inline constexpr std::uint64_t kDeclined = 0x7FF8000000000001ULL;

// ParseNumber, as the bits of the double, for texts of the number syntax
// with at most 19 digits in all (integer and fraction, leading zeros
// counted), an exponent below 500 in magnitude, and a scale e = exponent -
// fraction digits with -18 <= e <= 0, or e > 0 and digits × 10^e below 2^64.
// Declines every other text, valid or not, so every error comes from the
// general procedure.
//   " -12.5 " -> -12.5   "123.456" -> 123.456   "1.5e2" -> 150   "-." -> -0.0
//   "1e400", "abc", "0.0000000000000000001" -> kDeclined
std::uint64_t ParseShortNumber(std::string_view text, char separator);

// Room for any text of the two formatting paths below.
inline constexpr std::size_t kShortTextSize = 24;

// FormatWhole for whole numbers below 10^15 in magnitude, written as plain
// integers into `text`; returns the length, or 0 to decline any other double.
//   52 -> "52"   -0.0 -> "0"   -7 -> "-7"   12.5, 1e15, NaN -> declined
std::size_t FormatWholeShort(double v, char (&text)[kShortTextSize]);

// FormatFixed4 for |v| below 2^23, which never needs the exponent form:
// the 18-digit picture (|v| × 10^(18 - N) rounded to 64 bits, then to a
// whole number, ties to even), rounded at the fourth decimal or the seventh
// digit, half away from zero, into `text`; returns the length, or 0 to
// decline larger values, infinities and NaN.
//   0.03125 -> "0.0313"   -0.00004999 -> "0.0000"   1234.56789 -> "1234.5680"
std::size_t FormatFixed4Short(double v, char separator, char (&text)[kShortTextSize]);

// (u1·2^64 + u0) / d and its remainder, for d ≥ 2^63 and u1 < d, without a
// division instruction: by the reciprocal of d, Reciprocal(d) =
// floor((2^128 - 1) / d) - 2^64 (N. Möller and T. Granlund, "Improved
// division by invariant integers", 2011).
std::uint64_t Reciprocal(std::uint64_t d);
std::uint64_t DivideNormalized(std::uint64_t u1, std::uint64_t u0, std::uint64_t d, std::uint64_t reciprocal,
                               std::uint64_t& remainder);

// The four conversions on texts that ParseShortNumber reads, with every
// step in integer arithmetic: each sets `result` (a result text or a range
// failure) and returns true, or returns false, leaving `result` alone, to
// decline the input to the general procedure (a field it cannot read, a
// value beyond its reach). Same texts as the conversions of
// core/conversions.h.
bool DecimalToHmsShort(std::string_view text, char separator, ConversionResult& result);
bool DecimalToDmsShort(std::string_view text, char separator, ConversionResult& result);
bool HmsToDecimalShort(std::string_view hours, std::string_view minutes, std::string_view seconds, char separator,
                       ConversionResult& result);
bool DmsToDecimalShort(std::string_view sign, std::string_view degrees, std::string_view minutes,
                       std::string_view seconds, char separator, ConversionResult& result);

// The sums of HMSToDecimal (hours × 15 + minutes / 4 + seconds / 240) and
// DMSToDecimal (minutes / 60 + degrees + seconds / 3600), each step rounded
// to 64 bits and the total to double, from and to the bits of non-negative
// doubles that are zero or at least 2^-1000. False when two terms lie too
// far apart for an exact 128-bit sum (the caller declines).
bool HmsDegreesBits(std::uint64_t hours, std::uint64_t minutes, std::uint64_t seconds, std::uint64_t& degrees);
bool DmsDegreesBits(std::uint64_t degrees, std::uint64_t minutes, std::uint64_t seconds, std::uint64_t& value);

// round-to-double(round-to-64-bits(m / d)), as the bits of a positive
// double, for 0 < m < 2^64 and 1 <= d < 2^63: the quotient lies between
// 2^-63 and 2^64, well inside the normal doubles.
std::uint64_t QuotientToDoubleBits(std::uint64_t m, std::uint64_t d);

}  // namespace orvessa::detail
