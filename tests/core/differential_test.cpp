// The product against the x87 reference on seeded random inputs: every
// outcome (the double's bits, the text, the range failure, the error and its
// message) must be the same. The makers aim at the edges: exact ties of the
// second rounding and of the seconds, carries, long and short digit runs,
// exponents, the sign texts a panel can hold, and strangers in the text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "core/errors.h"
#include "tests/core/implementations.h"

namespace orvessa {
namespace {

using testing::Implementation;

// The seeded random choices that the makers below draw from.
class Picker {
 public:
  explicit Picker(unsigned seed) : random_(seed) {}
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

 private:
  std::mt19937_64 random_;
};

// The sign texts of the D M S panel's label: the two it shows, and what a
// slip could leave there.
constexpr const char* kSignTexts[] = {"", "+", "-", "- ", "+-", " -", "--"};

// Number texts: 0 to 40 digits split at a random place, the separator, an
// exponent (now and then near the limits of a double and of the extended
// format), signs and blanks, and now and then a stranger in place of a byte.
class TextMaker : public Picker {
 public:
  explicit TextMaker(unsigned seed) : Picker(seed) {}

  std::string operator()(char separator) {
    std::string text(Pick(0, 8) == 0 ? Pick(1, 3) : 0, ' ');
    if (Pick(0, 2) == 0) text += kSignTexts[Pick(1, 4)];
    const int digits = Pick(0, 9) == 0 ? Pick(0, 40) : Pick(1, 19);
    const int integerDigits = Pick(0, digits);
    const bool withSeparator = Pick(0, 5) != 0;
    const bool leadingZeros = Pick(0, 7) == 0;
    for (int i = 0; i < digits; ++i) {
      if (withSeparator && i == integerDigits) text += separator;
      text += static_cast<char>('0' + (leadingZeros && i < digits / 2 ? 0 : Pick(0, 9)));
    }
    if (withSeparator && integerDigits == digits) text += separator;
    if (Pick(0, 3) == 0) {
      text += Pick(0, 1) ? 'e' : 'E';
      const int sign = Pick(0, 2);
      if (sign != 0) text += sign == 1 ? '-' : '+';
      static constexpr int kExponentEdges[] = {30, 300, 310, 330, 499, 500, 4900, 4940, 5000};
      if (Pick(0, 9) != 0) text += std::to_string(Pick(0, 3) == 0 ? kExponentEdges[Pick(0, 8)] + Pick(-9, 9) : Pick(0, 30));
    }
    if (Pick(0, 8) == 0) text.append(static_cast<std::size_t>(Pick(1, 3)), ' ');
    if (!text.empty() && Pick(0, 12) == 0) {
      constexpr char kStrangers[] = ":/;<=>?@`x ,.+-eE\t\x80\xff";
      text[static_cast<std::size_t>(Pick(0, static_cast<int>(text.size()) - 1))] =
          kStrangers[Pick(0, sizeof kStrangers - 2)];
    }
    return text;
  }
};

// Doubles for the formatting: magnitudes spread over the powers of two from
// 2^-1074 to 2^1023, values on and next to the ties at the fourth decimal,
// exact binary ties, and whole numbers, each with either sign.
class ValueMaker : public Picker {
 public:
  explicit ValueMaker(unsigned seed) : Picker(seed) {}

  double operator()() {
    double v;
    switch (Pick(0, 4)) {
      case 0:
        v = std::ldexp(Uniform(1, 2), Pick(-30, 30));
        break;
      case 1:
        v = std::ldexp(Uniform(1, 2), Pick(-1074, 1023));
        break;
      case 2: {  // k + 0.5 ten-thousandths, as near as a double gets, and its neighbours
        const double tie = (Pick(0, 99999999) + 0.5) / 10000;
        v = Pick(0, 2) == 0 ? tie : std::nextafter(tie, Pick(0, 1) ? 0.0 : 1e9);
        break;
      }
      case 3:  // exact binary ties such as 0.03125 and 2.03125
        v = std::ldexp(static_cast<double>(Pick(0, 1 << 20) * 2 + 1), -Pick(1, 12));
        break;
      default:
        v = std::ldexp(static_cast<double>(Pick(0, 1 << 30)), Pick(0, 30));
        break;
    }
    return Pick(0, 1) ? -v : v;
  }
};

// Typed fields for the conversions: numbers with 0 to 12 decimals across
// and a little beyond each field's range, exact ties of the rounded seconds
// ((2j + 1) / 32 degrees is an odd number of half seconds of time and of
// arc), values just short of a carry, and a few exponents.
class FieldMaker : public Picker {
 public:
  explicit FieldMaker(unsigned seed) : Picker(seed) {}

