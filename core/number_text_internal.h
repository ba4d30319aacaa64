// The number text rules with the decimal separator as a parameter, for the
// conversions, which read the public setting once per call and hand it down.
// The formatting writes into a caller's buffer, so that a conversion can
// build its result text without a string per part.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvessa::detail {

double ParseNumber(std::string_view text, char separator);

// Room for any text that WriteWhole or WriteFixed4 write:
// "-1.23456789012346E-308" is the longest.
inline constexpr std::size_t kNumberTextSize = 32;

// FormatWhole and FormatFixed4 of v written at out; return the text's end.
char* WriteWhole(double v, char separator, char* out);
char* WriteFixed4(double v, char separator, char* out);

// WholePart and RoundHalfEven on the bits of the double (RoundHalfEven
// throws EInvalidOp outside the signed 64-bit range).
double WholePartOf(double v);
double RoundHalfEvenOf(double v);

}  // namespace orvessa::detail
