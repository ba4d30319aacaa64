#include "core/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/decimal_form.h"
#include "core/fp_environment.h"
#include "core/integer_paths.h"
#include "core/number_text_internal.h"
#include "core/powers_of_ten.h"

namespace orvessa {

namespace {

char g_decimalSeparator = '.';

// Only the space character is a blank; a tab is an ordinary character.
constexpr char kBlank = ' ';


// e ≤ -5120 reads as zero: 10^5120 is past the largest power the tables
// build (10^4608 · 10^480 · 10^31).
constexpr long long kZeroScale = -(kMaxScaleExponent + 1);

// While the accumulator is at most this, ×10 + digit stays below 2^64 and the
// whole-number accumulator is exact, as the extended one would be.
constexpr std::uint64_t kExactAccumulatorLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit accumulator of steps 3 and 4: exact in 64-bit integers while it
// can be, then in the extended format with each ×10 and +digit rounded to
// nearest. The two agree, since the extended format holds every integer
// below 2^64.
class Accumulator {
 public:
  // Reads digits from p; returns where they end. Stops early, at `end`'s
  // first non-digit or when the extended value overflows.
  const char* Read(const char* p, const char* end) {
    if (!extended_) {
      for (; p != end && IsDigit(*p); ++p) {
        if (whole_ > kExactAccumulatorLimit) {
          extended_ = true;
          value_ = static_cast<long double>(whole_);
          break;
        }
        whole_ = whole_ * 10 + static_cast<unsigned>(*p - '0');
      }
      if (!extended_) return p;
    }
    for (; p != end && IsDigit(*p); ++p) {
      value_ *= 10;
      value_ += static_cast<unsigned>(*p - '0');
      // Past the extended format the text cannot be a number, whatever
      // follows; stop reading rather than crawl through a long text.
      if (std::isinf(value_)) {
        overflowed_ = true;
        return p;
      }
    }
    return p;
  }

  bool overflowed() const { return overflowed_; }
  long double value() const { return extended_ ? value_ : static_cast<long double>(whole_); }