  std::string operator()(double low, double high, char separator) {
    char text[64];
    switch (Pick(0, 5)) {
      case 0:
        std::snprintf(text, sizeof text, "%.5f", (2.0 * Pick(0, 11519) + 1) / 32 * (Pick(0, 3) == 0 ? -1 : 1));
        break;
      case 1:
        std::snprintf(text, sizeof text, "%.*f", Pick(4, 9),
                      Pick(0, static_cast<int>(high)) - std::pow(10.0, -Pick(3, 8)));
        break;
      case 2:
        std::snprintf(text, sizeof text, "%de%d", Pick(1, 9999), -Pick(0, 4));
        break;
      default:
        std::snprintf(text, sizeof text, "%.*f", Pick(0, 12), Uniform(low - 1, high + 1));
        break;
    }
    std::string out = text;
    for (char& c : out) {
      if (c == '.') c = separator;
    }
    return out;
  }
};

// An outcome as one comparable text.
template <typename Call>
std::string Outcome(const Call& call) {
  try {
    return call();
  } catch (const EConvertError& e) {
    return "EConvertError " + e.message();
  } catch (const Exception& e) {
    return "error " + e.message();
  }
}

std::string Text(const ConversionResult& r) { return (r.rangeFailure ? "range failure " : "") + r.text; }

class Differential : public ::testing::Test {
 protected:
  void SetUp() override {
    reference_ = testing::X87Reference();
    if (reference_ == nullptr) GTEST_SKIP() << "no x87 unit on this host";
  }

  // ParseNumber's double (its bits, so that -0 and 0 differ) and both
  // formattings of it.
  static std::string Number(const Implementation& impl, const std::string& text, char separator) {
    return Outcome([&] {
      const double v = impl.parseNumber(text, separator);
      return std::to_string(std::bit_cast<std::uint64_t>(v)) + " " + impl.formatWhole(v, separator) + " " +
             impl.formatFixed4(v, separator);
    });
  }

