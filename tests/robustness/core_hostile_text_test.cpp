// Every conversion, fed a hostile text in each of its fields: a text that is
// not a number ends the call with EConvertError quoting it byte for byte,
// whichever field it is in; a number, however it is padded, converts; the
// sign label's text is never parsed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/conversions.h"
#include "core/errors.h"
#include "tests/robustness/hostile_texts.h"

namespace orvessa {
namespace {

using testing::HostileTexts;
using testing::NotANumber;

// A result text, "range failure", or the whole message of the error thrown.
std::string Outcome(const std::function<ConversionResult()>& convert) {
  try {
    const ConversionResult r = convert();
    return r.rangeFailure ? "range failure" : r.text;
  } catch (const EConvertError& e) {
    return e.message();
  } catch (const Exception& e) {
    return "unexpected " + e.message();
  }
}

// Short names for the diagnostics: a megabyte in a failure line helps no one.
std::string Head(const std::string& s) { return s.substr(0, 60); }

TEST(HostileTexts, FailOrConvertInTheDecimalBoxes) {
  for (const auto& h : HostileTexts()) {
    const std::string failure = NotANumber(h.text);
    const std::string hms = Outcome([&] { return DecimalToHMS(h.text); });
    const std::string dms = Outcome([&] { return DecimalToDMS(h.text); });
    if (h.rightAscension == nullptr) {
      EXPECT_TRUE(hms == failure) << h.name << ": " << Head(hms);
      EXPECT_TRUE(dms == failure) << h.name << ": " << Head(dms);
    } else {
      EXPECT_EQ(hms, h.rightAscension) << h.name;
      EXPECT_EQ(dms, "45\u00B0 0' 0\"") << h.name;
    }
  }
}

// Each field position of the two three-field conversions, the other fields
// holding numbers that pass their range tests.
TEST(HostileTexts, FailInEveryFieldOfTheSexagesimalPanels) {
  for (const auto& h : HostileTexts()) {
    if (h.rightAscension != nullptr) continue;
    const std::string failure = NotANumber(h.text);
    const std::string& t = h.text;
    const struct {
      const char* field;
      std::function<ConversionResult()> convert;
    } calls[] = {
        {"hours", [&] { return HMSToDecimal(t, "0", "0"); }},
        {"minutes of time", [&] { return HMSToDecimal("1", t, "0"); }},
        {"seconds of time", [&] { return HMSToDecimal("1", "2", t); }},
        {"degrees", [&] { return DMSToDecimal("+", t, "0", "0"); }},
        {"arcminutes", [&] { return DMSToDecimal("-", "1", t, "0"); }},
        {"arcseconds", [&] { return DMSToDecimal("-", "1", "2", t); }},
    };
    for (const auto& c : calls) {
      const std::string got = Outcome(c.convert);
      EXPECT_TRUE(got == failure) << h.name << " in the " << c.field << ": " << Head(got);
    }
  }
}

// A padded number converts in every field; the sign label's text, however
// hostile, negates only when it is exactly "-".
TEST(HostileTexts, PaddedNumbersConvertAndTheSignIsNeverParsed) {
  for (const auto& h : HostileTexts()) {
    const std::string& t = h.text;
    if (h.rightAscension != nullptr) {
      // Every padded number here reads 45.
      EXPECT_EQ(Outcome([&] { return HMSToDecimal("0", "0", t); }), "0.1875") << h.name;
      EXPECT_EQ(Outcome([&] { return DMSToDecimal("-", t, "0", "0"); }), "-45.0000") << h.name;
    }
    EXPECT_EQ(Outcome([&] { return DMSToDecimal(t, "45", "30", "0"); }), "45.5000") << h.name;
  }
}

}  // namespace
}  // namespace orvessa
