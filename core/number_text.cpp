#include "core/number_text.h"

#include <atomic>
#include <bit>
#include <cstdint>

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

}  // namespace

char DecimalSeparator() noexcept { return g_decimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) noexcept { g_decimalSeparator.store(separator, std::memory_order_relaxed); }

namespace detail {

double ParseNumber(std::string_view text, char separator) {
  // 1. - 8. The grammar.
  const ScannedNumber number = ScanNumber(text, separator);
  if (!number.valid) ThrowNotANumber(text);

  // 9. e = exponent - f.
  const long long scale = number.exponent - static_cast<long long>(number.fractionDigits.size());
  std::uint64_t digits = number.digits;
  std::size_t count = number.DigitCount();
  if (count > kMaxExactDigits) count = SignificantDigits(number, digits);

  // Up to 19 significant digits the accumulator is exact, a whole number
  // below 2^64; zero stays zero at any scale, with the sign typed ("-0").
  if (count <= kMaxExactDigits) {
    if (digits == 0) return WithSign(0.0, number.negative);
    // 9. - 12. digits × 10^e, each factor's step rounded, then rounded to
    //    double. The sign commutes with both roundings, so it goes on last.
    double magnitude;
    if (scale > kZeroScale &&
        ScaleByPowerOfTen(FastExtended::FromUnsigned(digits), static_cast<int>(scale)).ToDouble(magnitude)) {
      return WithSign(magnitude, number.negative);
    }
  }
  return ExtendedValue(number, scale, text);
}

double WholePartOf(double v) {
  // Cutting off the fraction of a double is exact and keeps the sign: clear
  // the fraction bits below the binary point.
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased >= 1075) return v;                                     // whole already, or not finite
  if (biased < 1023) return std::bit_cast<double>(bits & kSignBit);  // below 1: zero with the sign
  return std::bit_cast<double>(bits & ~((1ULL << (1075 - biased)) - 1));
}

double RoundHalfEvenOf(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  // The signed 64-bit range: -2^63 ≤ v < 2^63; NaN and the infinities are outside.
  if (biased >= 1023 + 63 && bits != (kSignBit | (static_cast<std::uint64_t>(1023 + 63) << 52))) throw EInvalidOp();
  // An integer has no negative zero: -0.4 gives +0.
  if (biased < 1022) return 0.0;  // below one half
  if (biased >= 1075) return v;   // whole already
  // |v| = m × 2^-shift: round m to a multiple of 2^shift, ties to even.
  const int shift = 1075 - biased;
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const std::uint64_t whole = m >> shift;
  const std::uint64_t rest = m & ((1ULL << shift) - 1);
  const std::uint64_t half = 1ULL << (shift - 1);
  const std::uint64_t rounded = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
  if (rounded == 0) return 0.0;
  // rounded < 2^53: a normal double with it as its integer value.
  const int zeros = std::countl_zero(rounded);
  const std::uint64_t fraction = (rounded << (zeros - 11)) & ((1ULL << 52) - 1);
  return std::bit_cast<double>((bits & kSignBit) | (static_cast<std::uint64_t>(1023 + 63 - zeros) << 52) | fraction);
}

}  // namespace detail

double ParseNumber(std::string_view text) { return detail::ParseNumber(text, DecimalSeparator()); }

std::string FormatWhole(double v) {
  char text[detail::kNumberTextSize];
  return std::string(text, detail::WriteWhole(v, DecimalSeparator(), text));
}

std::string FormatFixed4(double v) {
  char text[detail::kNumberTextSize];
  return std::string(text, detail::WriteFixed4(v, DecimalSeparator(), text));
}

double WholePart(double v) { return detail::WholePartOf(v); }

double RoundHalfEven(double v) { return detail::RoundHalfEvenOf(v); }

}  // namespace orvessa
