// The number text rules without the floating-point environment guard, for
// the conversions, which guard a whole conversion once instead of each step.
// Callers must hold an FpEnvironmentGuard.
#pragma once

#include <string>
#include <string_view>

namespace orvessa::detail {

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
