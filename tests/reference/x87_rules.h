// The reference's number rules without the guard, for its conversions, which
// hold one guard for a whole conversion.
#pragma once

#include <string>
#include <string_view>

namespace orvessa::x87 {

double ParseNumberUnguarded(std::string_view text, char separator);
std::string FormatWholeUnguarded(double v, char separator);
std::string FormatFixed4Unguarded(double v, char separator);
double WholePartUnguarded(double v);
double RoundHalfEvenUnguarded(double v);

}  // namespace orvessa::x87