  const Implementation& product_ = testing::Product();
  const Implementation* reference_ = nullptr;
};

TEST_F(Differential, ParseNumberAndFormatting) {
  TextMaker make(20261221);
  for (int i = 0; i < 200'000; ++i) {
    const char separator = i % 4 == 3 ? ',' : '.';
    const std::string text = make(separator);
    ASSERT_EQ(Number(product_, text, separator), Number(*reference_, text, separator)) << "'" << text << "'";
  }
}

// Texts in bulk on ParseNumber's quickest roads: up to 19 digits with
// scales from 10^-30 to 10^30, 20 to 60 digits, and texts that print a value
// next to a tie of the second rounding (the midpoint between two doubles)
// with 16 to 19 digits, where the extended rounding decides the double.
// Then runs of thousands of digits up to and past the extended format.
TEST_F(Differential, ParseNumberShortTextsInBulk) {
  Picker pick(20270101);
  std::string text;
  for (int i = 0; i < 2'000'000; ++i) {
    const char separator = i % 8 == 7 ? ',' : '.';
    text.clear();
    if (i % 2 == 0) {
      if (pick.Pick(0, 3) == 0) text += '-';
      // A quarter of them past the 19 digits of a 64-bit whole number.
      const int digits = pick.Pick(0, 3) == 0 ? pick.Pick(20, 60) : pick.Pick(1, 19);
      const int integerDigits = pick.Pick(0, digits);
      for (int d = 0; d < digits; ++d) {
        if (d == integerDigits) text += separator;
        text += static_cast<char>('0' + pick.Pick(0, 9));
      }
      // Appended: GCC 12 for MinGW-w64 warns falsely (-Wrestrict) on "e" + string.
      if (pick.Pick(0, 3) == 0) text.append("e").append(std::to_string(pick.Pick(-30, 30)));
    } else {
      // The midpoint of a double and the next one up, printed with up to 19
      // significant digits: within a few units of the extended format's
      // last bit from the tie.
      const double low = std::ldexp(pick.Uniform(1, 2), pick.Pick(-60, 70));
      const long double midpoint =
          (static_cast<long double>(low) + static_cast<long double>(std::nextafter(low, 2 * low))) / 2;
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.*Le", pick.Pick(15, 18), midpoint);
      text = buffer;
      if (separator != '.') text[text.find('.')] = separator;
    }
    ASSERT_EQ(Number(product_, text, separator), Number(*reference_, text, separator)) << "'" << text << "'";
  }
  // Where the accumulator first passes 2^64 = 18446744073709551616, and
  // runs of nines that carry.
  for (const char* edge : {"18446744073709551615", "18446744073709551616", "184467440737095516159",
                           "184467440737095516160", "18446744073709551617.5", "1844674407370955161.6e1",
                           "99999999999999999999", "999999999999999999999999", "0.000184467440737095516165"}) {
    ASSERT_EQ(Number(product_, edge, '.'), Number(*reference_, edge, '.')) << "'" << edge << "'";
  }
  for (int i = 0; i < 400; ++i) {
    text.assign(static_cast<std::size_t>(pick.Pick(4900, 4960)), '9');
    for (char& c : text) c = pick.Pick(0, 9) == 0 ? static_cast<char>('0' + pick.Pick(0, 9)) : c;
    text.insert(static_cast<std::size_t>(pick.Pick(0, 4900)), 1, '.');
    text.append("e").append(std::to_string(pick.Pick(-4999, 0)));
    ASSERT_EQ(Number(product_, text, '.'), Number(*reference_, text, '.')) << "'" << text.substr(0, 40) << "...'";
  }
}

// The short road of typed numbers and its borders, in bulk: a sign or none,
// digits with a separator or none in texts of 1 to 24 bytes (the road takes
// up to 19; one to eight fraction digits end most of them), now and then a
// text that leaves the shape at its first byte (a blank) or its last (a
// blank, an exponent, a second separator, a letter), and long runs whose leading zeros come in
// blocks of eight and more before 15 to 25 significant digits.
TEST_F(Differential, ParseNumberTypedShapesInBulk) {
  Picker pick(20270102);
  std::string text;
  for (int i = 0; i < 1'000'000; ++i) {
    // Now and then a blank as the separator, which a leading blank must
    // not be taken for.
    const char separator = i % 8 == 7 ? ',' : i % 32 == 5 ? ' ' : '.';
    text.clear();
    if (pick.Pick(0, 15) == 0) text += ' ';
    const int sign = pick.Pick(0, 3);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    if (i % 16 == 15) {
      text.append(static_cast<std::size_t>(pick.Pick(0, 40)), '0');
      const int integerDigits = pick.Pick(0, 6);
      for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + pick.Pick(0, 9));
      text += separator;
      text.append(static_cast<std::size_t>(pick.Pick(0, 40)), '0');
      const int significant = pick.Pick(15, 25);
      for (int d = 0; d < significant; ++d) text += static_cast<char>('0' + pick.Pick(d == 0 ? 1 : 0, 9));
    } else {
      const int integerDigits = pick.Pick(0, 3) == 0 ? pick.Pick(0, 20) : pick.Pick(0, 3);
      for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + pick.Pick(0, 9));
      if (pick.Pick(0, 8) != 0) {
        text += separator;
        const int fractionDigits = pick.Pick(0, 3) == 0 ? pick.Pick(0, 20) : pick.Pick(0, 8);
        for (int d = 0; d < fractionDigits; ++d) text += static_cast<char>('0' + pick.Pick(0, 9));
      }
    }
    // Now and then a byte just outside '0' to '9', or with its top bit set
    // (0xBA less '0' carries when eight bytes are checked at once), among
    // the digits.
    if (!text.empty() && pick.Pick(0, 11) == 0) {
      constexpr char kNearDigits[] = "/:\x7f\x80\xb9\xba\xc0\xff";
      text[static_cast<std::size_t>(pick.Pick(0, static_cast<int>(text.size()) - 1))] =
          kNearDigits[pick.Pick(0, sizeof kNearDigits - 2)];
    }
    if (pick.Pick(0, 9) == 0) {
      constexpr const char* kTails[] = {" ", "e", "e2", "E-3", ".", ",", "x", "5 ", "\t"};
      text += kTails[pick.Pick(0, 8)];
    }
    ASSERT_EQ(Number(product_, text, separator), Number(*reference_, text, separator)) << "'" << text << "'";
  }
}

