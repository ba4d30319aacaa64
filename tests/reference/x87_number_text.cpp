// The number text rules in x87 long double: the reading of a typed number
// digit by digit, the decimal form with its exact N, the two writers and the
// two roundings, each in its plainest form, sharing none of the product's
// arithmetic, scanning or digit code.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "tests/reference/x87_environment.h"
#include "tests/reference/x87_powers_of_ten.h"
#include "tests/reference/x87_reference.h"
#include "tests/reference/x87_rules.h"

namespace orvessa::x87 {

namespace {

constexpr char kBlank = ' ';
constexpr int kExponentReadLimit = 500;
// e ≤ -5120 reads as zero: 10^5120 is past the largest power the tables build.
constexpr long long kZeroScale = -(kMaxScaleExponent + 1);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer or fraction digits: each as accumulator × 10 + digit, each step rounded
// in the extended format; stops once the accumulator overflows.
const char* Accumulate(const char* p, const char* end, long double& value, bool& overflowed) {
  for (; p != end && IsDigit(*p); ++p) {
    value *= 10;
    value += static_cast<unsigned>(*p - '0');
    if (std::isinf(value)) {
      overflowed = true;
      return p;
    }
  }
  return p;
}

// The decimal picture: the digits of |v| as characters and N, rounded at
// the precision and the count of decimals.
struct DecimalForm {
  int exponent = 0;
  bool negative = false;
  std::string digits;  // d1 d2 ..., no trailing zeros; empty for zero
};

// d(i + 1), "0" past the last digit.
char Digit(const DecimalForm& form, int i) {
  return static_cast<std::size_t>(i) < form.digits.size() ? form.digits[static_cast<std::size_t>(i)] : '0';
}

constexpr int kNoDecimalLimit = 1 << 20;
constexpr int kPictureDigits = 18;

// An unsigned integer of any size, to compare m·2^x with 10^k exactly.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t v) : limbs_{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)} {}

  void MultiplyByPowerOfFive(int count) {
    for (; count >= 13; count -= 13) MultiplySmall(1220703125);  // 5^13
    for (; count > 0; --count) MultiplySmall(5);
  }

  void ShiftLeft(int bits) {
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
    for (bits %= 32; bits > 0; --bits) MultiplySmall(2);
  }

  int Compare(BigUnsigned other) {
    Trim();
    other.Trim();
    if (limbs_.size() != other.limbs_.size()) return limbs_.size() < other.limbs_.size() ? -1 : 1;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void Trim() {
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// a ≥ 10^k exactly, for finite a > 0: a = m·2^q against 2^k·5^k.
bool IsAtLeastPowerOfTen(double a, int k) {
  if (k >= 0 && k <= 27) return static_cast<long double>(a) >= kPowerOfTen[k];
  int binary = 0;
  const double fraction = std::frexp(a, &binary);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int q = binary - 53;
  BigUnsigned left(m);
  BigUnsigned right(1);
  if (k >= 0) {
    right.MultiplyByPowerOfFive(k);
    if (q - k >= 0) left.ShiftLeft(q - k); else right.ShiftLeft(k - q);
  } else {
    left.MultiplyByPowerOfFive(-k);
    if (k - q <= 0) left.ShiftLeft(q - k); else right.ShiftLeft(k - q);
  }
  return left.Compare(right) >= 0;
}

int DigitsBeforePoint(double a) {
  int binary = 0;
  std::frexp(a, &binary);
  int n = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120)) + 1;
  while (!IsAtLeastPowerOfTen(a, n - 1)) --n;
  while (IsAtLeastPowerOfTen(a, n)) ++n;
  return n;
}

DecimalForm MakeDecimalForm(double v, int precision, int decimals) {
  DecimalForm form;
  // Zero of either sign: no digits, no sign.
  if (v == 0) return form;
  // The 18-digit picture: |v| · 10^(18-N) rounded to a whole number, written
  // out as decimal digits. A rounding up to 10^18 gives nineteen, "1" and
  // eighteen "0": the last is dropped and N grows by one.
  const double a = std::fabs(v);
  int exponent = DigitsBeforePoint(a);
  const long double scaled = ScaleByPowerOfTen(a, kPictureDigits - exponent);
  std::string digits = std::to_string(static_cast<unsigned long long>(__builtin_llrintl(scaled)));
  if (digits.size() == kPictureDigits + 1) {
    digits.pop_back();
    ++exponent;
  }
  assert(digits.size() == kPictureDigits);
  // k: the digits up to the last decimal, at most `precision`; below 0 not
  // even the first digit shows.
  int k = exponent + decimals;
  if (k < 0) return form;
  if (k > precision) k = precision;
  // Keep k digits; when the next is "5" or more add one to the last kept,
  // the carry running leftward over nines ("...39" becomes "...40"). A carry
  // out of d1 leaves "1", one place further left.
  const bool roundUp = digits[static_cast<std::size_t>(k)] >= '5';
  digits.resize(static_cast<std::size_t>(k));
  if (roundUp) {
    int i = k - 1;
    for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits.assign(1, '1');
      ++exponent;
    }
  }
  // Trailing zeros go; nothing left is zero, without sign.
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return form;
  form.exponent = exponent;
  form.negative = v < 0;
  form.digits = std::move(digits);
  return form;
}

void AppendExponentForm(std::string& out, const DecimalForm& form, char separator) {
  out += form.digits[0];
  if (form.digits.size() > 1) {
    out += separator;
    out += form.digits.substr(1);
  }
  out += 'E';
  const int power = form.exponent - 1;
  if (power < 0) out += '-';
  out += std::to_string(power < 0 ? -power : power);
}

// The first n digits, "0" in place of those that run out.
void AppendLeadingDigits(std::string& out, const DecimalForm& form, int n) {
  for (int i = 0; i < n; ++i) out += Digit(form, i);
}

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

}  // namespace

