// The 80-bit extended format in integer arithmetic: a sign, a 15-bit biased
// exponent and a 64-bit significand with an explicit integer bit. Every
// operation rounds to nearest, ties to even, and touches no floating-point
// state, so the number rules give the same bits on every host.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "core/double_bits.h"
#include "core/wide_integer.h"

namespace orvessa::detail {

class Extended {
 public:
  // The layout of the 80-bit format (the x87 register and memory layout).
  static constexpr int kSignificandBits = 64;
  static constexpr int kExponentBias = 16383;
  static constexpr std::uint16_t kMaxBiasedExponent = 0x7FFF;  // infinities and NaNs

  constexpr Extended() = default;  // +0

  // The fields as the 80-bit format stores them; signExponent holds the sign
  // in bit 15 and the biased exponent in bits 0..14. The operations take the
  // encodings the format itself produces: the integer bit set exactly when
  // the biased exponent is not 0 (x87 rejects the others as invalid).
  //   FromBits(0x3FFF, 0x8000000000000000) -> 1
  static constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    return Extended(signExponent, significand);
  }
  constexpr std::uint16_t signExponent() const { return signExponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  // Exact: every uint64 and every double is an extended value.
  static Extended FromUnsigned(std::uint64_t v);
  static Extended FromDouble(DoubleBits v);
  static Extended Infinity(bool negative);

  // Rounded once to double, to nearest with ties to even: beyond the largest
  // double it gives an infinity, below the smallest a subnormal or zero.
  DoubleBits ToDouble() const;

  // Each rounded once to the 64-bit significand, to nearest with ties to even.
  // An invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf) gives the
  // default NaN (sign set, 0x7FFF, 0xC000000000000000); x / 0 an infinity.
  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  Extended operator-() const { return Extended(signExponent_ ^ 0x8000u, significand_); }

  // The whole part toward zero with the sign kept: -0.5 -> -0, 2.9 -> 2.
  Extended TruncateToWhole() const;
  // The nearest whole number, a tie going to the even one: 2.5 -> 2.
  Extended RoundToWhole() const;
  // Domain: a whole value with 0 <= value < 2^64.
  std::uint64_t WholeToUnsigned() const;

  bool IsNegative() const { return (signExponent_ & 0x8000u) != 0; }
  bool IsZero() const { return (signExponent_ & 0x7FFFu) == 0 && significand_ == 0; }
  bool IsInfinite() const;
  bool IsNaN() const;
  bool IsFinite() const { return (signExponent_ & 0x7FFFu) != kMaxBiasedExponent; }

  // Ordered as the values are; +0 == -0; any comparison with a NaN is false.
  friend bool operator==(Extended a, Extended b);
  friend bool operator<(Extended a, Extended b);

 private:
  constexpr Extended(std::uint16_t signExponent, std::uint64_t significand)
      : signExponent_(signExponent), significand_(significand) {}

  std::uint16_t signExponent_ = 0;
  std::uint64_t significand_ = 0;
};

// ---- The hot paths, inline: normal operands whose result is normal. Zeros,
// subnormals, infinities, NaNs and results beyond the normal range take the
// out-of-line paths in core/extended.cpp, which end in the same code.
namespace extended_internal {

inline constexpr int kBias = Extended::kExponentBias;
inline constexpr int kMaxBiased = Extended::kMaxBiasedExponent;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint16_t kExtendedSignBit = 0x8000;

// A finite nonzero value as sig * 2^(biased - kBias - 63) with sig's top bit
// set; `biased` goes below 1 for subnormals. `sign` is 0 or kExtendedSignBit.
struct Unpacked {
  std::uint16_t sign;
  int biased;
  std::uint64_t sig;
};

// Domain: a normal encoding (biased exponent 1..0x7FFE, integer bit set).
inline Unpacked UnpackNormal(Extended x) {
  return {static_cast<std::uint16_t>(x.signExponent() & kExtendedSignBit), x.signExponent() & 0x7FFF, x.significand()};
}

inline bool BothNormal(Extended a, Extended b) {
  const unsigned ea = a.signExponent() & 0x7FFFu, eb = b.signExponent() & 0x7FFFu;
  return ea - 1 < 0x7FFEu && eb - 1 < 0x7FFEu;
}

// x.hi plus one when the fraction x.lo / 2^64 rounds it up, ties to even.
constexpr std::uint64_t RoundedHigh(UInt128 x) {
  const std::uint64_t sticky = (x.lo << 1) != 0 ? 1 : 0;
  return x.hi + ((x.lo >> 63) & (sticky | (x.hi & 1)));
}

// Results with a biased exponent outside 1..0x7FFE: an infinity, or the
// exact value shifted onto the subnormal grid and rounded there once.
Extended RoundOutsideNormal(std::uint16_t sign, int biased, UInt128 x);

// The value x * 2^(biased - kBias - 127), rounded to 64 bits. Domain: x's top
// bit set.
inline Extended Round(std::uint16_t sign, int biased, UInt128 x) {
  if (static_cast<unsigned>(biased - 1) >= 0x7FFEu) return RoundOutsideNormal(sign, biased, x);
  const std::uint64_t sig = RoundedHigh(x);
  // Rounding up 2^64 - 1 wraps to 0: the value is 2^64, the next binade; an
  // infinity when that leaves the format.
  const unsigned carry = sig == 0 ? 1 : 0;
  return Extended::FromBits(static_cast<std::uint16_t>(sign | (biased + carry)), sig | (std::uint64_t{carry} << 63));
}

// Domain: a and b finite nonzero.
inline Extended AddFinite(Unpacked a, Unpacked b) {
  if (a.biased < b.biased || (a.biased == b.biased && a.sig < b.sig)) std::swap(a, b);
  const UInt128 bs = ShiftRightSticky({b.sig, 0}, a.biased - b.biased);
  if (a.sign == b.sign) {
    const std::uint64_t hi = a.sig + bs.hi;
    if (hi >= a.sig) return Round(a.sign, a.biased, {hi, bs.lo});
    // Carried out of 64 bits: one bit right, keeping the sticky bit.
    return Round(a.sign, a.biased + 1, {(hi >> 1) | kIntegerBit, (bs.lo >> 1) | (bs.lo & 1) | (hi << 63)});
  }
  // |a| >= |b|. With an exponent gap of 2 or more the difference needs at
  // most one bit of normalization, so a sticky bit ORed in by the alignment
  // stays below the rounding bit; with a gap of 0 or 1 the alignment is exact.
  const UInt128 diff{a.sig - bs.hi - (bs.lo != 0 ? 1 : 0), 0 - bs.lo};
  if ((diff.hi | diff.lo) == 0) return Extended();  // x - x is +0 when rounding to nearest
  const int shift = CountLeadingZeros(diff);
  return Round(a.sign, a.biased - shift, ShiftLeft(diff, shift));
}

// Domain: a and b finite nonzero.
inline Extended MultiplyFinite(Unpacked a, Unpacked b) {
  UInt128 p = Multiply(a.sig, b.sig);  // in [2^126, 2^128)
  const int below = static_cast<int>(~p.hi >> 63);  // 1 when the product is below 2^127
  p = {(p.hi << below) | ((p.lo >> 63) & static_cast<std::uint64_t>(below)), p.lo << below};
  return Round(static_cast<std::uint16_t>(a.sign ^ b.sign), a.biased + b.biased - kBias + 1 - below, p);
}

// Domain: a and b finite nonzero.
inline Extended DivideFinite(Unpacked a, Unpacked b) {
  // The quotient of the significands scaled into [2^63, 2^64): a * 2^63 / b
  // when a >= b, else a * 2^64 / b.
  const bool atLeast = a.sig >= b.sig;
  const QuotientRemainder qr = atLeast ? Divide(a.sig >> 1, a.sig << 63, b.sig) : Divide(a.sig, 0, b.sig);
  // The remainder against half the divisor gives the rounding bit and the
  // sticky bit of the bits beyond the quotient.
  const std::uint64_t rest = b.sig - qr.remainder;
  const std::uint64_t fraction =
      (qr.remainder >= rest ? kIntegerBit : 0) | (qr.remainder != rest && qr.remainder != 0 ? 1 : 0);
  return Round(static_cast<std::uint16_t>(a.sign ^ b.sign), a.biased - b.biased + kBias - (atLeast ? 0 : 1),
               {qr.quotient, fraction});
}

Extended AddSpecial(Extended a, Extended b);
Extended MultiplySpecial(Extended a, Extended b);
Extended DivideSpecial(Extended a, Extended b);
Extended FromDoubleSpecial(std::uint64_t bits);
DoubleBits ToDoubleSpecial(Extended x);

}  // namespace extended_internal

inline Extended Extended::FromUnsigned(std::uint64_t v) {
  if (v == 0) return Extended();
  const int shift = std::countl_zero(v);
  return Extended(static_cast<std::uint16_t>(kExponentBias + 63 - shift), v << shift);
}

inline Extended Extended::FromDouble(DoubleBits v) {
  const std::uint64_t bits = v.bits;
  const unsigned biased = (bits >> 52) & 0x7FF;
  if (biased - 1 >= 0x7FEu) return extended_internal::FromDoubleSpecial(bits);
  const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  // The double's 53-bit significand, its integer bit made explicit.
  const std::uint64_t sig = ((bits & 0xFFFFFFFFFFFFF) | (std::uint64_t{1} << 52)) << 11;
  return Extended(static_cast<std::uint16_t>(sign | (biased - 1023 + kExponentBias)), sig);
}

inline Extended Extended::Infinity(bool negative) {
  return Extended(negative ? 0xFFFF : kMaxBiasedExponent, extended_internal::kIntegerBit);
}

inline DoubleBits Extended::ToDouble() const {
  const int biased = (signExponent_ & 0x7FFF) - kExponentBias + 1023;
  // Zeros, subnormals, infinities and NaNs all lie outside the normal doubles' exponents too.
  if (static_cast<unsigned>(biased - 1) >= 0x7FEu) return extended_internal::ToDoubleSpecial(*this);
  // 53 bits kept, 11 rounded off. The significand's integer bit adds 1 to
  // the exponent field, so the field is written one less; a carry out of
  // the 53 bits moves the exponent up, to the infinity beyond 0x7FE.
  const std::uint64_t mantissa = extended_internal::RoundedHigh({significand_ >> 11, significand_ << 53});
  const std::uint64_t sign = static_cast<std::uint64_t>(signExponent_ >> 15) << 63;
  return {sign | ((static_cast<std::uint64_t>(biased - 1) << 52) + mantissa)};
}

inline Extended operator+(Extended a, Extended b) {
  using namespace extended_internal;
  if (BothNormal(a, b)) return AddFinite(UnpackNormal(a), UnpackNormal(b));
  return AddSpecial(a, b);
}

inline Extended operator-(Extended a, Extended b) { return a + -b; }

inline Extended operator*(Extended a, Extended b) {
  using namespace extended_internal;
  if (BothNormal(a, b)) return MultiplyFinite(UnpackNormal(a), UnpackNormal(b));
  return MultiplySpecial(a, b);
}

inline Extended operator/(Extended a, Extended b) {
  using namespace extended_internal;
  if (BothNormal(a, b)) return DivideFinite(UnpackNormal(a), UnpackNormal(b));
  return DivideSpecial(a, b);
}

inline Extended Extended::TruncateToWhole() const {
  const int biased = signExponent_ & 0x7FFF;
  if (biased >= kExponentBias + 63) return *this;  // no fraction bits (and infinities, NaNs)
  if (biased < kExponentBias) return Extended(signExponent_ & 0x8000, 0);  // |x| < 1
  const int fractionBits = kExponentBias + 63 - biased;  // 1..63
  return Extended(signExponent_, significand_ & (~std::uint64_t{0} << fractionBits));
}

inline Extended Extended::RoundToWhole() const {
  const int biased = signExponent_ & 0x7FFF;
  const auto sign = static_cast<std::uint16_t>(signExponent_ & 0x8000);
  if (biased >= kExponentBias + 63) return *this;
  if (biased < kExponentBias - 1) return Extended(sign, 0);  // |x| < 0.5
  if (biased == kExponentBias - 1) {  // 0.5 <= |x| < 1: 0.5 goes to the even 0
    using extended_internal::kIntegerBit;  // alone, 0.5 at this exponent and 1 at the next
    return significand_ == kIntegerBit ? Extended(sign, 0) : Extended(sign | kExponentBias, kIntegerBit);
  }
  const int fractionBits = kExponentBias + 63 - biased;  // 1..63
  const std::uint64_t whole = ShiftRightToNearestEven(significand_, fractionBits) << fractionBits;
  // 2^64 - 1 and beyond round up to 2^64, which wraps to 0: the next binade.
  if (whole == 0) return Extended(static_cast<std::uint16_t>(signExponent_ + 1), extended_internal::kIntegerBit);
  return Extended(signExponent_, whole);
}

inline std::uint64_t Extended::WholeToUnsigned() const {
  const int biased = signExponent_ & 0x7FFF;
  if (biased < kExponentBias) return 0;
  return significand_ >> (kExponentBias + 63 - biased);
}

inline bool Extended::IsInfinite() const {
  return (signExponent_ & 0x7FFF) == kMaxBiasedExponent && significand_ == extended_internal::kIntegerBit;
}

inline bool Extended::IsNaN() const {
  return (signExponent_ & 0x7FFF) == kMaxBiasedExponent && significand_ != extended_internal::kIntegerBit;
}

inline bool operator==(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return false;
  if (a.IsZero() && b.IsZero()) return true;
  return a.signExponent_ == b.signExponent_ && a.significand_ == b.significand_;
}

inline bool operator<(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN() || (a.IsZero() && b.IsZero())) return false;
  if (a.IsNegative() != b.IsNegative()) return a.IsNegative();
  // Same sign: the encodings of magnitudes are ordered as the magnitudes.
  const auto magnitude = [](Extended x) { return UInt128{x.signExponent_ & 0x7FFFu, x.significand_}; };
  const UInt128 ma = magnitude(a), mb = magnitude(b);
  const bool below = ma.hi < mb.hi || (ma.hi == mb.hi && ma.lo < mb.lo);
  const bool above = ma.hi > mb.hi || (ma.hi == mb.hi && ma.lo > mb.lo);
  return a.IsNegative() ? above : below;
}

}  // namespace orvessa::detail
