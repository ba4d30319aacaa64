// The conversions' general procedures, every step in the extended format,
// run whenever the integer paths decline, and open to the tests that hold
// those paths to them. Callers must hold an FpEnvironmentGuard.
#pragma once

#include <string_view>

#include "core/conversions.h"

namespace orvessa::detail {

ConversionResult DecimalToHmsGeneral(std::string_view text);
ConversionResult DecimalToDmsGeneral(std::string_view text);
ConversionResult HmsToDecimalGeneral(std::string_view hours, std::string_view minutes, std::string_view seconds);
ConversionResult DmsToDecimalGeneral(std::string_view sign, std::string_view degrees, std::string_view minutes,
                                     std::string_view seconds);

}  // namespace orvessa::detail
