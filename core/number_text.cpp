#include "core/number_text.h"

#include <atomic>
#include <cassert>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/arithmetic.h"
#include "core/number_scan.h"
#include "core/number_text_internal.h"
#include "core/powers_of_ten.h"

namespace orvessa {

namespace {

// The public setting; each call reads it once and hands it down.
std::atomic<char> g_decimalSeparator{'.'};

constexpr std::uint64_t kSignBit = 1ULL << 63;

// e ≤ -5120 reads as zero: 10^5120 is past the largest power the tables
// build (10^4608 · 10^480 · 10^31).
constexpr long long kZeroScale = -(detail::kMaxScaleExponent + 1);

[[noreturn, gnu::cold, gnu::noinline]] void ThrowNotANumber(std::string_view text) { throw EConvertError(text); }
[[noreturn, gnu::cold, gnu::noinline]] void ThrowOverflow() { throw EOverflow(); }

double WithSign(double magnitude, bool negative) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | (negative ? kSignBit : 0));
}

// Steps 3 and 9 to 12 in Extended, for texts whose significant digits pass
// 19 or whose value leaves the normal doubles: every digit as accumulator
// × 10 + digit, each step rounded; the scale; the sign; the two overflows.
[[gnu::noinline]] double ExtendedValue(const detail::ScannedNumber& number, long long scale, std::string_view text) {
  using detail::Extended;
  static constexpr auto kTen = detail::ConstantOf(10);
  Extended accumulator;
  for (const std::string_view span : {number.integerDigits, number.fractionDigits}) {
    for (const char c : span) {
      accumulator = accumulator * kTen + Extended::FromUnsigned(static_cast<unsigned>(c - '0'));
      // Past the extended format no later step can bring it back.
      if (accumulator.IsInfinite()) ThrowNotANumber(text);
    }
  }
  Extended value = scale <= kZeroScale ? Extended() : detail::ScaleByPowerOfTen(accumulator, static_cast<int>(scale));
  if (number.negative) value = -value;
  if (value.IsInfinite()) ThrowNotANumber(text);
  const double result = value.ToDouble();
  if (((std::bit_cast<std::uint64_t>(result) >> 52) & 0x7FF) == 0x7FF) ThrowOverflow();
  return result;
}

// The leading zeros of the digits carry no value: the count of significant
// digits, and their value when there are at most 19.
std::size_t SignificantDigits(const detail::ScannedNumber& number, std::uint64_t& digits) {
  std::size_t count = 0;
  digits = 0;
  for (const std::string_view span : {number.integerDigits, number.fractionDigits}) {
    for (const char c : span) {
      if (count == 0 && c == '0') continue;
      if (++count <= detail::kMaxExactDigits) digits = digits * 10 + static_cast<unsigned>(c - '0');
    }
  }
  return count;
}

// Steps 9 to 12 for at most 19 significant digits, exact as a whole number
// below 2^64, in the fast tier; false where it cannot follow. Zero stays
// zero at any scale, with the sign typed ("-0").
[[gnu::always_inline]] inline bool FastValue(std::uint64_t digits, long long scale, bool negative, double& out) {
  if (digits == 0) {
    out = WithSign(0.0, negative);
    return true;
  }
  // 9. - 12. digits × 10^e, each factor's step rounded, then rounded to
  //    double. The sign commutes with both roundings, so it goes on last.
  double magnitude;
  if (scale <= kZeroScale ||
      !detail::ScaleByPowerOfTen(detail::FastExtended::FromUnsigned(digits), static_cast<int>(scale)).ToDouble(magnitude)) {
    return false;
  }
  out = WithSign(magnitude, negative);
  return true;
}

// e = exponent - f (step 9).
long long ScaleOf(const detail::ScannedNumber& number) {
  return number.exponent - static_cast<long long>(number.fractionDigits.size());
}

// The texts the inline path leaves: more than 19 digits, leading zeros and
// all, or values the fast tier does not follow. Scanned again here, so that
// the inline path's record never leaves the registers.
[[gnu::noinline]] double GeneralValue(std::string_view text, char separator) {
  const detail::ScannedNumber number = detail::ScanNumber(text, separator);
  std::uint64_t digits;
  double value;
  if (SignificantDigits(number, digits) <= detail::kMaxExactDigits &&
      FastValue(digits, ScaleOf(number), number.negative, value)) {
    return value;
  }
  return ExtendedValue(number, ScaleOf(number), text);
}

}  // namespace

char DecimalSeparator() noexcept { return g_decimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) noexcept { g_decimalSeparator.store(separator, std::memory_order_relaxed); }

namespace detail {

double ParseNumber(std::string_view text, char separator) {
  // 1. - 8. The grammar.
  const ScannedNumber number = ScanNumber(text, separator);
  if (!number.valid) ThrowNotANumber(text);
  // Up to 19 digits in all, the scanner's whole number is exact.
  double value;
  if (number.DigitCount() <= kMaxExactDigits && FastValue(number.digits, ScaleOf(number), number.negative, value)) {
    return value;
  }
  return GeneralValue(text, separator);
}

void ThrowInvalidOperation() { throw EInvalidOp(); }

std::string TextOf(const char* text, const char* end) {
  // Every text of a conversion fits the string's own short buffer; copying
  // a whole buffer's worth at once, then cutting it, copies without a count.
  constexpr std::size_t kShortBuffer = 15;
  const auto length = static_cast<std::size_t>(end - text);
  std::string out(text, kShortBuffer);
  if (length > kShortBuffer) out.assign(text, length); else out.resize(length);
  return out;
}

}  // namespace detail

double ParseNumber(std::string_view text) { return detail::ParseNumber(text, DecimalSeparator()); }

std::string FormatWhole(double v) {
  char text[detail::kNumberTextSize];
  return detail::TextOf(text, detail::WriteWhole(v, DecimalSeparator(), text));
}

std::string FormatFixed4(double v) {
  std::string out = detail::ShortTextBuffer();
  char* const text = out.data();
  const char* const end = detail::WriteFixed4(v, DecimalSeparator(), text);
  assert(end - text <= 15);
  out.resize(static_cast<std::size_t>(end - text));
  return out;
}

double WholePart(double v) { return detail::WholePartOf(v); }

double RoundHalfEven(double v) { return detail::RoundHalfEvenOf(v); }

}  // namespace orvessa
