/*
 * Builds the benchmarks' input sets from seeded random engines. A set is made at the first call of
 * its function, kept in a function-local static and handed out by reference, so later calls cost
 * no generation and the reference stays good until the program ends. The sets hold kInputCount
 * entries, which lets a caller use one index below that count in several of them.
 */
#include "bench/bench_inputs.h"

#include <cstdio>
#include <random>
#include <string_view>

namespace orvessa::bench {

namespace {

// One seed per set, so that adding a set never changes another.
constexpr unsigned kRightAscensionSeed = 1;
constexpr unsigned kDeclinationSeed = 2;
constexpr unsigned kHmsSeed = 3;
constexpr unsigned kDmsSeed = 4;
constexpr unsigned kDegreeSeed = 5;
constexpr unsigned kWholeSeed = 6;
constexpr unsigned kLongDigitSeed = 7;
constexpr int kLongDigits = 25;

constexpr int kMaxTypedDecimals = 8;
constexpr int kMaxSecondsDecimals = 2;

// Rounds to the given decimals, so 359.7 with none becomes "360" and -0.3 becomes "-0".
std::string Fixed(double v, int decimals) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::vector<std::string> TypedTexts(unsigned seed, double low, double high) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> value(low, high);
  std::uniform_int_distribution<int> decimals(0, kMaxTypedDecimals);
  std::vector<std::string> texts;
  texts.reserve(kInputCount);
  for (std::size_t i = 0; i < kInputCount; ++i) {
    // Value and decimals are drawn in separate statements: as arguments of one call their order
    // would be unspecified, and the texts could change with the compiler.
    const double v = value(random);
    texts.push_back(Fixed(v, decimals(random)));
  }
  return texts;
}

// wholeLimit itself is left out: 24 gives 0 to 23, since the integer distribution includes both
// its ends.
std::vector<SexagesimalTexts> Sexagesimal(unsigned seed, int wholeLimit) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> whole(0, wholeLimit - 1);
  std::uniform_int_distribution<int> minutes(0, 59);
  // Stays below 59, so rounding gives at most "59" (58.999 with no decimals), never "60".
  std::uniform_real_distribution<double> seconds(0, 59);
  std::uniform_int_distribution<int> decimals(0, kMaxSecondsDecimals);
  std::vector<SexagesimalTexts> texts;
  texts.reserve(kInputCount);
  for (std::size_t i = 0; i < kInputCount; ++i) {
    SexagesimalTexts t;
    t.whole = std::to_string(whole(random));
    t.minutes = std::to_string(minutes(random));
    const double s = seconds(random);
    t.seconds = Fixed(s, decimals(random));
    texts.push_back(std::move(t));
  }
  return texts;
}

}  // namespace

const std::vector<std::string>& RightAscensionTexts() {
  static const auto texts = TypedTexts(kRightAscensionSeed, 0, 360);
  return texts;
}

const std::vector<std::string>& DeclinationTexts() {
  static const auto texts = TypedTexts(kDeclinationSeed, -90, 90);
  return texts;
}

const std::vector<std::string>& LongDigitTexts() {
  static const auto texts = [] {
    std::mt19937_64 random(kLongDigitSeed);
    std::uniform_int_distribution<int> whole(1, 359);
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<std::string> v;
    v.reserve(kInputCount);
    for (std::size_t i = 0; i < kInputCount; ++i) {
      std::string text = std::to_string(whole(random));
      const std::size_t integerDigits = text.size();
      text += '.';
      // The count starts at the whole part's digits: "123" gets 22 decimals, "7" gets 24, both 25
      // digits in all.
      for (std::size_t d = integerDigits; d < kLongDigits; ++d) text += static_cast<char>('0' + digit(random));
      v.push_back(std::move(text));
    }
    return v;
  }();
  return texts;
}

const std::vector<SexagesimalTexts>& HmsTexts() {
  static const auto texts = Sexagesimal(kHmsSeed, 24);
  return texts;
}

const std::vector<SexagesimalTexts>& DmsTexts() {
  static const auto texts = Sexagesimal(kDmsSeed, 90);
  return texts;
}

const std::vector<double>& DegreeValues() {
  static const auto values = [] {
    std::mt19937_64 random(kDegreeSeed);
    std::uniform_real_distribution<double> value(-90, 360);
    // Sized, not just reserved, because the loop below assigns to existing elements.
    std::vector<double> v(kInputCount);
    for (auto& x : v) x = value(random);
    return v;
  }();
  return values;
}

const std::vector<double>& WholeValues() {
  static const auto values = [] {
    std::mt19937_64 random(kWholeSeed);
    std::uniform_int_distribution<int> value(0, 59);
    std::vector<double> v(kInputCount);
    for (auto& x : v) x = value(random);
    return v;
  }();
  return values;
}

// For 100 bytes: 25 blanks, 43 zeros, the 7 of the number, 25 blanks. Sizes from 13 up leave room
// for the number; where it does not fit, the unsigned count of zeros wraps around.
std::string LongNumberText(std::size_t bytes) {
  constexpr std::string_view kNumber = "123.456";
  const std::size_t blanks = bytes / 4;
  const std::size_t zeros = bytes - 2 * blanks - kNumber.size();
  std::string text(blanks, ' ');
  text.append(zeros, '0');
  text += kNumber;
  text.append(bytes - text.size(), ' ');
  return text;
}

}  // namespace orvessa::bench