double ParseNumberUnguarded(std::string_view text, char separator) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // Leading blanks, then one optional sign.
  while (p != end && *p == kBlank) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // Integer digits into the accumulator.
  long double accumulator = 0;
  bool overflowed = false;
  const char* const integerStart = p;
  p = Accumulate(p, end, accumulator, overflowed);
  bool readSomething = p != integerStart;
  // The separator and fraction digits, counted.
  long long fractionDigits = 0;
  if (!overflowed && p != end && *p == separator) {
    ++p;
    readSomething = true;
    const char* const fractionStart = p;
    p = Accumulate(p, end, accumulator, overflowed);
    fractionDigits = p - fractionStart;
  }
  // An accumulator past the extended format is no number, whatever follows.
  if (overflowed) throw EConvertError(text);
  // A digit or the separator is needed.
  if (!readSomething) throw EConvertError(text);
  // The exponent: an optional sign, then digits.
  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool minus = false;
    if (p != end && (*p == '+' || *p == '-')) {
      minus = *p == '-';
      ++p;
    }
    // One digit at a time, x := x × 10 + digit, until x reaches 500.
    while (p != end && IsDigit(*p)) {
      exponent = exponent * 10 + (*p - '0');
      ++p;
      if (exponent >= kExponentReadLimit) break;
    }
    if (minus) exponent = -exponent;
  }
  // Trailing blanks, then the text must end.
  while (p != end && *p == kBlank) ++p;
  if (p != end) throw EConvertError(text);
  // Scale by 10^e, or zero from e ≤ -5120 on.
  const long long scale = exponent - fractionDigits;
  long double value = scale <= kZeroScale ? 0.0L : ScaleByPowerOfTen(accumulator, static_cast<int>(scale));
  // The sign; a value past the extended format is not a number.
  if (negative) value = -value;
  if (std::isinf(value)) throw EConvertError(text);
  // Rounded to double; beyond the largest double it overflows.
  const auto result = static_cast<double>(value);
  if (std::isinf(result)) throw EOverflow();
  return result;
}

std::string FormatWholeUnguarded(double v, char separator) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  const DecimalForm form = MakeDecimalForm(v, 15, kNoDecimalLimit);
  std::string out;
  if (form.negative) out += '-';
  if (form.exponent > 15 || form.exponent < -3) {
    AppendExponentForm(out, form, separator);
  } else if (form.exponent >= 1) {
    AppendLeadingDigits(out, form, form.exponent);
    if (form.digits.size() > static_cast<std::size_t>(form.exponent)) {
      out += separator;
      out += form.digits.substr(static_cast<std::size_t>(form.exponent));
    }
  } else {
    out += '0';
    if (!form.digits.empty()) {
      out += separator;
      out.append(static_cast<std::size_t>(-form.exponent), '0');
      out += form.digits;
    }
  }
  return out;
}

std::string FormatFixed4Unguarded(double v, char separator) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  constexpr int kPrecision = 7;
  constexpr int kDecimals = 4;
  const DecimalForm form = MakeDecimalForm(v, kPrecision, kDecimals);
  std::string out;
  if (form.negative) out += '-';
  if (form.exponent > kPrecision) {
    AppendExponentForm(out, form, separator);
    return out;
  }
  if (form.exponent >= 1) AppendLeadingDigits(out, form, form.exponent); else out += '0';
  out += separator;
  int written = 0;
  if (form.exponent < 0) {
    written = -form.exponent < kDecimals ? -form.exponent : kDecimals;
    out.append(static_cast<std::size_t>(written), '0');
  }
  const int first = form.exponent > 0 ? form.exponent : 0;
  for (int i = first; written < kDecimals; ++i, ++written) out += Digit(form, i);
  return out;
}

double WholePartUnguarded(double v) { return std::trunc(v); }

double RoundHalfEvenUnguarded(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(v >= -kLimit && v < kLimit)) throw EInvalidOp();
  const double whole = std::trunc(v);
  const double fraction = v - whole;
  double rounded = whole;
  if (std::fabs(fraction) > 0.5 || (std::fabs(fraction) == 0.5 && std::fmod(whole, 2.0) != 0)) {
    rounded = whole + (v < 0 ? -1.0 : 1.0);
  }
  return rounded == 0 ? 0.0 : rounded;
}

double ParseNumber(std::string_view text, char separator) {
  FpEnvironmentGuard guard;
  return ParseNumberUnguarded(text, separator);
}

std::string FormatWhole(double v, char separator) {
  FpEnvironmentGuard guard;
  return FormatWholeUnguarded(v, separator);
}

std::string FormatFixed4(double v, char separator) {
  FpEnvironmentGuard guard;
  return FormatFixed4Unguarded(v, separator);
}

double WholePart(double v) {
  FpEnvironmentGuard guard;
  return WholePartUnguarded(v);
}

double RoundHalfEven(double v) {
  FpEnvironmentGuard guard;
  return RoundHalfEvenUnguarded(v);
}

}  // namespace orvessa::x87
