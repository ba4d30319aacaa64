// The number text rules without the floating-point environment guard, for
// the conversions, which guard a whole conversion once instead of each step.
// Callers must hold an FpEnvironmentGuard.
#pragma once

#include <string>
#include <string_view>

namespace orvessa::detail {

// An exponent stops being read once it reaches this, even with digits left.
inline constexpr int kExponentReadLimit = 500;

// Step 6 of ParseNumber, shared by both of its paths: at "E" or "e", an
// optional sign and digits, gathered as x := x × 10 + digit until x reaches
// 500. Returns where the reading stopped; `exponent` is the signed value, 0
// when p holds no "E" or "e".
//   "e-12" -> -12   "E" -> 0   "e0500" -> 500, at the end   "e5000" -> 500, "0" left
inline const char* ReadExponent(const char* p, const char* end, int& exponent) {
  exponent = 0;
  if (p == end || (*p != 'E' && *p != 'e')) return p;
  ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  for (; p != end && *p >= '0' && *p <= '9' && exponent < kExponentReadLimit; ++p) exponent = exponent * 10 + (*p - '0');
  if (negative) exponent = -exponent;
  return p;
}

// The integer path where it applies (core/integer_paths.h), else the general
// procedure.
double ParseNumberUnguarded(std::string_view text);
// The general procedure: the twelve steps in the extended format.
[[gnu::noinline]] double ParseNumberGeneral(std::string_view text);
[[gnu::noinline]] std::string FormatWholeUnguarded(double v);
[[gnu::noinline]] std::string FormatFixed4Unguarded(double v);
double WholePartUnguarded(double v);
double RoundHalfEvenUnguarded(double v);

}  // namespace orvessa::detail
