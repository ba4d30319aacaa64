#include "core/number_text.h"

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

// More than 19 significant digits: each as accumulator × 10 + digit, every
// step rounded. Takes the scanned record, not the text; by value, so that
// only this call, not the scan, puts the record in memory.
[[gnu::noinline]] Outcome ManyDigitsInExtended(detail::ScannedNumber number, DoubleBits& out) {
  using detail::Extended;
  static constexpr auto kTen = detail::ConstantOf(10);
  Extended accumulator;
  for (const std::string_view span : {number.integerDigits, number.fractionDigits}) {
    for (const char c : span) {
      accumulator = accumulator * kTen + Extended::FromUnsigned(static_cast<unsigned>(c - '0'));
      // Past the extended format no later step can bring it back.
      if (accumulator.IsInfinite()) return Outcome::kBeyondExtended;
    }
  }
  return ScaledInExtended(accumulator, number.Scale(), number.negative, out);
}

// "INF", "-INF" and "NAN", for the values no conversion formats; out of
// line, off the formatters' path. Domain: v not finite.
[[gnu::cold, gnu::noinline]] std::string NonFiniteText(DoubleBits v) {
  if ((v.bits & detail::kFractionMask) != 0) return "NAN";
  return detail::IsNegative(v) ? "-INF" : "INF";
}

}  // namespace

namespace detail {

namespace {

// ReadNumber's body, inlined into ParseNumber too, so that the public call
// is one call.
[[gnu::always_inline]] inline DoubleBits ReadNumberInline(std::string_view text, char separator) {
  // The grammar, once; the record holds all that the arithmetic needs. The
  // long digit runs branch off first, so that the spans need not outlive
  // the fast tier's registers.
  const ScannedNumber number = ScanNumber(text, separator);
  if (!number.valid) ThrowNotANumber(text);
  DoubleBits value;
  Outcome outcome;
  if (number.manyDigits) [[unlikely]] {
    outcome = ManyDigitsInExtended(number, value);
  } else {
    if (FastValue(number.digits, number.Scale(), number.negative, value)) [[likely]] return value;
    outcome = FewDigitsInExtended(number.digits, number.Scale(), number.negative, value);
  }
  if (outcome == Outcome::kBeyondExtended) ThrowNotANumber(text);
  if (outcome == Outcome::kBeyondDouble) ThrowOverflow();
  return value;
}

}  // namespace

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
