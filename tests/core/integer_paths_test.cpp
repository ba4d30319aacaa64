// The integer paths against the general extended-format procedures: on
// millions of inputs drawn to cover every branch, both must give the same
// double bit for bit, and the integer path must decline what it cannot do.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "core/conversions_internal.h"
#include "core/fp_environment.h"
#include "core/integer_paths.h"
#include "core/number_text.h"
#include "core/number_text_internal.h"

namespace orvessa::detail {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The integer path's double, or nullopt when it declines.
std::optional<double> Short(const std::string& text, char separator = '.') {
  const std::uint64_t bits = ParseShortNumber(text, separator);
  return bits == kDeclined ? std::nullopt : std::optional<double>(std::bit_cast<double>(bits));
}

// The general procedure's double, or nullopt when it throws.
std::optional<double> General(const std::string& text) {
  FpEnvironmentGuard guard;
  try {
    return ParseNumberGeneral(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// True when the text's exact value, rounded to 64 bits, lies exactly half
// way between two doubles: there the second rounding decides the result.
bool ExtendedHalfWay(const std::string& text) {
  const long double extended = std::strtold(text.c_str(), nullptr);
  std::uint64_t significand;
  std::memcpy(&significand, &extended, sizeof significand);  // x87 format: significand first
  return (significand & 0x7FF) == 0x400;
}

// The seeded random choices that the makers of inputs below draw from.
class Picker {
 public:
  explicit Picker(unsigned seed) : random_(seed) {}
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

 private:
  std::mt19937_64 random_;
};

// Random texts of the number syntax, most of them in the integer path's
// domain and some just outside it: 1 to 21 digits split at a random place,
// a separator, an exponent, signs and blanks here and there.
class TextMaker : public Picker {
 public:
  explicit TextMaker(unsigned seed) : Picker(seed) {}

  std::string operator()() {
    std::string text(Pick(0, 8) == 0 ? Pick(1, 3) : 0, ' ');
    if (Pick(0, 3) == 0) text += Pick(0, 1) ? '-' : '+';
    const int digits = Pick(0, 9) == 0 ? Pick(0, 21) : Pick(1, 19);
    const int integerDigits = Pick(0, digits);
    const bool separator = Pick(0, 5) != 0;
    for (int i = 0; i < digits; ++i) {
      if (separator && i == integerDigits) text += '.';
      text += static_cast<char>('0' + Pick(0, 9));
    }
    if (separator && integerDigits == digits) text += '.';
    if (Pick(0, 4) == 0) {
      text += Pick(0, 1) ? 'e' : 'E';
      const int sign = Pick(0, 2);
      if (sign != 0) text += sign == 1 ? '-' : '+';
      if (Pick(0, 9) != 0) text += std::to_string(Pick(0, 30));
    }
    if (Pick(0, 8) == 0) text.append(static_cast<std::size_t>(Pick(1, 3)), ' ');
    // Now and then a character next to the digits in the code table, or
    // none of ours, in place of one: the text must then be refused alike.
    if (!text.empty() && Pick(0, 9) == 0) {
      constexpr char kStrangers[] = ":/;<=>?@`x ,.+-eE\x80\xff\xfa";
      text[static_cast<std::size_t>(Pick(0, static_cast<int>(text.size()) - 1))] =
          kStrangers[Pick(0, sizeof kStrangers - 2)];
    }
    return text;
  }
};

TEST(ParseShortNumber, AgreesWithTheGeneralProcedureBitForBit) {
  constexpr int kTexts = 2'000'000;
  TextMaker make(20261220);
  int taken = 0;
  int halfWay = 0;
  for (int i = 0; i < kTexts; ++i) {
    const std::string text = make();
    const auto fast = Short(text);
    if (!fast) continue;
    ++taken;
    const auto general = General(text);
    ASSERT_TRUE(general.has_value()) << "integer path accepted what the general one refuses: " << text;
    ASSERT_EQ(Bits(*fast), Bits(*general)) << text;
    if (ExtendedHalfWay(text)) ++halfWay;
  }
  // The draw must reach the path, and the double-rounding cases within it.
  EXPECT_GT(taken, kTexts / 2);
  EXPECT_GT(halfWay, 100);
}

TEST(ParseShortNumber, DeclinesWhatItCannotDoExactly) {
  const char* declined[] = {
      "",       " ",          "+",     "-",      "e5",          "1,5",   "1.2.3",     "1 e5",  "\t1",
      "12x",    "1e500",      "1e0500", "1e5000", "1e-499x", "1e4999",
      "12345678901234567890",         // 20 digits
      "0.0000000000000000001",        // scale -19
      "1e20",                         // 10^20 is past 2^64
      "18446744073709551616e0",       // 2^64, 20 digits
      "2e19",                         // 2 × 10^19 is past 2^64
  };
  for (const char* text : declined) EXPECT_FALSE(Short(text).has_value()) << text;
}

TEST(ParseShortNumber, FollowsTheSeparatorGivenToIt) {
  EXPECT_EQ(Short("1,5", ',').value(), 1.5);
  EXPECT_FALSE(Short("1.5", ',').has_value());
  EXPECT_EQ(Bits(Short("-.").value()), Bits(-0.0));
  EXPECT_EQ(Bits(Short("-0e-400").value()), Bits(-0.0));
}

TEST(DivideNormalized, MatchesIntegerDivision) {
  std::mt19937_64 random(1);
  __extension__ typedef unsigned __int128 UInt128;
  for (int i = 0; i < 1'000'000; ++i) {
    // Divisors near both ends of [2^63, 2^64), high words up to d - 1.
    const std::uint64_t d = (1ULL << 63) | (random() >> (random() % 64));
    const std::uint64_t u1 = i % 3 == 0 ? d - 1 - (random() % 3) : random() % d;
    const std::uint64_t u0 = i % 5 == 0 ? ~0ULL : random();
    std::uint64_t r;
    const std::uint64_t q = DivideNormalized(u1, u0, d, Reciprocal(d), r);
    const UInt128 n = (static_cast<UInt128>(u1) << 64) | u0;
    ASSERT_EQ(q, static_cast<std::uint64_t>(n / d)) << u1 << ":" << u0 << " / " << d;
    ASSERT_EQ(r, static_cast<std::uint64_t>(n % d)) << u1 << ":" << u0 << " / " << d;
  }
}

// QuotientToDoubleBits against the x87 unit itself: m and d are exact in the
// extended format, so (long double)m / d is the correctly rounded 64-bit
// quotient, and its conversion the second rounding.
double X87Quotient(std::uint64_t m, std::uint64_t d) {
  FpEnvironmentGuard guard;
  const long double q = static_cast<long double>(m) / static_cast<long double>(d);
  return static_cast<double>(q);
}

TEST(QuotientToDoubleBits, MatchesTheX87Division) {
  std::mt19937_64 random(42);
  for (int i = 0; i < 1'000'000; ++i) {
    const std::uint64_t m = random() >> (random() % 64);
    const std::uint64_t d = (random() >> (1 + random() % 63)) | 1;
    if (m == 0) continue;
    ASSERT_EQ(QuotientToDoubleBits(m, d), Bits(X87Quotient(m, d))) << m << " / " << d;
  }
  // Ties at the second rounding, and carries out of 53 and 64 bits.
  const std::uint64_t edges[][2] = {
      {(1ULL << 53) + 1, 1}, {(1ULL << 53) + 3, 1}, {~0ULL, 1}, {~0ULL, 3}, {(1ULL << 63) - 1, 1},
      {1, 1}, {1, 10}, {1, 1000000000000000000ULL}, {999999999999999999ULL, 1000000000000000000ULL},
  };
  for (const auto& [m, d] : edges) EXPECT_EQ(QuotientToDoubleBits(m, d), Bits(X87Quotient(m, d))) << m << " / " << d;
}

// The integer paths' texts, or nullopt when they decline.
std::optional<std::string> Fixed4Short(double v, char separator) {
  char text[kShortTextSize];
  const std::size_t length = FormatFixed4Short(v, separator, text);
  return length == 0 ? std::nullopt : std::optional<std::string>(std::string(text, length));
}

std::optional<std::string> WholeShort(double v) {
  char text[kShortTextSize];
  const std::size_t length = FormatWholeShort(v, text);
  return length == 0 ? std::nullopt : std::optional<std::string>(std::string(text, length));
}

std::string GeneralFixed4(double v) {
  FpEnvironmentGuard guard;
  return FormatFixed4Unguarded(v);
}

std::string GeneralWhole(double v) {
  FpEnvironmentGuard guard;
  return FormatWholeUnguarded(v);
}

// Doubles for the formatting paths: magnitudes spread evenly over the
// powers of two from 2^-24 to 2^24, values on and next to the ties at the
// fourth decimal, and whole numbers, each with either sign.
class ValueMaker : public Picker {
 public:
  explicit ValueMaker(unsigned seed) : Picker(seed) {}

  double operator()() {
    double v;
    switch (Pick(0, 3)) {
      case 0:
        v = std::ldexp(Uniform(1, 2), Pick(-24, 24));
        break;
      case 1: {  // k + 0.5 ten-thousandths, as near as a double gets, and its neighbours
        const double tie = (Pick(0, 99999999) + 0.5) / 10000;
        v = Pick(0, 2) == 0 ? tie : std::nextafter(tie, Pick(0, 1) ? 0.0 : 1e9);
        break;
      }
      case 2:  // exact binary ties such as 0.03125 and 2.03125
        v = std::ldexp(static_cast<double>(Pick(0, 1 << 20) * 2 + 1), -Pick(1, 12));
        break;
      default:
        v = Pick(0, 100000);
        break;
    }
    return Pick(0, 1) ? -v : v;
  }
};

TEST(FormatFixed4Short, AgreesWithTheGeneralProcedure) {
  constexpr int kValues = 2'000'000;
  ValueMaker make(7);
  int taken = 0;
  for (int i = 0; i < kValues; ++i) {
    const double v = make();
    const auto fast = Fixed4Short(v, '.');
    if (!fast) continue;
    ++taken;
    ASSERT_EQ(*fast, GeneralFixed4(v)) << std::hexfloat << v;
  }
  EXPECT_GT(taken, kValues * 9 / 10);
  for (double v : {0.0, -0.0, 1e-300, -4.9e-324, 9.5367431640625e-07, 9.999999e-6, 1e-5, 5e-5, 4.9999e-5,
                   8388607.99, 99999.99995, 9999.999949999}) {
    const auto fast = Fixed4Short(v, ',');
    ASSERT_TRUE(fast.has_value()) << v;
    EXPECT_EQ(*fast, [&] { SetDecimalSeparator(','); auto t = GeneralFixed4(v); SetDecimalSeparator('.'); return t; }())
        << std::hexfloat << v;
  }
  // Either side of every power of ten in reach, where N changes.
  for (int k = -7; k <= 6; ++k) {
    const double power = std::pow(10.0, k);
    for (double v : {std::nextafter(power, 0.0), power, std::nextafter(power, 1e9), -power}) {
      ASSERT_EQ(Fixed4Short(v, '.').value(), GeneralFixed4(v)) << std::hexfloat << v;
    }
  }
  for (double v : {8388608.0, 12345678.9, std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_FALSE(Fixed4Short(v, '.').has_value()) << v;
  }
}

TEST(FormatWholeShort, AgreesWithTheGeneralProcedure) {
  ValueMaker make(8);
  for (int i = 0; i < 200'000; ++i) {
    const double v = make();
    if (const auto fast = WholeShort(v)) {
      ASSERT_EQ(*fast, GeneralWhole(v)) << std::hexfloat << v;
    }
  }
  for (double v : {0.0, -0.0, 59.0, -1.0, 999999999999999.0}) EXPECT_EQ(WholeShort(v).value(), GeneralWhole(v));
  for (double v : {0.5, -2.5, 1e15, 1e-310, std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(WholeShort(v).has_value()) << v;
  }
}

// A conversion's outcome as one text: the result, "range failure", or the
// parse failure's message.
std::string Outcome(const ConversionResult& r) { return r.rangeFailure ? "range failure: " + r.text : r.text; }

template <typename Convert>
std::string GeneralOutcome(Convert&& convert) {
  FpEnvironmentGuard guard;
  try {
    return Outcome(convert());
  } catch (const Exception& e) {
    return std::string("parse failure: ") + e.what();
  }
}

// Typed texts for the conversions: numbers with 0 to 12 decimals across and
// a little beyond each field's range, exact ties of the rounded seconds
// ((2j + 1) / 32 degrees is an odd number of half seconds of time and of
// arc), values just short of a carry, and a few with exponents.
class FieldMaker : public Picker {
 public:
  explicit FieldMaker(unsigned seed) : Picker(seed) {}

  std::string operator()(double low, double high) {
    char text[64];
    switch (Pick(0, 5)) {
      case 0:  // an exact tie of the seconds
        std::snprintf(text, sizeof text, "%.5f", (2.0 * Pick(0, 11519) + 1) / 32 * (Pick(0, 3) == 0 ? -1 : 1));
        break;
      case 1:  // just short of a whole unit: carries
        std::snprintf(text, sizeof text, "%.*f", Pick(4, 9), Pick(0, static_cast<int>(high)) - std::pow(10.0, -Pick(3, 8)));
        break;
      case 2:
        std::snprintf(text, sizeof text, "%de%d", Pick(1, 9999), -Pick(0, 4));
        break;
      default:
        std::snprintf(text, sizeof text, "%.*f", Pick(0, 12),
                      Uniform(low - 1, high + 1));
        break;
    }
    return text;
  }

};

TEST(ConversionsShort, AgreeWithTheGeneralProcedures) {
  constexpr int kCases = 300'000;
  FieldMaker make(99);
  int taken = 0;
  for (int i = 0; i < kCases; ++i) {
    ConversionResult fast;
    const std::string ra = make(0, 360);
    if (DecimalToHmsShort(ra, '.', fast)) {
      ++taken;
      ASSERT_EQ(Outcome(fast), GeneralOutcome([&] { return DecimalToHmsGeneral(ra); })) << ra;
    }
    const std::string dec = make(-90, 90);
    if (DecimalToDmsShort(dec, '.', fast)) {
      ++taken;
      ASSERT_EQ(Outcome(fast), GeneralOutcome([&] { return DecimalToDmsGeneral(dec); })) << dec;
    }
    const std::string h = make(0, 24), m = make(0, 59), sec = make(0, 59);
    if (HmsToDecimalShort(h, m, sec, '.', fast)) {
      ++taken;
      ASSERT_EQ(Outcome(fast), GeneralOutcome([&] { return HmsToDecimalGeneral(h, m, sec); }))
          << h << " " << m << " " << sec;
    }
    const std::string sign = make.Pick(0, 1) ? "-" : "+", d = make(0, 90);
    if (DmsToDecimalShort(sign, d, m, sec, '.', fast)) {
      ++taken;
      ASSERT_EQ(Outcome(fast), GeneralOutcome([&] { return DmsToDecimalGeneral(sign, d, m, sec); }))
          << sign << " " << d << " " << m << " " << sec;
    }
  }
  EXPECT_GT(taken, 4 * kCases * 9 / 10);
}

// The sums against the x87 unit, on random doubles in the fields' ranges:
// at full precision every rounding to 64 bits can show in the double.
TEST(ConversionsShort, SumsMatchTheX87Unit) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> hours(0, 24), sixty(0, 59), pole(0, 90);
  int compared = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    const double h = i % 7 == 0 ? std::floor(hours(random)) : hours(random);
    const double m = i % 5 == 0 ? std::floor(sixty(random)) : sixty(random);
    const double s = i % 11 == 0 ? 0 : sixty(random);
    const double d = pole(random);
    std::uint64_t fast;
    long double x87;
    {
      FpEnvironmentGuard guard;
      x87 = static_cast<long double>(h) * 15 + m / 4.0L + s / 240.0L;
    }
    if (HmsDegreesBits(Bits(h), Bits(m), Bits(s), fast)) {
      ++compared;
      ASSERT_EQ(fast, Bits(static_cast<double>(x87))) << std::hexfloat << h << " " << m << " " << s;
    }
    {
      FpEnvironmentGuard guard;
      x87 = static_cast<long double>(m) / 60 + d + s / 3600.0L;
    }
    if (DmsDegreesBits(Bits(d), Bits(m), Bits(s), fast)) {
      ++compared;
      ASSERT_EQ(fast, Bits(static_cast<double>(x87))) << std::hexfloat << d << " " << m << " " << s;
    }
  }
  EXPECT_GT(compared, 1'900'000);
}

TEST(ConversionsShort, DeclineWhatTheyCannotRead) {
  ConversionResult result{"untouched", false};
  EXPECT_FALSE(DecimalToHmsShort("abc", '.', result));
  EXPECT_FALSE(DecimalToDmsShort("1e400", '.', result));
  EXPECT_FALSE(HmsToDecimalShort("12", "", "0", '.', result));
  EXPECT_FALSE(DmsToDecimalShort("+", "5", "0", "x", '.', result));
  EXPECT_EQ(result.text, "untouched");
  // A range failure before the unreadable field is the path's own answer.
  ASSERT_TRUE(HmsToDecimalShort("25", "abc", "0", '.', result));
  EXPECT_TRUE(result.rangeFailure);
}

}  // namespace
}  // namespace orvessa::detail
