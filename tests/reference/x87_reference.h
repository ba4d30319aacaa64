// The x87 reference: the number text rules and the four conversions computed
// directly in the x87 unit's 80-bit long double, under a guard that gives the
// unit the numeric environment the rules are written for. The tests, fuzz
// targets and benchmarks hold the product core to it bit for bit; it exists
// on x86 hosts only and is never linked into the program.
#pragma once

#if !defined(__x86_64__) && !defined(__i386__)
#error "the x87 reference needs the x87 unit"
#endif

#include <string>
#include <string_view>

#include "core/conversion_result.h"

namespace orvessa::x87 {

// Each takes the decimal separator as a parameter and throws the core's own
// errors (core/errors.h) exactly where the product does.
double ParseNumber(std::string_view text, char separator);
std::string FormatWhole(double v, char separator);
std::string FormatFixed4(double v, char separator);
double WholePart(double v);
double RoundHalfEven(double v);

ConversionResult DecimalToHMS(std::string_view text, char separator);
ConversionResult DecimalToDMS(std::string_view text, char separator);
ConversionResult HMSToDecimal(std::string_view hours, std::string_view minutes, std::string_view seconds,
                              char separator);
ConversionResult DMSToDecimal(std::string_view sign, std::string_view degrees, std::string_view minutes,
                              std::string_view seconds, char separator);

}  // namespace orvessa::x87
