#include "core/number_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/arithmetic.h"
#include "core/double_bits.h"
#include "core/number_format.h"
#include "core/number_reader.h"
#include "core/number_scan.h"
#include "core/powers_of_ten.h"
#include "core/short_text.h"
#include "core/whole_rounding.h"

namespace orvessa {

namespace {

using detail::DoubleBits;

// e ≤ -5120 reads as zero: 10^5120 is past the largest power the tables
// build (10^4608 · 10^480 · 10^31).
constexpr long long kZeroScale = -(detail::kMaxScaleExponent + 1);

[[noreturn, gnu::cold, gnu::noinline]] void ThrowNotANumber(std::string_view text) { throw EConvertError(text); }
[[noreturn, gnu::cold, gnu::noinline]] void ThrowOverflow() { throw EOverflow(); }

// digits × 10^e rounded to double, for at most 19 significant digits (a
// whole number below 2^64, exact), in the fast tier; false where it cannot
// follow. Zero stays zero at any scale, with the sign typed ("-0"). Each
// factor's step is rounded, then the store; the sign commutes with both
// roundings, so it goes on last.
[[gnu::always_inline]] inline bool FastValue(std::uint64_t digits, long long scale, bool negative, DoubleBits& out) {
  if (digits == 0) {
    out = detail::WithSign({}, negative);
    return true;
  }
  DoubleBits magnitude;
  if (scale <= kZeroScale ||
      !detail::ScaleByPowerOfTen(detail::FastExtended::FromUnsigned(digits), static_cast<int>(scale)).ToDouble(magnitude)) {
    return false;
  }
  out = detail::WithSign(magnitude, negative);
  return true;
}

// What the general paths find beside a value.
enum class Outcome { kValue, kBeyondExtended, kBeyondDouble };

// accumulator × 10^e in Extended, the sign, the store, the two overflows.
Outcome ScaledInExtended(detail::Extended accumulator, long long scale, bool negative, DoubleBits& out) {
  using detail::Extended;
  Extended value = scale <= kZeroScale ? Extended() : detail::ScaleByPowerOfTen(accumulator, static_cast<int>(scale));
  if (negative) value = -value;
  if (value.IsInfinite()) return Outcome::kBeyondExtended;
  out = value.ToDouble();
  return detail::IsFinite(out) ? Outcome::kValue : Outcome::kBeyondDouble;
}

// At most 19 significant digits whose value the fast tier cannot follow
// (beyond the normal doubles): the scanned whole number is exact, so it is
// the accumulator.
[[gnu::noinline]] Outcome FewDigitsInExtended(std::uint64_t digits, long long scale, bool negative, DoubleBits& out) {
  return ScaledInExtended(detail::Extended::FromUnsigned(digits), scale, negative, out);
}

// x ≥ 2^63 rounded to 64 significant bits, to nearest, ties to even:
// x ≈ significand × 2^shift, the significand's top bit set.
struct Rounded64 {
  std::uint64_t significand;
  int shift;
};

// Without a branch on the bits cut off, which go either way as often: the
// significand goes up by one exactly when rest + half - 1 + its odd bit
// carries out of 64 bits, that is when rest passes one half, or meets it
// with the significand odd.
inline Rounded64 RoundedTo64Bits(detail::UInt128 x) {
  if (x.hi == 0) return {x.lo, 0};  // 64 bits already
  int shift = 64 - std::countl_zero(x.hi);  // 1 to 64
  std::uint64_t significand = (x.hi << (64 - shift)) | (x.lo >> 1 >> (shift - 1));
  const std::uint64_t rest = x.lo << (64 - shift);  // the bits cut off, the half on top
  constexpr std::uint64_t kHalf = 1ULL << 63;
  std::uint64_t ignored;
  const bool up = __builtin_add_overflow(rest, kHalf - 1 + (significand & 1), &ignored);
  significand += up ? 1 : 0;
  if (significand == 0) [[unlikely]] {  // all ones, carried out
    significand = kHalf;
    ++shift;
  }
  return {significand, shift};
}

// More than 19 significant digits: each as accumulator × 10 + digit, every
// step rounded to the extended format. Takes the scanned record, not the
// text; by value, so that only this call, not the scan, puts the record in
// memory. The steps run in plain integers, as the extended format would
// round them: below 2^64 no step rounds at all; past it the accumulator is
// a 64-bit significand s times 2^e (e ≥ 0), s × 10 is rounded from its
// exact 128-bit product, and so is the sum with the digit, which from e = 5
// on lies below half a unit and leaves the accumulator as it is.
[[gnu::noinline]] Outcome ManyDigitsInExtended(detail::ScannedNumber number, DoubleBits& out) {
  // The largest finite extended value is (2^64 - 1) × 2^16320.
  constexpr int kLargestExponent = detail::Extended::kExponentBias - 63;
  constexpr std::uint64_t kBelowAny = UINT64_MAX / 10;  // whole × 10 + 9 stays below 2^64 up to here
  const std::string_view spans[] = {number.integerDigits, number.fractionDigits};
  std::size_t span = 0, at = 0;
  std::uint64_t significand = 0;
  // The first 19 significant digits (leading zeros add nothing) stay below
  // 10^19 < 2^64: read straight, eight at a time where a span has them.
  std::size_t budget = detail::kMaxExactDigits;
  bool significant = false;
  for (; span < 2 && budget > 0; ++span, at = 0) {
    const std::string_view digits = spans[span];
    if (!significant) {
      while (at < digits.size() && digits[at] == '0') ++at;
      if (at == digits.size()) continue;
      significant = true;
    }
    for (; budget >= 8 && digits.size() - at >= 8; at += 8, budget -= 8) {
      significand = significand * 100000000 + detail::scan_internal::EightDigitsValue(detail::scan_internal::LoadEight(digits.data() + at));
    }
    for (; budget > 0 && at < digits.size(); ++at, --budget) significand = significand * 10 + static_cast<unsigned>(digits[at] - '0');
    if (budget == 0) break;
  }
  // Then digit by digit, from where that stopped.
  int exponent = 0;  // 0 while the accumulator is a plain integer below 2^64
  bool wide = false;
  for (; span < 2; ++span, at = 0) {
    const std::string_view digits = spans[span];
    for (; at < digits.size(); ++at) {
      const auto digit = static_cast<unsigned>(digits[at] - '0');
      if (!wide) {
        if (significand < kBelowAny || (significand == kBelowAny && digit <= UINT64_MAX % 10)) {
          significand = significand * 10 + digit;
          continue;
        }
        // The step that passes 2^64: from here on s × 2^e.
        wide = true;
      }
      const Rounded64 product = RoundedTo64Bits(detail::Multiply(significand, 10));
      significand = product.significand;
      exponent += product.shift;
      if (exponent < 5) {
        const std::uint64_t low = (significand << exponent) + digit;
        const std::uint64_t high = (significand >> 1 >> (63 - exponent)) + (low < digit ? 1 : 0);
        const Rounded64 sum = RoundedTo64Bits({high, low});
        significand = sum.significand;
        exponent = sum.shift;
      }
      // Past the extended format no later step can bring it back.
      if (exponent > kLargestExponent) return Outcome::kBeyondExtended;
    }
  }
  // The scale in the fast tier where it can follow, as FastValue does.
  const long long scale = number.Scale();
  if (scale > kZeroScale) {
    const detail::FastExtended start = wide ? detail::FastExtended::FromParts(significand, exponent)
                                            : detail::FastExtended::FromUnsigned(significand);
    DoubleBits magnitude;
    if (significand != 0 && detail::ScaleByPowerOfTen(start, static_cast<int>(scale)).ToDouble(magnitude)) {
      out = detail::WithSign(magnitude, number.negative);
      return Outcome::kValue;
    }
  }
  detail::Extended accumulator = detail::Extended::FromUnsigned(significand);
  if (wide) {
    accumulator = detail::Extended::FromBits(static_cast<std::uint16_t>(detail::Extended::kExponentBias + 63 + exponent),
                                             significand);
  }
  return ScaledInExtended(accumulator, number.Scale(), number.negative, out);
}

[[noreturn, gnu::cold, gnu::noinline]] void ThrowFor(Outcome outcome, std::string_view text) {
  if (outcome == Outcome::kBeyondExtended) ThrowNotANumber(text);
  ThrowOverflow();
}

// The roads off the one product take their operands as plain words and
// hand back the value, throwing themselves, so that no value of the scan
// has to outlive a call: the fast road keeps it all in the registers a call
// may clobber, and saves none of its own.

// At most 19 significant digits that the one product leaves undecided:
// zero, the scales it does not cover, the ties it cannot tell.
[[gnu::noinline]] DoubleBits OtherFewDigits(std::uint64_t digits, long long scale, bool negative, std::string_view text) {
  DoubleBits out;
  if (FastValue(digits, scale, negative, out)) return out;
  const Outcome outcome = FewDigitsInExtended(digits, scale, negative, out);
  if (outcome != Outcome::kValue) [[unlikely]] ThrowFor(outcome, text);
  return out;
}

// More than 19 digits in all: the spans are where the scan left them, the
// fraction's right after the separator that ends the integer digits. Up to
// 19 of them significant (leading zeros), the scanned whole number is
// exact after all.
[[gnu::noinline]] DoubleBits LongRunValue(std::string_view text, const char* integerDigits, std::size_t integerCount,
                                          std::size_t fractionCount, int exponent, bool negative,
                                          std::uint64_t digits) {
  detail::ScannedNumber number;
  number.valid = true;
  number.negative = negative;
  number.longRun = true;
  number.integerDigits = std::string_view(integerDigits, integerCount);
  if (fractionCount != 0) number.fractionDigits = std::string_view(integerDigits + integerCount + 1, fractionCount);
  number.digits = digits;
  number.exponent = exponent;
  DoubleBits out;
  if (!detail::scan_internal::HasManySignificantDigits(number.integerDigits, number.fractionDigits)) {
    if (digits != 0 && OneProductValue(digits, number.Scale(), out)) return detail::WithSign(out, negative);
    return OtherFewDigits(digits, number.Scale(), negative, text);
  }
  const Outcome outcome = ManyDigitsInExtended(number, out);
  if (outcome != Outcome::kValue) [[unlikely]] ThrowFor(outcome, text);
  return out;
}

// "INF", "-INF" and "NAN", for the values no conversion formats; out of
// line, off the formatters' path. Domain: v not finite.
[[gnu::cold, gnu::noinline]] std::string NonFiniteText(DoubleBits v) {
  if ((v.bits & detail::kFractionMask) != 0) return "NAN";
  return detail::IsNegative(v) ? "-INF" : "INF";
}

}  // namespace

namespace detail {

// Any text: the grammar, once, then the road its digits need.
DoubleBits ReadAnyNumber(std::string_view text, char separator) {
  // The grammar, once; the record holds all that the arithmetic needs. The
  // long digit runs branch off first, so that the spans need not outlive
  // the fast tier's registers.
  const ScannedNumber number = ScanNumber(text, separator);
  if (!number.valid) ThrowNotANumber(text);
  if (number.longRun) [[unlikely]] {
    return LongRunValue(text, number.integerDigits.data(), number.integerDigits.size(), number.fractionDigits.size(),
                        number.exponent, number.negative, number.digits);
  }
  DoubleBits value;
  if (number.digits != 0 && OneProductValue(number.digits, number.Scale(), value)) [[likely]] {
    return detail::WithSign(value, number.negative);
  }
  return OtherFewDigits(number.digits, number.Scale(), number.negative, text);
}

DoubleBits ReadNumber(std::string_view text, char separator) { return ReadNumberInline(text, separator); }

}  // namespace detail

// The public boundary: a double comes in or goes out here only, as its
// bytes (see core/double_bits.h).

double ParseNumber(std::string_view text, NumberOptions options) {
  return detail::ReadNumberInline(text, options.decimalSeparator).ToDouble();
}

std::string FormatWhole(double v, NumberOptions options) {
  const DoubleBits bits = DoubleBits::Of(v);
  if (!detail::IsFinite(bits)) [[unlikely]] return NonFiniteText(bits);
  char text[detail::kNumberTextSize];
  return detail::StringFromBuffer(text, detail::WriteWhole(bits, options.decimalSeparator, text));
}

std::string FormatFixed4(double v, NumberOptions options) {
  const DoubleBits bits = DoubleBits::Of(v);
  if (!detail::IsFinite(bits)) [[unlikely]] return NonFiniteText(bits);
  return detail::Fixed4Text(bits, options.decimalSeparator);
}

double WholePart(double v) { return detail::WholePartOf(DoubleBits::Of(v)).ToDouble(); }

double RoundHalfEven(double v) {
  const DoubleBits bits = DoubleBits::Of(v);
  // The signed 64-bit range, -2^63 ≤ v < 2^63; NaN and the infinities are
  // outside. An integer has no negative zero: -0.4 gives +0.
  constexpr auto kTwoTo63 = DoubleBits::Constant(9223372036854775808.0);
  const DoubleBits magnitude = detail::Magnitude(bits);
  if (!detail::IsFinite(bits) || magnitude.bits > kTwoTo63.bits ||
      (magnitude.bits == kTwoTo63.bits && !detail::IsNegative(bits))) {
    throw EInvalidOp();
  }
  const std::uint64_t whole = detail::RoundedWholeOf(magnitude);
  DoubleBits rounded = bits;  // from 2^53 on, whole already
  if (whole == 0) {
    rounded = {};
  } else if (whole < (1ULL << 53)) {
    rounded = detail::WithSign(detail::FromScaledWhole(whole, 0), detail::IsNegative(bits));
  }
  return rounded.ToDouble();
}

}  // namespace orvessa
