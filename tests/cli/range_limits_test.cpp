// The ranges that orvessa-convert states in its messages, its help and its
// manual page, held against what the conversion core accepts and refuses:
// each limit is accepted, and the least step past it refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli/range_limits.h"
#include "core/conversions.h"

namespace orvessa::cli {
namespace {

std::string N(int value) { return std::to_string(value); }
// The least step past a limit that a typed number can take.
std::string Past(int value) { return N(value) + ".000000001"; }

TEST(RangeLimits, AreTheCoresLimits) {
  EXPECT_FALSE(DecimalToHMS("0").rangeFailure);
  EXPECT_FALSE(DecimalToHMS(N(kFullCircle)).rangeFailure);
  EXPECT_TRUE(DecimalToHMS(Past(kFullCircle)).rangeFailure);
  EXPECT_TRUE(DecimalToHMS("-0.000000001").rangeFailure);

  EXPECT_FALSE(DecimalToDMS(N(kPole)).rangeFailure);
  EXPECT_FALSE(DecimalToDMS(N(-kPole)).rangeFailure);
  EXPECT_TRUE(DecimalToDMS(Past(kPole)).rangeFailure);
  EXPECT_TRUE(DecimalToDMS("-" + Past(kPole)).rangeFailure);

  const std::string last = N(kLastMinuteOrSecond), pastLast = Past(kLastMinuteOrSecond);
  EXPECT_FALSE(HMSToDecimal(N(kFullDay), "0", "0").rangeFailure);
  EXPECT_TRUE(HMSToDecimal(N(kFullDay), "0", "0.000000001").rangeFailure);
  EXPECT_TRUE(HMSToDecimal(Past(kFullDay), "0", "0").rangeFailure);
  EXPECT_FALSE(HMSToDecimal("0", last, last).rangeFailure);
  EXPECT_TRUE(HMSToDecimal("0", pastLast, "0").rangeFailure);
  EXPECT_TRUE(HMSToDecimal("0", "0", pastLast).rangeFailure);

  EXPECT_FALSE(DMSToDecimal("-", N(kPole), "0", "0").rangeFailure);
  EXPECT_TRUE(DMSToDecimal("-", N(kPole), "0.000000001", "0").rangeFailure);
  EXPECT_TRUE(DMSToDecimal("+", Past(kPole), "0", "0").rangeFailure);
  EXPECT_FALSE(DMSToDecimal("+", "0", last, last).rangeFailure);
  EXPECT_TRUE(DMSToDecimal("+", "0", pastLast, "0").rangeFailure);
  EXPECT_TRUE(DMSToDecimal("+", "0", "0", pastLast).rangeFailure);
}

// The manual page's text as a reader sees it: roff's "\-" as "-", and each
// run of line ends and blanks as one blank.
std::string ManualText() {
  std::ifstream file(ORVESSA_MANUAL_SOURCE);
  std::stringstream raw;
  raw << file.rdbuf();
  std::string text;
  for (std::size_t i = 0; i < raw.str().size(); ++i) {
    const char c = raw.str()[i];
    if (c == '\\' && i + 1 < raw.str().size() && raw.str()[i + 1] == '-') continue;
    if ((c == '\n' || c == ' ') && !text.empty() && text.back() == ' ') continue;
    text += c == '\n' ? ' ' : c;
  }
  return text;
}

TEST(RangeLimits, TheManualPageStatesThem) {
  const std::string manual = ManualText();
  ASSERT_FALSE(manual.empty()) << ORVESSA_MANUAL_SOURCE;
  const std::string lastMinute = N(kLastMinuteOrSecond), day = N(kFullDay), pole = N(kPole);
  for (const std::string& words : {
           "Right ascension of " + RightAscensionDegrees(),
           "Declination of " + DeclinationDegrees(),
           "(0 to " + day + " hours, 0 to " + lastMinute + " minutes and seconds; " + day +
               " hours only with 0 minutes and 0 seconds)",
           "the degrees (0 to " + pole + ", " + pole + " only with 0 arcminutes and 0 arcseconds), arcminutes and "
               "arcseconds (0 to " + lastMinute + ")",
           "out of range: declination takes " + DeclinationDegrees(),
       }) {
    EXPECT_NE(manual.find(words), std::string::npos) << words;
  }
}

}  // namespace
}  // namespace orvessa::cli
