// The number text rules: what ParseNumber reads, what the two formatting
// operations write, and the two roundings, as tables of cases.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/decimal_form.h"
#include "core/errors.h"
#include "tests/core/implementations.h"

namespace orvessa {
namespace {

using testing::AllImplementations;
using testing::Implementation;

// Each table runs against the product and, on x86, the x87 reference.
class NumberText : public ::testing::TestWithParam<const Implementation*> {
 protected:
  // The fixture keeps no state of its own. GetParam() points at the implementation under test, and
  // the wrappers below forward to it, with '.' as separator unless a test passes another.
  const Implementation& impl() const { return *GetParam(); }
  double ParseNumber(const std::string& text, char separator = '.') const { return impl().parseNumber(text, separator); }
  std::string FormatWhole(double v, char separator = '.') const { return impl().formatWhole(v, separator); }
  std::string FormatFixed4(double v, char separator = '.') const { return impl().formatFixed4(v, separator); }
  double WholePart(double v) const { return impl().wholePart(v); }
  double RoundHalfEven(double v) const { return impl().roundHalfEven(v); }
};

// Every TEST_P body runs once for each entry of AllImplementations(), so an expected value in a
// table has to hold for all of them.
INSTANTIATE_TEST_SUITE_P(Implementations, NumberText, ::testing::ValuesIn(AllImplementations()),
                         testing::ImplementationName);

// Compares bit patterns, since == calls 0.0 and -0.0 equal and would let a lost sign through.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The text is a std::string because some rows are built at run time, up to a million characters
// long.
struct ParseCase {
  const char* name;
  std::string text;
  double expected;
};

// The expected values are bit-exact doubles, so the sign of a zero counts: "-." has no digits and
// must still give -0.0.
TEST_P(NumberText, ParseNumberReadsNumbers) {
  const double kNegativeZero = -0.0;
  // The exponent digits are read until their value reaches 500. "1e-0500" gets there on its last
  // digit and is a valid tiny number, which becomes 0. The digits after the separator lower the
  // exponent further: 4700 zeros and a 5 with e-499 make 5 × 10^-5200, which is under the -5120
  // limit.
  const ParseCase cases[] = {
      {"plain", "12.5", 12.5},
      {"blanks on both sides", "  12.5   ", 12.5},
      {"plus sign", "+7", 7},
      {"minus sign", "-12.5", -12.5},
      {"separator last", "1.", 1},
      {"separator first", ".5", 0.5},
      {"leading zeros", "00012", 12},
      {"exponent", "1E3", 1000},
      {"negative exponent", "1.5e-3", 0.0015},
      {"exponent without digits", "1e", 1},
      {"exponent sign without digits", "1E+", 1},
      {"lone separator", ".", 0},
      {"signed lone separator", "+.", 0},
      {"negative lone separator", "-.", kNegativeZero},
      {"negative zero", "-0", kNegativeZero},
      {"below the smallest double", "1e-400", 0},
      {"subnormal", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"largest double", "1.7976931348623157e308", DBL_MAX},
      {"exponent read stops at 500 at the end", "1e-0500", 0},
      {"twenty digits", "12345678901234567890", 12345678901234567890.0},
      {"twenty digits, one past 2^64", "18446744073709551616", 0x1p+64},
      {"subnormal result, rounded twice", "1.5e-308", 0x0.ac941b426dd3bp-1022},
      {"a quotient by 10^5 rounded to 64 bits, then to 53", "1.00988", 0x1.02877ee4e26d5p+0},
      // 3689348814741910733 × 10 = 2^65 + 4098: half a unit of 64 bits past
      // 2^65 + 4096, which ties to that even neighbour; rounded again to 53
      // bits, 2^65 + 4096 ties to the even 2^65. (Rounded once, or with
      // ties away from zero, it would give 2^65 + 8192.)
      {"ties to even in the product and in the store", "3689348814741910733e1", 0x1p+65},
      {"digits beyond 2^64 then scaled back",
       "1" + std::string(400, '0') + "e-400", 1},
      {"a million leading zeros", std::string(1000000, '0') + "1", 1},
      {"a million fraction zeros", "0." + std::string(1000000, '0') + "1", 0},
      {"e below -5120 is zero", "0." + std::string(4700, '0') + "5e-499", 0},
      {"every table at once", "1e-4999", 0},
      {"0.1 rounds once to extended, once to double", "0.1", 0.1},
      {"right ascension text", "123.456", 123.456},
  };
  // The text is cut to 40 characters only in the failure output, because of the rows with a
  // million zeros.
  for (const auto& c : cases) {
    EXPECT_TRUE(SameDouble(ParseNumber(c.text), c.expected)) << c.name << ": " << c.text.substr(0, 40);
  }
}

TEST_P(NumberText, ParseNumberMatchesCorrectRoundingWhereTheTwoRoundingsAgree) {
  // Up to 19 digits and |e| ≤ 27 the procedure rounds the exact value once to
  // the extended format and once to double; strtold does the first rounding
  // exactly, so the two must agree bit for bit where long double is that
  // format.
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not the 80-bit format here";
  // Each text stays within the limits above. "1234567890.123456789" is a 19-digit integer below
  // 2^64 divided by 10^9, and 10^27 still fits a 64-bit significand because 5^27 is below 2^64, so
  // the only inexact step is the division. "9007199254740993" is 2^53 + 1, halfway between two
  // doubles, so it tests the tie in the store.
  const char* texts[] = {"0.30005", "359.99995", "8.2304", "-45.5", "9007199254740993",
                         "1234567890.123456789", "0.000000000000000000000000001"};
  for (const char* text : texts) {
    // The cast is the second rounding. Calling strtod instead would round only once and could
    // differ in the last bit.
    const auto reference = static_cast<double>(std::strtold(text, nullptr));
    EXPECT_TRUE(SameDouble(ParseNumber(text), reference)) << text;
  }
}

TEST_P(NumberText, ParseNumberRefusesTextsThatAreNotNumbers) {
  // "0e5000" and "1e-5000" would be numbers (0) if the exponent reading
  // went on past 500; it stops there and leaves a digit.
  const std::string cases[] = {
      "",        " ",      "+",       "-",       "1,5",     "1 000", "1.2.3", "\t1",   "1\t",
      "INF",     "NAN",    "0x10",    "--1",     "- 1",     "1-",    "1 e5",  "e5",    "1e5000",
      "1e4999",  "9e4999", "1e+-5",  "0e5000", "1e-5000", "+-1",    "-+1",   " - 1",  "- ",   "1e5.",    "1..",     "++1",   "1e5e",  "١",     "\xC2\xA0" "1",
      std::string("1\0", 2), std::string(5000, '9'), std::string(1000000, '1'),
  };
  // ADD_FAILURE records the failure and lets the loop go on, so one accepted text does not hide
  // the others. "1e4999" is read whole, as 499 is still below 500 when the last digit arrives. It
  // is refused here and is no overflow, because 10^4999 exceeds even the extended format.
  for (const auto& text : cases) {
    try {
      ParseNumber(text);
      ADD_FAILURE() << "accepted: " << text.substr(0, 40);
    } catch (const EConvertError& e) {
      // The message quotes the text byte for byte, untrimmed (message(), as
      // what() stops at an embedded NUL).
      EXPECT_EQ(e.message(), "'" + text + "' is not a valid floating point value") << text.substr(0, 40);
    }
  }
}

TEST_P(NumberText, ParseNumberMessagesQuoteTheTextAsTyped) {
  // The inner handler checks the message through the base class. Its bare throw passes on the
  // original object, so EXPECT_THROW still sees the EConvertError type.
  EXPECT_THROW(
      {
        try {
          ParseNumber(" 12x ");
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "' 12x ' is not a valid floating point value");
          throw;
        }
      },
      EConvertError);
  // Catching std::exception here also shows that a caller who knows only the standard base class
  // gets the message.
  try {
    ParseNumber("");
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
}

TEST_P(NumberText, ParseNumberOverflowsBeyondDoubleWithinExtended) {
  // These values fit the extended format, whose largest is about 1.19 × 10^4932, but exceed
  // DBL_MAX, about 1.797 × 10^308. They fail in the store to double and so raise EOverflow instead
  // of EConvertError.
  for (const char* text : {"1e499", "1e0500", "-1e400", "1.8e308", "1e4931"}) {
    try {
      ParseNumber(text);
      ADD_FAILURE() << text;
    } catch (const EOverflow& e) {
      EXPECT_STREQ(e.what(), "Floating point overflow") << text;
    }
  }
}

TEST_P(NumberText, ParseNumberFollowsTheDecimalSeparator) {
  EXPECT_EQ(ParseNumber("1,5", ','), 1.5);
  EXPECT_EQ(ParseNumber(" -12,25e1 ", ','), -122.5);
  try {
    // With ',' chosen the point has no meaning of its own, so reading ends after the 1 and the
    // leftover ".5" makes the text invalid.
    ParseNumber("1.5", ',');
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
  }
}

// Shared by the tables for both formatting operations.
struct FormatCase {
  const char* name;
  double value;
  const char* expected;
};

TEST_P(NumberText, FormatWholeWritesGeneralForm) {
  // Fifteen significant digits are kept: 1234567890123456789 is cut after ...345, and the
  // following 6 rounds it up to ...346. Plain notation runs from 0.0001 up to below 10^15, and the
  // exponent form has no plus sign or padding. A negative zero loses its minus.
  const FormatCase cases[] = {
      {"zero", 0, "0"},
      {"negative zero", -0.0, "0"},
      {"seconds", 52, "52"},
      {"negative", -52, "-52"},
      {"sixty", 60, "60"},
      {"fifteen digits", 999999999999999, "999999999999999"},
      {"exponent form from 10^15", 1e15, "1E15"},
      {"rounded to fifteen digits", 1234567890123456789.0, "1.23456789012346E18"},
      {"rounds up into a new digit", 9999999999999999.0, "1E16"},
      {"four decimals shown", 0.0001, "0.0001"},
      {"below 0.0001", 0.00001, "1E-5"},
      {"fraction", 12.5, "12.5"},
      {"negative fraction", -0.25, "-0.25"},
      {"tiny", 1e-300, "1E-300"},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {"largest double", DBL_MAX, "1.79769313486232E308"},
      {"infinity", std::numeric_limits<double>::infinity(), "INF"},
      {"negative infinity", -std::numeric_limits<double>::infinity(), "-INF"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatWhole(c.value), c.expected) << c.name;
}

TEST_P(NumberText, FormatFixed4WritesFourDecimals) {
  // A value is limited to seven significant digits before the four decimals are filled in:
  // 1234.56789 becomes 1234.568 and is written "1234.5680". When those seven digits cannot hold
  // the integer part the exponent form takes over, so 9999999.5 rounds to 10^7 and gives "1E7".
  // Ties go away from zero: 0.03125 is exactly 2^-5 and gives 0.0313, where ties to even would
  // give 0.0312. The minus is dropped when every digit rounds to zero.
  const FormatCase cases[] = {
      {"zero", 0, "0.0000"},
      {"negative zero", -0.0, "0.0000"},
      {"one", 1, "1.0000"},
      {"south pole", -90, "-90.0000"},
      {"full circle", 360, "360.0000"},
      {"rounds up", 123.456789, "123.4568"},
      {"negative rounds away from zero", -12.3456789, "-12.3457"},
      {"exact tie goes away from zero", 0.03125, "0.0313"},
      {"negative exact tie", -0.03125, "-0.0313"},
      {"tie with whole part", 2.03125, "2.0313"},
      {"double just below the tie", 0.30005, "0.3000"},
      {"double just above the tie", 0.00005, "0.0001"},
      {"scaled product rounds up to the tie", 100.00555, "100.0056"},
      {"tiny negative shows no minus", -0.00001, "0.0000"},
      {"just below half a unit, negative", -0.00004999, "0.0000"},
      {"rounds to one unit, negative", -0.00006, "-0.0001"},
      {"carries through every digit", 359.99995, "360.0000"},
      {"stays below the carry", 359.999949, "359.9999"},
      {"seven significant digits", 1234.56789, "1234.5680"},
      {"seven digits fill the integer part", 9999999.4, "9999999.0000"},
      {"rounds into eight digits", 9999999.5, "1E7"},
      {"exponent form", 12345678.9, "1.234568E7"},
      {"exponent form keeps the sign", -12345678.9, "-1.234568E7"},
      {"declination result", -45.5, "-45.5000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed4(c.value), c.expected) << c.name;
}

TEST_P(NumberText, FormatFollowsTheDecimalSeparator) {
  // The separator must appear in the plain and in the exponent form alike.
  EXPECT_EQ(FormatFixed4(12.5, ','), "12,5000");
  EXPECT_EQ(FormatFixed4(-5.25, ','), "-5,2500");
  EXPECT_EQ(FormatWhole(0.5, ','), "0,5");
  EXPECT_EQ(FormatWhole(1.5e20, ','), "1,5E20");
  EXPECT_EQ(FormatFixed4(12345678.9, ','), "1,234568E7");
}

TEST_P(NumberText, WholePartCutsTowardZeroKeepingTheSign) {
  // The 1e300 row has no counterpart among 64-bit integers, so cutting by way of an integer
  // conversion would fail it. The -0.5 row expects -0.0.
  const struct {
    double value, expected;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {0.99999, 0}, {-0.5, -0.0}, {-0.0, -0.0}, {1e300, 1e300}, {59.999, 59}};
  for (const auto& c : cases) EXPECT_TRUE(SameDouble(WholePart(c.value), c.expected)) << c.value;
  // The sign kept on a zero must not reach the text.
  EXPECT_EQ(FormatWhole(WholePart(-0.5)), "0");
}

TEST_P(NumberText, RoundHalfEvenSendsTiesToTheEvenNeighbour) {
  // Unlike WholePart, a result of zero is +0.0 even for -0.4. The last two rows catch rounding
  // done by adding 0.5: 0.49999999999999994 would become 1, and 2^52 + 1 would become 2^52 + 2.
  const struct {
    double value, expected;
  } cases[] = {{0.5, 0},    {1.5, 2},   {2.5, 2},    {52.5, 52}, {58.5, 58}, {59.5, 60},
               {-0.4, 0.0}, {-0.5, 0.0}, {-1.5, -2}, {-2.5, -2}, {49.44, 49}, {59.964, 60},
               {0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497.0}};
  for (const auto& c : cases) EXPECT_TRUE(SameDouble(RoundHalfEven(c.value), c.expected)) << c.value;
}

TEST_P(NumberText, RoundHalfEvenFailsOutsideTheSigned64BitRange) {
  // The range is lopsided: -2^63 is a valid result, while +2^63, the first value of the list
  // below, is already one too large.
  EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), -9223372036854775808.0);
  for (double v : {9223372036854775808.0, -1e19, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    try {
      RoundHalfEven(v);
      ADD_FAILURE() << v;
    } catch (const EInvalidOp& e) {
      EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
  }
}

// N of the decimal picture must be exact even where 10^k is no double: the
// nearest doubles to every power of ten, and their neighbours, against the
// exponent of their exact decimal expansion (printf writes every digit).
TEST(DecimalForm, DecidesPowersOfTenExactly) {
  // The range covers the powers of ten a double can come near, from the subnormal 1e-323 to 1e308.
  for (int k = -323; k <= 308; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", k);
    const double nearest = std::strtod(text, nullptr);
    // The neighbours on both sides are included because the nearest double may lie on either side
    // of the true power. The one for 1e23 is 99999999999999991611392, which is below it, so the
    // answer for k = 23 must be false.
    for (double a : {std::nextafter(nearest, 0.0), nearest, std::nextafter(nearest, HUGE_VAL)}) {
      if (a == 0 || std::isinf(a)) continue;
      char exact[1100];
      // A double has at most 767 significant digits, so 801 digits print it exactly and no
      // rounding can push the exponent up by one.
      std::snprintf(exact, sizeof exact, "%.800e", a);
      const int decimalExponent = std::atoi(std::strchr(exact, 'e') + 1);
      // The printed exponent is the largest n with 10^n ≤ a, so a is at least 10^k exactly when n
      // ≥ k.
      EXPECT_EQ(detail::IsAtLeastPowerOfTen(detail::DoubleBits::Of(a), k), decimalExponent >= k) << exact << " against 1e" << k;
    }
  }
}

}  // namespace
}  // namespace orvessa
