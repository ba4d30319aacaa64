// The implementations that the tables of tests/core/ run against: the
// product's public functions, the decimal separator handed in as the program
// hands in the user's, and on x86 hosts also the x87 reference. One table, each row
// checked against every implementation, so that a changed rule in either
// fails a row.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/conversion_result.h"

namespace orvessa::testing {

struct Implementation {
  const char* name;
  double (*parseNumber)(std::string_view text, char separator);
  std::string (*formatWhole)(double v, char separator);
  std::string (*formatFixed4)(double v, char separator);
  double (*wholePart)(double v);
  double (*roundHalfEven)(double v);
  ConversionResult (*decimalToHms)(std::string_view text, char separator);
  ConversionResult (*decimalToDms)(std::string_view text, char separator);
  ConversionResult (*hmsToDecimal)(std::string_view h, std::string_view m, std::string_view s, char separator);
  ConversionResult (*dmsToDecimal)(std::string_view sign, std::string_view d, std::string_view m, std::string_view s,
                                   char separator);
};

// The product through its public entry points.
const Implementation& Product();
// The product and, on x86, the x87 reference.
std::vector<const Implementation*> AllImplementations();
// The x87 reference, or null where there is none.
const Implementation* X87Reference();

// For TEST_P over AllImplementations(): the name in the test's name.
std::string ImplementationName(const ::testing::TestParamInfo<const Implementation*>& info);

}  // namespace orvessa::testing
