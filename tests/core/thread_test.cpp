// Conversions from several threads at once, half of them with "." and half
// with ",": built with ThreadSanitizer, which fails the test on any data
// race, and each result must be that of the separator its call was given.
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

// What a call gives under "." and under ",".
struct Case {
  std::string (*call)(NumberOptions);
  const char* point;
  const char* comma;
};

const Case kCases[] = {
    {[](NumberOptions o) { return Outcome(HMSToDecimal("0.5", "0", "0", o)); }, "7.5000",
     "'0.5' is not a valid floating point value"},
    {[](NumberOptions o) { return Outcome(HMSToDecimal("0,5", "0", "0", o)); },
     "'0,5' is not a valid floating point value", "7,5000"},
    {[](NumberOptions o) { return Outcome(DMSToDecimal("-", "5", "15", "0", o)); }, "-5.2500", "-5,2500"},
    {[](NumberOptions o) { return Outcome(DecimalToHMS("1.5", o)); }, "0h 6m 0s",
     "'1.5' is not a valid floating point value"},
    {[](NumberOptions o) { return Outcome(DecimalToDMS("-0,5", o)); }, "'-0,5' is not a valid floating point value",
     "-0\u00B0 30' 0\""},
    {[](NumberOptions o) { return FormatFixed4(2.5, o); }, "2.5000", "2,5000"},
    {[](NumberOptions o) { return FormatWhole(0.5, o); }, "0.5", "0,5"},
    {[](NumberOptions o) { return FormatWhole(ParseNumber("-1.5e1", o), o); }, "-15",
     "'-1.5e1' is not a valid floating point value"},
    {[](NumberOptions o) { return StellariumString("12,5000", "1.5", o); }, "12,5000, 1.5", "12.5000, 1.5"},
};

TEST(Threads, ConvertAtOnceEachWithItsOwnSeparator) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 3000;
  std::atomic<int> wrong{0};
  std::vector<std::string> firstWrong(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      // Even threads read and write with ".", odd ones with ",".
      const bool comma = t % 2 == 1;
      const NumberOptions options{comma ? ',' : '.'};
      for (int i = 0; i < kRounds; ++i) {
        const Case& c = kCases[(i + t) % std::size(kCases)];
        const std::string got = Guarded([&] { return c.call(options); });
        if (got != (comma ? c.comma : c.point)) {
          if (wrong.fetch_add(1) == 0) firstWrong[static_cast<std::size_t>(t)] = got;
        }
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(wrong.load(), 0);
  for (const auto& text : firstWrong) EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace orvessa
