// Conversions from several threads at once while the decimal separator
// changes under them: built with ThreadSanitizer, which fails the test on
// any data race, and each result must be that of one separator read once,
// never a parse with one and a text with the other.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/conversions.h"
#include "core/errors.h"
#include "core/number_text.h"

namespace orvessa {
namespace {

std::string Outcome(const ConversionResult& r) { return r.rangeFailure ? "range failure" : r.text; }

template <typename Call>
std::string Guarded(const Call& call) {
  try {
    return call();
  } catch (const Exception& e) {
    return e.message();
  }
}

// What a call may give: the result under "." or the one under ",".
struct Case {
  std::string (*call)();
  const char* point;
  const char* comma;
};

const Case kCases[] = {
    {[] { return Outcome(HMSToDecimal("0.5", "0", "0")); }, "7.5000", "'0.5' is not a valid floating point value"},
    {[] { return Outcome(HMSToDecimal("0,5", "0", "0")); }, "'0,5' is not a valid floating point value", "7,5000"},
    {[] { return Outcome(DMSToDecimal("-", "5", "15", "0")); }, "-5.2500", "-5,2500"},
    {[] { return Outcome(DecimalToHMS("1.5")); }, "0h 6m 0s", "'1.5' is not a valid floating point value"},
    {[] { return Outcome(DecimalToDMS("-0,5")); }, "'-0,5' is not a valid floating point value", "-0\u00B0 30' 0\""},
    {[] { return FormatFixed4(2.5); }, "2.5000", "2,5000"},
    {[] { return FormatWhole(0.5); }, "0.5", "0,5"},
    {[] { return FormatWhole(ParseNumber("-1.5e1")); }, "-15", "'-1.5e1' is not a valid floating point value"},
    {[] { return StellariumString("12,5000", "1.5"); }, "12,5000, 1.5", "12.5000, 1.5"},
};

TEST(Threads, ConvertAtOnceWhileTheSeparatorChanges) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 3000;
  std::atomic<int> wrong{0};
  std::atomic<bool> stop{false};
  std::vector<std::string> firstWrong(kThreads);
  // One thread keeps switching the separator, as a settings change would.
  std::thread switcher([&] {
    for (int i = 0; !stop.load(); ++i) SetDecimalSeparator(i % 2 == 0 ? ',' : '.');
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const Case& c = kCases[(i + t) % std::size(kCases)];
        const std::string got = Guarded(c.call);
        if (got != c.point && got != c.comma) {
          if (wrong.fetch_add(1) == 0) firstWrong[static_cast<std::size_t>(t)] = got;
        }
      }
    });
  }
  for (auto& worker : workers) worker.join();
  stop.store(true);
  switcher.join();
  SetDecimalSeparator('.');
  EXPECT_EQ(wrong.load(), 0);
  for (const auto& text : firstWrong) EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace orvessa