 private:
  std::uint64_t whole_ = 0;
  long double value_ = 0;
  bool extended_ = false;
  bool overflowed_ = false;
};

// The general exponent form, as FormatWhole writes numbers beyond 15 digits
// or below 0.0001: d1, the other digits after the separator, "E", the power.
void AppendExponentForm(std::string& out, const DecimalForm& form) {
  // 1.23456789012346E15, 1E-5
  out += form.digits[0];
  if (form.count > 1) {
    out += DecimalSeparator();
    out.append(form.digits + 1, static_cast<std::size_t>(form.count - 1));
  }
  out += 'E';
  int power = form.exponent - 1;
  if (power < 0) {
    out += '-';
    power = -power;
  }
  char buffer[8];
  char* p = buffer + sizeof buffer;
  do {
    *--p = static_cast<char>('0' + power % 10);
    power /= 10;
  } while (power != 0);
  out.append(p, static_cast<std::size_t>(buffer + sizeof buffer - p));
}

// The first n digits of the form, "0" in place of digits that run out.
void AppendLeadingDigits(std::string& out, const DecimalForm& form, int n) {
  const int present = n < form.count ? n : form.count;
  out.append(form.digits, static_cast<std::size_t>(present));
  out.append(static_cast<std::size_t>(n - present), '0');
}

// No conversion formats an infinity or a NaN; written as "INF", "-INF" and
// "NAN" should anything else ask.
std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

}  // namespace

char DecimalSeparator() noexcept { return g_decimalSeparator; }

void SetDecimalSeparator(char separator) noexcept { g_decimalSeparator = separator; }

namespace detail {

double ParseNumberUnguarded(std::string_view text) {
  if (const auto bits = ParseShortNumber(text, DecimalSeparator()); bits != kDeclined) {
    return std::bit_cast<double>(bits);
  }
  return ParseNumberGeneral(text);
}

double ParseNumberGeneral(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const char separator = DecimalSeparator();

  // 1. Leading blanks.
  while (p != end && *p == kBlank) ++p;

  // 2. One optional sign.
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  // 3. Integer digits into the accumulator.
  Accumulator accumulator;
  const char* const integerStart = p;
  p = accumulator.Read(p, end);
  bool readSomething = p != integerStart;

  // 4. The separator and fraction digits into the same accumulator; f counts
  //    the fraction digits.
  long long fractionDigits = 0;
  if (!accumulator.overflowed() && p != end && *p == separator) {
    ++p;
    readSomething = true;
    const char* const fractionStart = p;
    p = accumulator.Read(p, end);
    fractionDigits = p - fractionStart;
  }
  // 11, early: an overflowed accumulator is no number, whatever follows.
  if (accumulator.overflowed()) throw EConvertError(text);

  // 5. A digit or the separator is needed: "." is zero, "" and "+" are not.
  if (!readSomething) throw EConvertError(text);

  // 6. The exponent: digits are gathered until the value reaches 500.
  int exponent;
  p = ReadExponent(p, end, exponent);

  // 7. Trailing blanks. 8. Then the text must end.
  while (p != end && *p == kBlank) ++p;
  if (p != end) throw EConvertError(text);

  // 9. Scale by 10^e, or zero from e ≤ -5120 on.
  const long long scale = exponent - fractionDigits;
  long double value =
      scale <= kZeroScale ? 0.0L : ScaleByPowerOfTen(accumulator.value(), static_cast<int>(scale));

  // 10. The sign; "-0" is a negative zero.
  if (negative) value = -value;

  // 11. Past the extended format: not a number.
  if (std::isinf(value)) throw EConvertError(text);

  // 12. Round to double; past the largest double is an overflow, below the
  //     smallest a subnormal or zero.
  const auto result = static_cast<double>(value);
  if (std::isinf(result)) throw EOverflow();
  return result;
}

double WholePartUnguarded(double v) {
  // Cutting off the fraction of a double is exact and keeps the sign, so it
  // needs no rounding mode of its own.
  return std::trunc(v);
}

double RoundHalfEvenUnguarded(double v) {
  // The signed 64-bit range: -2^63 ≤ v < 2^63; NaN fails both tests.
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(v >= -kLimit && v < kLimit)) throw EInvalidOp();
  const double whole = std::trunc(v);
  const double fraction = v - whole;  // exact
  double rounded = whole;
  if (std::fabs(fraction) > 0.5 || (std::fabs(fraction) == 0.5 && std::fmod(whole, 2.0) != 0)) {
    rounded = whole + (v < 0 ? -1.0 : 1.0);
  }
  // An integer has no negative zero: -0.4 gives +0.
  return rounded == 0 ? 0.0 : rounded;
}

std::string FormatWholeUnguarded(double v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  // Whole numbers below 10^15, which is all the conversions pass: their
  // 18-digit picture is exact, so the text is the plain integer. 52 -> "52"
  char plain[kShortTextSize];
  if (const std::size_t length = FormatWholeShort(v, plain)) return std::string(plain, length);

  const DecimalForm form = MakeDecimalForm(v, 15, kNoDecimalLimit);
  std::string out;
  if (form.negative) out += '-';
  if (form.exponent > 15 || form.exponent < -3) {
    // 1E15, 1.23456789012346E15, 1E-5
    AppendExponentForm(out, form);
  } else if (form.exponent >= 1) {
    // 12.5, 1000000000000000 would be 1E15 above
    AppendLeadingDigits(out, form, form.exponent);
    if (form.count > form.exponent) {
      out += DecimalSeparator();
      out.append(form.digits + form.exponent, static_cast<std::size_t>(form.count - form.exponent));
    }
  } else {
    // 0, 0.0001
    out += '0';
    if (form.count > 0) {
      out += DecimalSeparator();
      out.append(static_cast<std::size_t>(-form.exponent), '0');
      out.append(form.digits, static_cast<std::size_t>(form.count));
    }
  }
  return out;
}

std::string FormatFixed4Unguarded(double v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  constexpr int kPrecision = 7;
  constexpr int kDecimals = 4;
  const DecimalForm form = MakeDecimalForm(v, kPrecision, kDecimals);
  std::string out;
  if (form.negative) out += '-';
  if (form.exponent > kPrecision) {
    // -12345678.9 -> "-1.234568E7"
    AppendExponentForm(out, form);
    return out;
  }
  // 123.4568, 0.0313, 1234.5680: the integer part, then four decimals.
  if (form.exponent >= 1) AppendLeadingDigits(out, form, form.exponent); else out += '0';
  out += DecimalSeparator();
  int written = 0;
  if (form.exponent < 0) {
    written = -form.exponent < kDecimals ? -form.exponent : kDecimals;
    out.append(static_cast<std::size_t>(written), '0');
  }
  const int first = form.exponent > 0 ? form.exponent : 0;
  for (int i = first; written < kDecimals; ++i, ++written) out += i < form.count ? form.digits[i] : '0';
  return out;
}

}  // namespace detail

namespace {

// Out of line, so that the integer path of ParseNumber needs no stack frame.
[[gnu::noinline]] double ParseNumberGuarded(std::string_view text) {
  FpEnvironmentGuard guard;
  return detail::ParseNumberGeneral(text);
}

}  // namespace

double ParseNumber(std::string_view text) {
  // Most typed numbers take the integer path, which touches no floating-point
  // state and so needs no guard; the rest, and every error, take the general
  // procedure.
  if (const auto bits = detail::ParseShortNumber(text, DecimalSeparator()); bits != detail::kDeclined) {
    return std::bit_cast<double>(bits);
  }
  return ParseNumberGuarded(text);
}

std::string FormatWhole(double v) {
  // Whole numbers, which is what the conversions write, need no guard.
  char text[detail::kShortTextSize];
  if (const std::size_t length = detail::FormatWholeShort(v, text)) return std::string(text, length);
  FpEnvironmentGuard guard;
  return detail::FormatWholeUnguarded(v);
}

std::string FormatFixed4(double v) {
  // Below 2^23 the integer path makes the same picture without a guard.
  char text[detail::kShortTextSize];
  if (const std::size_t length = detail::FormatFixed4Short(v, DecimalSeparator(), text)) return std::string(text, length);
  FpEnvironmentGuard guard;
  return detail::FormatFixed4Unguarded(v);
}

double WholePart(double v) {
  FpEnvironmentGuard guard;
  return detail::WholePartUnguarded(v);
}

double RoundHalfEven(double v) {
  FpEnvironmentGuard guard;
  return detail::RoundHalfEvenUnguarded(v);
}

}  // namespace orvessa
