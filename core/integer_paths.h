// The common cases of the number rules in integer arithmetic. Each function
// computes exactly what the extended-format procedure computes (the same
// roundings, to 64 bits and then to double, ties to even) but touches no
// floating-point state, so it needs no environment guard; outside its stated
// domain it declines and the caller runs the general procedure.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvessa::detail {

// ParseNumber for texts of the number syntax with at most 19 digits in all
// (integer and fraction, leading zeros counted), an exponent of at most
// three digits below 500, and a scale e = exponent - fraction digits with
// -18 <= e <= 0, or e > 0 and digits × 10^e below 2^64. Declines every other
// text, valid or not, so every error comes from the general procedure.
//   " -12.5 " -> -12.5   "123.456" -> 123.456   "1.5e2" -> 150   "-." -> -0.0
//   "1e400", "abc", "0.0000000000000000001" -> declined
std::optional<double> ParseShortNumber(std::string_view text, char separator);

// round-to-double(round-to-64-bits(m / d)), as the bits of a positive
// double, for 0 < m < 2^64 and 1 <= d < 2^63: the quotient lies between
// 2^-63 and 2^64, well inside the normal doubles.
std::uint64_t QuotientToDoubleBits(std::uint64_t m, std::uint64_t d);

}  // namespace orvessa::detail
