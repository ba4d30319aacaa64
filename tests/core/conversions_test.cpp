// The four conversions and the texture corner string, as tables: the texts
// typed into a panel's boxes beside the text its result label shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/conversions.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "tests/core/implementations.h"

namespace orvessa {
namespace {

using testing::AllImplementations;
using testing::Implementation;

// Each table runs against the product and, on x86, the x87 reference, with
// the separator handed over as the program hands over the user's one.
class Conversions : public ::testing::TestWithParam<const Implementation*> {
 protected:
  // The suite's parameter is a pointer into the set that AllImplementations() returns, so a test
  // body reaches the implementation under test only through here.
  const Implementation& impl() const { return *GetParam(); }
  // These wrappers take the names of the core's free functions and hide them inside a TEST_P body,
  // so a call there goes to the implementation being tested. The plain TEST cases further down
  // have no such fixture and call the core directly.
  ConversionResult DecimalToHMS(std::string_view text, char separator = '.') const {
    return impl().decimalToHms(text, separator);
  }
  ConversionResult DecimalToDMS(std::string_view text, char separator = '.') const {
    return impl().decimalToDms(text, separator);
  }
  ConversionResult HMSToDecimal(std::string_view h, std::string_view m, std::string_view s, char separator = '.') const {
    return impl().hmsToDecimal(h, m, s, separator);
  }
  // The sign comes first and apart from the degrees, as its own text. A default of '.' lets the
  // tables leave the separator out; only the separator test passes one.
  ConversionResult DMSToDecimal(std::string_view sign, std::string_view d, std::string_view m, std::string_view s,
                                char separator = '.') const {
    return impl().dmsToDecimal(sign, d, m, s, separator);
  }
};

// Each TEST_P of the suite runs once per implementation returned, under a name that tells them
// apart, so a failure shows which one disagrees with the table.
INSTANTIATE_TEST_SUITE_P(Implementations, Conversions, ::testing::ValuesIn(AllImplementations()),
                         testing::ImplementationName);

// A null pointer cannot be mistaken for an expected text, not even an empty one.
constexpr const char* kRangeFailure = nullptr;  // expected: beep and "Error"

// Runs a conversion and names its outcome: the result text, "range failure"
// (which must carry "Error"), or the parse failure's message.
template <typename F>
std::string Outcome(F&& convert) {
  // Both kinds of failure become plain strings, so one EXPECT_EQ per row covers success, range
  // failure and parse failure alike. An exception of another type is not caught here and fails the
  // test.
  try {
    const ConversionResult r = convert();
    // A range failure with the wrong label text gives a string that no row expects, and the failed
    // comparison then prints the text that was found.
    if (r.rangeFailure) return r.text == "Error" ? "range failure" : "range failure without Error: " + r.text;
    return r.text;
  } catch (const Exception& e) {
    return std::string("parse failure: ") + e.what();
  }
}

// The pointer is compared, not the characters, and this must come before a std::string is made of
// it: building one from null is undefined.
std::string Expected(const char* text) { return text == kRangeFailure ? "range failure" : text; }

struct OneFieldCase {
  const char* note;
  const char* input;
  const char* expected;
};

TEST_P(Conversions, DecimalToHMSConvertsRightAscension) {
  // 123.456 / 15 is 8.2304 hours; 0.2304 of an hour is 13.824 minutes, and 0.824 of a minute is
  // 49.44 seconds, shown as 49. Only the seconds are rounded, with ties to even: 0.46875 gives 1
  // minute 52.5 seconds and shows 52, while 1.40625 gives 37.5 and shows 38. Seconds that round to
  // 60 must carry: 359.99999 is 23h 59m 59.9976s and becomes 24h 0m 0s. The range is tested on the
  // value typed, not on the rounded result.
  const OneFieldCase cases[] = {
      {"zero", "0", "0h 0m 0s"},
      {"negative zero is 0", "-0", "0h 0m 0s"},
      {"typical", "123.456", "8h 13m 49s"},
      {"half circle", "180", "12h 0m 0s"},
      {"exponent form", "1e2", "6h 40m 0s"},
      {"52.5 s ties to the even 52", "0.46875", "0h 1m 52s"},
      {"37.5 s ties to the even 38", "1.40625", "0h 5m 38s"},
      {"59.99999999999957 s carries into the minutes", "45.5", "3h 2m 0s"},
      {"carries into 24 hours, no wrap", "359.99999", "24h 0m 0s"},
      {"upper bound", "360", "24h 0m 0s"},
      {"just above the bound", "360.0001", kRangeFailure},
      {"just below zero", "-0.0001", kRangeFailure},
      {"blanks around the number", " 15 ", "1h 0m 0s"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome([&] { return DecimalToHMS(c.input); }), Expected(c.expected)) << c.note;
}

TEST_P(Conversions, DecimalToDMSConvertsDeclination) {
  // The sign comes from the value typed, not from the rounded parts: -0.0000001 keeps its minus
  // though all parts are 0, whereas -0 is not below zero and takes none. The parts are worked out
  // on the magnitude, so a carry moves away from zero: -10.99999 is 10° 59' 59.964" with a minus,
  // which rounds up to -11° 0' 0".
  const OneFieldCase cases[] = {
      {"positive", "45.5", "45\u00B0 30' 0\""},
      {"negative", "-45.5", "-45\u00B0 30' 0\""},
      {"typical", "12.3456", "12\u00B0 20' 44\""},
      {"same magnitudes when negative", "-12.3456", "-12\u00B0 20' 44\""},
      {"52.5 arcseconds tie to 52", "0.03125", "0\u00B0 1' 52\""},
      {"37.5 arcseconds tie to 38", "0.09375", "0\u00B0 5' 38\""},
      {"zero whole degrees keep the sign", "-0.5", "-0\u00B0 30' 0\""},
      {"negative tie", "-0.09375", "-0\u00B0 5' 38\""},
      {"negative though all parts round to zero", "-0.0000001", "-0\u00B0 0' 0\""},
      {"negative zero takes no sign", "-0", "0\u00B0 0' 0\""},
      {"both carries", "10.99999", "11\u00B0 0' 0\""},
      {"carry moves away from zero", "-10.99999", "-11\u00B0 0' 0\""},
      {"carry from below one degree", "-0.99999", "-1\u00B0 0' 0\""},
      {"carry to the pole", "89.99999", "90\u00B0 0' 0\""},
      {"carry to the south pole", "-89.99999", "-90\u00B0 0' 0\""},
      {"upper bound", "90", "90\u00B0 0' 0\""},
      {"lower bound", "-90", "-90\u00B0 0' 0\""},
      {"above the pole", "90.0001", kRangeFailure},
      {"below the south pole", "-90.0001", kRangeFailure},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome([&] { return DecimalToDMS(c.input); }), Expected(c.expected)) << c.note;
}

// A parse failure leaves the conversion as an exception rather than as a result with rangeFailure
// set.
TEST_P(Conversions, DecimalToSexagesimalLetsParseFailuresPass) {
  // The expected messages already hold the prefix that Outcome adds, so they are compared without
  // Expected. 1e400 is well formed but beyond the largest double, about 1.8e308, and so has a
  // message of its own.
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"", "parse failure: '' is not a valid floating point value"},
      {"abc", "parse failure: 'abc' is not a valid floating point value"},
      {"1e400", "parse failure: Floating point overflow"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome([&] { return DecimalToHMS(c.input); }), c.message);
    EXPECT_EQ(Outcome([&] { return DecimalToDMS(c.input); }), c.message);
  }
}

// The fields are texts, not numbers, so that a row can hold input that does not parse, and can
// show which box is read first.
struct HmsCase {
  const char* note;
  const char* hours;
  const char* minutes;
  const char* seconds;
  const char* expected;
};

TEST_P(Conversions, HMSToDecimalConvertsRightAscension) {
  // The degrees are 15 times the hours: 8 + 13/60 + 49/3600 is 8.230278, which gives 123.4542.
  // Fourth-decimal ties go away from zero, unlike the ties of the seconds above: 7.5 seconds is
  // exactly 0.03125 and shows 0.0313, where ties to even would show 0.0312. Boxes are parsed and
  // checked from left to right, so "25" with "abc" is a range failure, but "12" with "abc" a parse
  // failure. Limits hold per box: 23.5h 59m 59s passes and gives more than 360.
  const HmsCase cases[] = {
      {"zero", "0", "0", "0", "0.0000"},
      {"typical", "8", "13", "49", "123.4542"},
      {"half day", "12", "30", "0", "187.5000"},
      {"fractional hours", "12.5", "0", "0", "187.5000"},
      {"fractional minutes", "0", "30.25", "0", "7.5625"},
      {"last second of the first hour", "0", "59", "59", "14.9958"},
      {"last second of the day", "23", "59", "59", "359.9958"},
      {"no test on the total", "23.5", "59", "59", "367.4958"},
      {"tie at the fourth decimal rounds away from zero", "0", "0", "7.5", "0.0313"},
      {"upper bound", "24", "0", "0", "360.0000"},
      {"negative zero counts as 0", "24", "-0", "0", "360.0000"},
      {"24 h with a second", "24", "0", "1", kRangeFailure},
      {"24 h with a minute", "24", "1", "0", kRangeFailure},
      {"above 24 h", "24.5", "0", "0", kRangeFailure},
      {"negative hours", "-1", "0", "0", kRangeFailure},
      {"negative minutes", "0", "-1", "0", kRangeFailure},
      {"negative seconds", "0", "0", "-1", kRangeFailure},
      {"minutes just below zero", "12", "-0.001", "0", kRangeFailure},
      {"60 minutes", "0", "60", "0", kRangeFailure},
      {"limit is 59 minutes, not 60", "0", "59.5", "0", kRangeFailure},
      {"limit is 59 seconds, not 60", "0", "0", "59.5", kRangeFailure},
      {"minutes never parsed after bad hours", "25", "abc", "0", kRangeFailure},
      {"seconds never parsed after bad minutes", "1", "61", "", kRangeFailure},
      {"parse failure in minutes", "12", "abc", "0", "parse failure: 'abc' is not a valid floating point value"},
      {"empty minutes", "12", "", "0", "parse failure: '' is not a valid floating point value"},
      {"hours too large for a double", "1e400", "0", "0", "parse failure: Floating point overflow"},
      {"parse failure in seconds", "1", "2", "x", "parse failure: 'x' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome([&] { return HMSToDecimal(c.hours, c.minutes, c.seconds); }), Expected(c.expected)) << c.note;
  }
}

// The sign has a field of its own because it is compared as text and not parsed as part of the
// degrees.
struct DmsCase {
  const char* note;
  const char* sign;
  const char* degrees;
  const char* minutes;
  const char* seconds;
  const char* expected;
};

TEST_P(Conversions, DMSToDecimalConvertsDeclination) {
  // Only a sign text that is exactly "-" negates; anything else counts as plus. The minus is shown
  // only if a digit other than 0 survives rounding: 0.1 arcseconds is 0.000028 degrees and shows
  // 0.0000, while 0.2 is 0.000056 and shows -0.0001. The degrees box takes no negative value, so
  // -5 there is a range failure even beside "+".
  const DmsCase cases[] = {
      {"positive", "+", "45", "30", "0", "45.5000"},
      {"negative", "-", "45", "30", "0", "-45.5000"},
      {"typical", "+", "12", "20", "44", "12.3456"},
      {"negative typical", "-", "5", "23", "28", "-5.3911"},
      {"last arcsecond below the pole", "+", "89", "59", "59", "89.9997"},
      {"no test on the total", "+", "89.9", "59", "59", "90.8997"},
      {"upper bound", "+", "90", "0", "0", "90.0000"},
      {"south pole", "-", "90", "0", "0", "-90.0000"},
      {"tie rounds away from zero", "+", "0", "1", "52.5", "0.0313"},
      {"negative tie rounds away from zero", "-", "0", "1", "52.5", "-0.0313"},
      {"negated zero shows no minus", "-", "0", "0", "0", "0.0000"},
      {"negative that shows as zero", "-", "0", "0", "0.1", "0.0000"},
      {"negative that rounds to one unit", "-", "0", "0", "0.2", "-0.0001"},
      {"an empty sign text does not negate", "", "45", "30", "0", "45.5000"},
      {"a longer sign text does not negate", "- ", "45", "30", "0", "45.5000"},
      {"two signs do not negate", "+-", "45", "30", "0", "45.5000"},
      {"a blank before the minus does not negate", " -", "45", "30", "0", "45.5000"},
      {"a sign text is never parsed", "-x", "45", "30", "0", "45.5000"},
      {"range failure whatever the sign text", "- ", "91", "0", "0", kRangeFailure},
      {"90 with half an arcsecond", "+", "90", "0", "0.5", kRangeFailure},
      {"90 with an arcminute", "+", "90", "1", "0", kRangeFailure},
      {"above 90", "+", "91", "0", "0", kRangeFailure},
      {"sign typed into the degrees", "+", "-5", "0", "0", kRangeFailure},
      {"negative arcminutes", "+", "5", "-1", "0", kRangeFailure},
      {"negative arcseconds", "-", "5", "0", "-1", kRangeFailure},
      {"arcseconds just below zero", "+", "0", "0", "-0.001", kRangeFailure},
      {"60 arcminutes", "+", "5", "60", "0", kRangeFailure},
      {"limit is 59 arcseconds", "+", "5", "0", "59.5", kRangeFailure},
      {"arcminutes never parsed after bad degrees", "+", "95", "abc", "", kRangeFailure},
      {"parse failure in degrees", "+", "", "0", "0", "parse failure: '' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome([&] { return DMSToDecimal(c.sign, c.degrees, c.minutes, c.seconds); }), Expected(c.expected))
        << c.note;
  }
}

// The separator governs both reading and writing, and there is no fallback to the other character.
// 50 minutes are 12.5 degrees, written "12,5000" under a comma. A point under a comma, or a comma
// under a point, makes the whole text a parse failure, and the message quotes it as typed.
TEST_P(Conversions, FollowTheDecimalSeparator) {
  EXPECT_EQ(Outcome([&] { return HMSToDecimal("0", "50", "0", ','); }), "12,5000");
  EXPECT_EQ(Outcome([&] { return HMSToDecimal("0,5", "0", "0", ','); }), "7,5000");
  EXPECT_EQ(Outcome([&] { return DMSToDecimal("-", "5", "15", "0", ','); }), "-5,2500");
  EXPECT_EQ(Outcome([&] { return DecimalToHMS("1,5", ','); }), "0h 6m 0s");
  EXPECT_EQ(Outcome([&] { return DecimalToDMS("1.5", ','); }),
            "parse failure: '1.5' is not a valid floating point value");
  EXPECT_EQ(Outcome([&] { return HMSToDecimal("1,5", "0", "0", '.'); }),
            "parse failure: '1,5' is not a valid floating point value");
}

// The numbers beside the texts, for modules that hold doubles: the parts of
// a sexagesimal text and the degrees of a decimal one. Each row's value and
// parts are those of its panel's table.
std::string Parts(const std::optional<SexagesimalParts>& p) {
  // An empty optional is how the numeric functions report a value out of range; they have no
  // "Error" text.
  if (!p) return "range failure";
  // The minus is kept as a flag because an integer 0 cannot carry it: -0.5 degrees has whole 0 and
  // must still come out as "-0 30 0".
  return std::string(p->negative ? "-" : "") + std::to_string(p->whole) + " " + std::to_string(p->minutes) + " " +
         std::to_string(p->seconds);
}

TEST(NumericConversions, SplitDegreesIntoParts) {
  // One value goes through both splits, so a row can be in range for one and not the other:
  // 123.456 is a right ascension but no declination, and -0.0001 the reverse. 0.46875 degrees is
  // 28 arcminutes 7.5 arcseconds, whose tie goes to the even 8. The NaN row matters because every
  // ordered comparison with NaN is false: a test for "below the minimum or above the maximum"
  // alone would let it through.
  const struct {
    const char* note;
    double degrees;
    const char* hms;
    const char* dms;
  } cases[] = {
      {"zero", 0.0, "0 0 0", "0 0 0"},
      {"negative zero counts as 0, without sign", -0.0, "0 0 0", "0 0 0"},
      {"8h 13m 49s", 123.456, "8 13 49", "range failure"},
      {"ties of the seconds go to the even 52 and 8", 0.46875, "0 1 52", "0 28 8"},
      {"seconds carry into minutes", 45.5, "3 2 0", "45 30 0"},
      {"carries into hours, no wrap", 359.99999, "24 0 0", "range failure"},
      {"upper bound", 360.0, "24 0 0", "range failure"},
      {"out of range", 360.0001, "range failure", "range failure"},
      {"below 0", -0.0001, "range failure", "-0 0 0"},
      {"zero whole degrees keep the sign", -0.5, "range failure", "-0 30 0"},
      {"carry moves the degrees away from zero", -10.99999, "range failure", "-11 0 0"},
      {"pole", -90.0, "range failure", "-90 0 0"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "range failure", "range failure"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parts(HMSPartsOf(c.degrees)), c.hms) << c.note;
    EXPECT_EQ(Parts(DMSPartsOf(c.degrees)), c.dms) << c.note;
  }
}

TEST(NumericConversions, WriteThePartsAsThePanelsDo) {
  // The braces give the minus flag, the whole part, the minutes and the seconds, in that order.
  // These functions only write what they are given; rounding and carries belong to the split.
  EXPECT_EQ(HMSText({false, 8, 13, 49}), "8h 13m 49s");
  EXPECT_EQ(HMSText({false, 24, 0, 0}), "24h 0m 0s");
  EXPECT_EQ(DMSText({true, 0, 30, 0}), "-0\u00B0 30' 0\"");
  EXPECT_EQ(DMSText({false, 45, 30, 0}), "45\u00B0 30' 0\"");
}

std::string Degrees(const std::optional<double>& d) {
  // Tested before the optional is read below, since reading an empty one is undefined.
  if (!d) return "range failure";
  // Appended: GCC 12 for MinGW-w64 warns falsely (-Wrestrict) on a literal
  // added to a string.
  std::string text = std::signbit(*d) ? "-" : "";
  // The sign is taken from the sign bit and the magnitude is formatted apart, so that -0.0 appears
  // as "-0"; a test for less than zero would miss it. Despite its name, FormatWhole writes the
  // fraction too, as "187.5" below requires.
  text.append(FormatWhole(std::fabs(*d)));
  return text;
}

// Rows whose degrees are exact in binary, so that the double itself is
// known; the others by their four decimals.
TEST(NumericConversions, GiveTheDegreesOfTheDecimalPanels) {
  EXPECT_EQ(Degrees(HMSDegrees("12", "30", "0")), "187.5");
  // 7.5 / 3600 * 15 is exactly 0.03125. The number comes back unrounded, where the panel's text
  // for the same input is 0.0313.
  EXPECT_EQ(Degrees(HMSDegrees("0", "0", "7.5")), "0.03125");
  EXPECT_EQ(Degrees(HMSDegrees("24", "-0", "0")), "360");
  EXPECT_EQ(Degrees(HMSDegrees("24", "0", "1")), "range failure");
  EXPECT_EQ(Degrees(HMSDegrees("0", "30,25", "0", {','})), "7.5625");
  // 123.454166... has no exact binary form, so the row compares four decimals and not the double's
  // own digits.
  EXPECT_EQ(FormatFixed4(*HMSDegrees("8", "13", "49")), "123.4542");
  EXPECT_EQ(Degrees(DMSDegrees("-", "45", "30", "0")), "-45.5");
  EXPECT_EQ(Degrees(DMSDegrees("-", "0", "0", "0")), "-0");  // the sign, though FormatFixed4 shows none
  EXPECT_EQ(Degrees(DMSDegrees("+", "0", "1", "52.5")), "0.03125");
  EXPECT_EQ(Degrees(DMSDegrees("+", "90", "0", "0.5")), "range failure");
  EXPECT_EQ(FormatFixed4(*DMSDegrees("-", "5", "23", "28")), "-5.3911");
  // The two failures stay distinct here as well: text that does not parse throws, and a number out
  // of range gives an empty optional.
  EXPECT_THROW(HMSDegrees("12", "abc", "0"), EConvertError);
  EXPECT_EQ(Degrees(HMSDegrees("25", "abc", "0")), "range failure");  // never parses the minutes
}

TEST(StellariumString, JoinsTheTwoLabelTextsWithAPoint) {
  // The labels are joined as they stand, even when empty or "Error"; nothing here turns a failed
  // conversion away.
  const struct {
    const char* ra;
    const char* dec;
    const char* expected;
  } cases[] = {
      {"123.4542", "-45.5000", "123.4542, -45.5000"},
      {"360.0000", "90.0000", "360.0000, 90.0000"},
      {"", "", ", "},
      {"", "-45.5000", ", -45.5000"},
      {"Error", "12.3456", "Error, 12.3456"},
      {"12,5000", "-5,2500", "12,5000, -5,2500"},  // a comma is no separator under "."
  };
  for (const auto& c : cases) EXPECT_EQ(StellariumString(c.ra, c.dec), c.expected);
}

// Under a comma locale the labels hold "12,5000"; the JSON file needs "12.5000".
TEST(StellariumString, WritesTheLocaleSeparatorAsAPoint) {
  // Both labels are rewritten, but the ", " that joins them is added by the function and keeps its
  // comma.
  const struct {
    const char* ra;
    const char* dec;
    const char* expected;
  } cases[] = {
      {"12,5000", "-5,2500", "12.5000, -5.2500"},
      {"187,5000", "-45,5000", "187.5000, -45.5000"},
      {"Error", "0,0000", "Error, 0.0000"},
      {"", "", ", "},
  };
  for (const auto& c : cases) EXPECT_EQ(StellariumString(c.ra, c.dec, {','}), c.expected);
}

// Only a label that holds a number has its separator replaced: a separator
// that is also a letter of "Error" must leave the word whole.
TEST(StellariumString, ChangesNothingButTheSeparatorOfANumber) {
  // Each label is judged by itself: with 'o', "Error" stays whole while "0o0000" beside it becomes
  // "0.0000". To count as a number a label needs a digit and at most one separator, so "1,2,3" and
  // a lone "," pass through unchanged.
  const struct {
    char separator;
    const char* ra;
    const char* dec;
    const char* expected;
  } cases[] = {
      {'o', "Error", "0o0000", "Error, 0.0000"},
      {'r', "Error", "-45r5000", "Error, -45.5000"},
      {'E', "Error", "Error", "Error, Error"},
      {'r', "", "12r5000", ", 12.5000"},
      {',', "12,5000,", "1,2,3", "12,5000,, 1,2,3"},  // not numbers: two separators
      {',', "-", ",", "-, ,"},                        // not numbers: no digit
  };
  for (const auto& c : cases) {
    // These rows have no note, so the separator is printed to tell a failing one from the others.
    EXPECT_EQ(StellariumString(c.ra, c.dec, {c.separator}), c.expected) << "separator " << c.separator;
  }
}

}  // namespace
}  // namespace orvessa