TEST_F(Differential, FormattingAndRoundings) {
  ValueMaker make(7);
  for (int i = 0; i < 200'000; ++i) {
    const double v = make();
    ASSERT_EQ(product_.formatFixed4(v, '.'), reference_->formatFixed4(v, '.')) << std::hexfloat << v;
    ASSERT_EQ(product_.formatWhole(v, ','), reference_->formatWhole(v, ',')) << std::hexfloat << v;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(product_.wholePart(v)), std::bit_cast<std::uint64_t>(reference_->wholePart(v)))
        << std::hexfloat << v;
    ASSERT_EQ(Outcome([&] { return std::to_string(std::bit_cast<std::uint64_t>(product_.roundHalfEven(v))); }),
              Outcome([&] { return std::to_string(std::bit_cast<std::uint64_t>(reference_->roundHalfEven(v))); }))
        << std::hexfloat << v;
  }
}

TEST_F(Differential, Conversions) {
  FieldMaker make(99);
  for (int i = 0; i < 100'000; ++i) {
    const char separator = i % 4 == 3 ? ',' : '.';
    const std::string ra = make(0, 360, separator);
    ASSERT_EQ(Outcome([&] { return Text(product_.decimalToHms(ra, separator)); }),
              Outcome([&] { return Text(reference_->decimalToHms(ra, separator)); }))
        << ra;
    const std::string dec = make(-90, 90, separator);
    ASSERT_EQ(Outcome([&] { return Text(product_.decimalToDms(dec, separator)); }),
              Outcome([&] { return Text(reference_->decimalToDms(dec, separator)); }))
        << dec;
    const std::string h = make(0, 24, separator), m = make(0, 59, separator), s = make(0, 59, separator);
    ASSERT_EQ(Outcome([&] { return Text(product_.hmsToDecimal(h, m, s, separator)); }),
              Outcome([&] { return Text(reference_->hmsToDecimal(h, m, s, separator)); }))
        << h << " " << m << " " << s;
    const std::string sign = kSignTexts[make.Pick(0, 6)], d = make(0, 90, separator);
    ASSERT_EQ(Outcome([&] { return Text(product_.dmsToDecimal(sign, d, m, s, separator)); }),
              Outcome([&] { return Text(reference_->dmsToDecimal(sign, d, m, s, separator)); }))
        << "'" << sign << "' " << d << " " << m << " " << s;
  }
}

// Every whole degree and hour with every whole minute, as the panels are
// mostly filled in, beside seconds whole, with decimals and of either sign,
// with both sign texts: the whole minutes' quotients by 60 and the whole
// hours and minutes of time meet each kind of seconds.
TEST_F(Differential, WholeDegreesHoursAndMinutes) {
  Picker pick(20270103);
  constexpr const char* kSeconds[] = {"0", "-0", "30", "59", "0.5", "12.25", "59.99", "1e1", "0.0001"};
  for (int whole = 0; whole <= 90; ++whole) {
    for (int minutes = 0; minutes < 60; ++minutes) {
      for (int draw = 0; draw < 6; ++draw) {
        const std::string d = std::to_string(whole), m = std::to_string(minutes);
        std::string s = kSeconds[pick.Pick(0, 8)];
        if (pick.Pick(0, 1) == 0) s = std::to_string(pick.Uniform(0, 59)).substr(0, static_cast<std::size_t>(pick.Pick(1, 9)));
        const std::string sign = pick.Pick(0, 1) == 0 ? "-" : "+";
        ASSERT_EQ(Outcome([&] { return Text(product_.dmsToDecimal(sign, d, m, s, '.')); }),
                  Outcome([&] { return Text(reference_->dmsToDecimal(sign, d, m, s, '.')); }))
            << "'" << sign << "' " << d << " " << m << " " << s;
        if (whole > 24) continue;
        ASSERT_EQ(Outcome([&] { return Text(product_.hmsToDecimal(d, m, s, '.')); }),
                  Outcome([&] { return Text(reference_->hmsToDecimal(d, m, s, '.')); }))
            << d << " " << m << " " << s;
      }
    }
  }
}

}  // namespace
}  // namespace orvessa
