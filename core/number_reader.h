// ParseNumber as the conversions call it: the decimal separator handed in
// (each conversion reads the public setting once), the value given back as
// a double's bits.
#pragma once

#include <string_view>

#include "core/double_bits.h"

namespace orvessa::detail {

// The value of a typed number; throws EConvertError or EOverflow as
// ParseNumber does.   (" 12.5 ", '.') -> 12.5   ("1,5", ',') -> 1.5
DoubleBits ReadNumber(std::string_view text, char separator);

}  // namespace orvessa::detail
