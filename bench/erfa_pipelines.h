// The pipelines a user of ERFA writes for Orvessa's four conversions:
// strtod of each box, the ERFA routine, snprintf of the same result text.
// Shared by the core's benchmarks and the command-line converter's peer.
#pragma once

#include <cstddef>

namespace orvessa::bench {

inline constexpr std::size_t kTextBuffer = 32;

// Each writes the result text, or "Error" for a range failure, into `out`,
// and returns false on a text that is not a number. Texts end in '\0'.
bool ErfaDecimalToHms(const char* text, char (&out)[kTextBuffer]);
bool ErfaDecimalToDms(const char* text, char (&out)[kTextBuffer]);
bool ErfaHmsToDecimal(const char* hours, const char* minutes, const char* seconds, char (&out)[kTextBuffer]);
// `sign` is '+' or '-'.
bool ErfaDmsToDecimal(char sign, const char* degrees, const char* minutes, const char* seconds,
                      char (&out)[kTextBuffer]);

}  // namespace orvessa::bench
