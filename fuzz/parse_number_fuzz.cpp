// Fuzzes ParseNumber with any bytes, under both decimal separators, against
// a reading of the number syntax written again here and against glibc's
// correctly rounded strtold, and checks what FormatFixed4 and FormatWhole
// make of every value it returns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "fuzz/fuzz_support.h"

namespace {

using orvessa::fuzz::Describe;
using orvessa::fuzz::Outcome;
using Kind = Outcome::Kind;

// What the syntax alone says of a text: blanks, a sign, digits with at most
// one separator, an exponent whose reading stops once it reaches 500, blanks.
struct Syntax {
  bool valid = false;
  bool negative = false;
  std::string digits;       // the integer digits, then the fraction digits
  long long fraction = 0;   // how many of them follow the separator
  long long exponent = 0;   // as typed, with its sign
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Syntax ReadSyntax(std::string_view t, char separator) {
  Syntax s;
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) s.negative = t[i++] == '-';
  bool number = false;
  while (i < t.size() && IsDigit(t[i])) s.digits += t[i++], number = true;
  if (i < t.size() && t[i] == separator) {
    ++i;
    number = true;
    while (i < t.size() && IsDigit(t[i])) s.digits += t[i++], ++s.fraction;
  }
  if (!number) return s;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    while (i < t.size() && IsDigit(t[i]) && s.exponent < 500) s.exponent = s.exponent * 10 + (t[i++] - '0');
    if (minus) s.exponent = -s.exponent;
  }
  while (i < t.size() && t[i] == ' ') ++i;
  s.valid = i == t.size();
  return s;
}

// The distance between adjacent doubles at the magnitude of x.
long double DoubleUlp(long double x) {
  if (x == 0) return std::ldexp(1.0L, -1074);
  int binaryExponent = 0;
  std::frexp(std::fabs(x), &binaryExponent);
  return std::ldexp(1.0L, std::max(binaryExponent - 53, -1074));
}

void CheckValue(const Syntax& syntax, const Outcome& got, std::string_view input) {
  const Kind kind = got.kind;
  // Significant digits: the accumulator holds them all as one whole number.
  const std::size_t firstNonZero = syntax.digits.find_first_not_of('0');
  const long long significant =
      firstNonZero == std::string::npos ? 0 : static_cast<long long>(syntax.digits.size() - firstNonZero);
  const long long scale = syntax.exponent - syntax.fraction;

  // 10^4933 exceeds the extended format's largest value (1.19e4932).
  if (significant >= 4934) {
    FUZZ_CHECK(kind == Kind::kConvertError, input) << "digits beyond the extended format: " << Describe(got);
    return;
  }
  if (significant == 4933) return;  // the accumulator may or may not overflow

  const auto checkZero = [&] {
    FUZZ_CHECK(kind == Kind::kValue && got.value == 0 && std::signbit(got.value) == syntax.negative, input)
        << "expected a zero with the sign typed: " << Describe(got);
  };
  if (significant == 0 || scale <= -5120) return checkZero();

  // The value is 0.d1d2... x 10^(magnitude + 1).
  const long long magnitude = significant - 1 + scale;
  if (magnitude >= 4933) {
    FUZZ_CHECK(kind == Kind::kConvertError, input) << "beyond the extended format: " << Describe(got);
    return;
  }
  if (magnitude == 4932) {
    FUZZ_CHECK(kind == Kind::kConvertError || kind == Kind::kOverflow, input) << Describe(got);
    return;
  }
  if (magnitude >= 309) {
    FUZZ_CHECK(kind == Kind::kOverflow, input) << "beyond a double: " << Describe(got);
    return;
  }
  if (magnitude <= 307) {
    FUZZ_CHECK(kind == Kind::kValue, input) << "a number within a double: " << Describe(got);
  }
  if (kind == Kind::kOverflow) return;  // 10^308 to 10^309 may round beyond the largest double
  FUZZ_CHECK(kind == Kind::kValue, input) << Describe(got);

  // glibc's strtold rounds the exact decimal value once, correctly.
  const std::string canonical =
      (syntax.negative ? "-" : "") + syntax.digits.substr(firstNonZero) + "e" + std::to_string(scale);
  const long double exact = std::strtold(canonical.c_str(), nullptr);
  const double v = got.value;
  FUZZ_CHECK(std::isfinite(v), input) << "a parsed value is finite: " << v;
  FUZZ_CHECK(v == 0 ? std::signbit(v) == syntax.negative : (v < 0) == syntax.negative, input)
      << "sign of " << v;

  if (static_cast<long long>(syntax.digits.size()) <= 19 && scale >= -27 && scale <= 27) {
    // Short texts: exactly the exact value rounded to extended, then to double.
    const double twice = static_cast<double>(exact);
    FUZZ_CHECK(std::memcmp(&v, &twice, sizeof v) == 0, input)
        << "expected " << twice << " (" << canonical << "), got " << v;
    return;
  }
  // Longer texts: each digit beyond the 19th and each of the at most three
  // scale factors may round once in the extended format, then the value
  // rounds once to double.
  const long long extendedRoundings = 2 * std::max(0LL, significant - 19) + 8;
  const long double bound = std::fabs(exact) * std::ldexp(static_cast<long double>(extendedRoundings), -64) +
                            DoubleUlp(std::max(std::fabs(exact), std::fabs(static_cast<long double>(v)))) / 2;
  FUZZ_CHECK(std::fabs(static_cast<long double>(v) - exact) <= bound, input)
      << "expected about " << exact << " (" << canonical << "), got " << v;
}

// FormatFixed4 below 1000 shows v to four decimals (seven significant
// digits only from there on).
void CheckFixed4(double v, char separator, std::string_view input) {
  if (std::fabs(v) < 1000) orvessa::fuzz::CheckFourDecimals(orvessa::FormatFixed4(v, {separator}), separator, v, input);
}

// FormatWhole of a whole number below 10^15 is its plain decimal integer.
void CheckWhole(double v, std::string_view input) {
  const double whole = std::trunc(v);
  if (!(std::fabs(whole) < 1e15)) return;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.0f", whole == 0 ? 0.0 : whole);
  FUZZ_CHECK(orvessa::FormatWhole(whole) == expected, input)
      << "FormatWhole(" << whole << ") = '" << orvessa::FormatWhole(whole) << "'";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::ForEachSeparator([&](char separator) {
    const Outcome got = orvessa::fuzz::RunParseEverywhere(text, separator, text);
    orvessa::fuzz::CheckParseFailureMessage(got, text, text);
    const Syntax syntax = ReadSyntax(text, separator);
    if (!syntax.valid) {
      FUZZ_CHECK(got.kind == Kind::kConvertError, text) << "not a number, yet " << Describe(got);
      return;
    }
    CheckValue(syntax, got, text);
    if (got.kind == Kind::kValue) {
      CheckFixed4(got.value, separator, text);
      CheckWhole(got.value, text);
    }
  });
  return 0;
}
