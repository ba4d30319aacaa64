#include "core/extended.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace orvessa::detail::extended_internal {
namespace {

const Extended kDefaultNaN = Extended::FromBits(0xFFFF, 0xC000000000000000);

// A NaN operand comes back quiet (its second significand bit set).
Extended QuietNaN(Extended a, Extended b) {
  const Extended nan = a.IsNaN() ? a : b;
  return Extended::FromBits(nan.signExponent() | 0x7FFF, nan.significand() | 0xC000000000000000);
}

Extended Zero(std::uint16_t sign) { return Extended::FromBits(sign, 0); }

// Domain: x finite nonzero. A subnormal (biased exponent 0) has the
// exponent of the smallest normal, 1, then moves its leading bit to the top.
Unpacked Unpack(Extended x) {
  const int shift = std::countl_zero(x.significand());
  return {static_cast<std::uint16_t>(x.signExponent() & kExtendedSignBit), std::max(x.signExponent() & 0x7FFF, 1) - shift,
          x.significand() << shift};
}

std::uint16_t ProductSign(Extended a, Extended b) {
  return static_cast<std::uint16_t>((a.signExponent() ^ b.signExponent()) & kExtendedSignBit);
}

}  // namespace

Extended RoundOutsideNormal(std::uint16_t sign, int biased, UInt128 x) {
  if (biased >= kMaxBiased) return Extended::Infinity(sign != 0);
  // Below the normal range: the grid step is that of biased exponent 1, so
  // the value moves 1 - biased bits right and rounds once, there. A carry to
  // 2^63 is the smallest normal, whose biased exponent is 1.
  const std::uint64_t sig = RoundedHigh(ShiftRightSticky(x, std::min(1 - biased, 128)));
  return Extended::FromBits(static_cast<std::uint16_t>(sign | (sig >> 63)), sig);
}

Extended AddSpecial(Extended a, Extended b) {
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsNaN() || b.IsNaN()) return QuietNaN(a, b);
    if (a.IsFinite()) return b;
    if (b.IsFinite()) return a;
    return a.IsNegative() == b.IsNegative() ? a : kDefaultNaN;  // inf - inf is invalid
  }
  if (b.IsZero()) return a.IsZero() ? Zero(a.signExponent() & b.signExponent() & kExtendedSignBit) : a;
  if (a.IsZero()) return b;
  return AddFinite(Unpack(a), Unpack(b));
}

Extended MultiplySpecial(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return QuietNaN(a, b);
  const std::uint16_t sign = ProductSign(a, b);
  if (!a.IsFinite() || !b.IsFinite()) {
    return a.IsZero() || b.IsZero() ? kDefaultNaN : Extended::Infinity(sign != 0);  // 0 * inf is invalid
  }
  if (a.IsZero() || b.IsZero()) return Zero(sign);
  return MultiplyFinite(Unpack(a), Unpack(b));
}

Extended DivideSpecial(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return QuietNaN(a, b);
  const std::uint16_t sign = ProductSign(a, b);
  if (!a.IsFinite()) return b.IsFinite() ? Extended::Infinity(sign != 0) : kDefaultNaN;  // inf / inf is invalid
  if (!b.IsFinite()) return Zero(sign);
  if (b.IsZero()) return a.IsZero() ? kDefaultNaN : Extended::Infinity(sign != 0);  // 0 / 0 is invalid
  if (a.IsZero()) return Zero(sign);
  return DivideFinite(Unpack(a), Unpack(b));
}

Extended FromDoubleSpecial(std::uint64_t bits) {
  const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
  if (((bits >> 52) & 0x7FF) == 0x7FF) {
    if (fraction == 0) return Extended::Infinity(sign != 0);
    return Extended::FromBits(sign | 0x7FFF, 0xC000000000000000 | (fraction << 11));
  }
  if (fraction == 0) return Zero(sign);
  // A subnormal double, fraction * 2^-1074, as sig * 2^(biased - kBias - 63)
  // with the fraction's leading bit moved to the top.
  const int shift = std::countl_zero(fraction);
  return Extended::FromBits(static_cast<std::uint16_t>(sign | (kBias + 63 - 1074 - shift)), fraction << shift);
}

DoubleBits ToDoubleSpecial(Extended x) {
  const std::uint64_t sign = static_cast<std::uint64_t>(x.signExponent() >> 15) << 63;
  constexpr std::uint64_t kInfinity = 0x7FF0000000000000;
  if (x.IsInfinite()) return {sign | kInfinity};
  constexpr std::uint64_t kQuiet = std::uint64_t{1} << 51;
  if (x.IsNaN()) return {sign | kInfinity | kQuiet | (x.significand() << 1 >> 12)};
  if (x.IsZero()) return {sign};
  const Unpacked u = Unpack(x);
  const int biased = u.biased - kBias + 1023;
  if (biased >= 0x7FF) return {sign | kInfinity};
  // 11 bits beyond the 53 as usual; below the normal doubles also the
  // distance to biased exponent 1, so that the value rounds once on the
  // subnormal grid. A carry out of the kept bits moves the exponent field up
  // (from a subnormal to the smallest normal double, say).
  const int shift = 11 + std::max(1 - biased, 0);
  const std::uint64_t mantissa = RoundedHigh(ShiftRightSticky({u.sig, 0}, std::min(shift, 128)));
  return {sign | ((static_cast<std::uint64_t>(std::max(biased, 1) - 1) << 52) + mantissa)};
}

}  // namespace orvessa::detail::extended_internal
