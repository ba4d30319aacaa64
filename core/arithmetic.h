// The arithmetic the number rules compute with. A rule writes its formula
// once, as a generic function of extended-format values; Stored() runs it
// first in a fast tier of plain integers and, where that tier cannot follow,
// in Extended, and rounds the result to double. Both tiers round every step
// to a 64-bit significand, to nearest with ties to even, so they agree bit
// for bit; neither touches the floating-point state.
#pragma once

#include <bit>
#include <cstdint>

#include "core/extended.h"
#include "core/wide_integer.h"

namespace orvessa::detail {

// A positive constant of the extended format, significand × 2^exponent with
// the significand's top bit set, ready for both tiers.
struct Constant {
  std::uint64_t significand;
  int exponent;
  std::uint64_t reciprocal;  // for the fast tier's exact division
  // floor(2^191 / significand), for the fast tier's quotient by one
  // multiplication; zero for a power of two, where it would not fit.
  UInt128 inverse;
  Extended extended;
};

// floor(2^191 / d) by two word divisions. Domain: 2^63 < d < 2^64.
constexpr UInt128 InverseOf(std::uint64_t d) {
  const QuotientRemainder high = Divide(1ULL << 63, 0, d);
  return {high.quotient, Divide(high.remainder, 0, d).quotient};
}

// Domain: significand ≥ 2^63.
constexpr Constant MakeConstant(std::uint64_t significand, int exponent) {
  return {significand, exponent, Reciprocal(significand),
          significand == 1ULL << 63 ? UInt128{} : InverseOf(significand),
          Extended::FromBits(static_cast<std::uint16_t>(Extended::kExponentBias + 63 + exponent), significand)};
}

// A whole number n > 0 as a constant (exact: n < 2^64).
constexpr Constant ConstantOf(std::uint64_t n) {
  const int zeros = std::countl_zero(n);
  return MakeConstant(n << zeros, -zeros);
}

// The fast tier: a value significand × 2^exponent, zero or positive with the
// significand's top bit set, and whether the tier could follow so far. Each
// operation rounds as the extended format rounds; the tier gives up (and the
// formula runs again in Extended) on negative or non-finite operands, on sums
// whose terms lie too far apart, and on results outside the normal doubles.
class FastExtended {
 public:
  [[gnu::always_inline]] static FastExtended FromDouble(DoubleBits v) {
    const std::uint64_t bits = v.bits;
    const auto biased = static_cast<int>(bits >> 52);  // the sign bit makes a negative value exceed 0x7FE
    const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
    if (biased >= 0x7FF) return Declined();
    if (biased == 0) {
      if (fraction == 0) return {0, 0, true};
      const int zeros = std::countl_zero(fraction);  // subnormal: fraction × 2^-1074
      return {fraction << zeros, -1074 - zeros, true};
    }
    return {(fraction | (1ULL << 52)) << 11, biased - 1075 - 11, true};
  }

  // significand × 2^exponent, the significand's top bit set.
  [[gnu::always_inline]] static FastExtended FromParts(std::uint64_t significand, int exponent) {
    return {significand, exponent, true};
  }

  [[gnu::always_inline]] static FastExtended FromUnsigned(std::uint64_t n) {
    if (n == 0) return {0, 0, true};
    const int zeros = std::countl_zero(n);
    return {n << zeros, -zeros, true};
  }

  [[gnu::always_inline]] friend FastExtended operator*(FastExtended a, const Constant& c) {
    if (a.significand_ == 0) return a;
    const UInt128 product = Multiply(a.significand_, c.significand);
    return Rounded(product, a.exponent_ + c.exponent, a.ok_);
  }

  [[gnu::always_inline]] friend FastExtended operator/(FastExtended a, const Constant& c) {
    if (a.significand_ == 0) return a;
    if (c.inverse.hi != 0) {
      // The quotient from a × floor(2^191 / c): the top 64 bits of the 192-bit
      //    product, or the 64 below its leading zero, are the quotient cut
      //    to 64 bits, and the next bit is the rounding bit.
      const UInt128 high = Multiply(a.significand_, c.inverse.hi);
      const UInt128 low = Multiply(a.significand_, c.inverse.lo);
      const std::uint64_t middle = high.lo + low.hi;
      const std::uint64_t top = high.hi + (middle < high.lo ? 1 : 0);
      const int shift = static_cast<int>(~top >> 63);  // 1 where the product is below 2^191
      const std::uint64_t quotient = (top << shift) | ((middle >> 63) & static_cast<std::uint64_t>(shift));
      const std::uint64_t rest = middle << shift;  // the rounding bit on top, then the bits below it
      // Its rounding bit: the truncated inverse makes the product short of a × 2^191 / c
      //    by less than a, that is by less than one unit of the word below
      //    `rest`. So the rounding bit is the exact one unless `rest` is one
      //    unit or two below one half, where the exact division decides.
      //    There is no exact tie to send to even: an exact quotient of 65
      //    significant bits would need a dividend of 65. A rounding that
      //    carries out of 64 bits leaves 2^63. (Where c's odd part is below
      //    2^63, as for 10^1 .. 10^27, 15 and 3600, the bits below the
      //    quotient are a multiple of one over that odd part and never come
      //    that near one half: the exact division is for the large powers.)
      if ((rest | 1) != (1ULL << 63) - 1) [[likely]] {
        FastExtended q{quotient + (rest >> 63), a.exponent_ - c.exponent - 64 + 1 - shift, a.ok_};
        if (q.significand_ == 0) [[unlikely]] {
          q.significand_ = 1ULL << 63;
          ++q.exponent_;
        }
        return q;
      }
    }
    // A power of two divides exactly: only the exponent moves.
    if (c.significand == 1ULL << 63) return {a.significand_, a.exponent_ - c.exponent - 63, a.ok_};
    return DivideExactly(a, c);
  }

  [[gnu::always_inline]] friend FastExtended operator+(FastExtended a, FastExtended b) { return Combine(a, b, false); }
  // Domain: a ≥ b.
  [[gnu::always_inline]] friend FastExtended operator-(FastExtended a, FastExtended b) { return Combine(a, b, true); }

  // The value rounded to double; false where the tier gave up or the double
  // would not be normal.
  [[gnu::always_inline]] bool ToDouble(DoubleBits& out) const {
    if (!ok_) return false;
    if (significand_ == 0) {
      out = {};
      return true;
    }
    const int biased = exponent_ + 63 + 1023;
    if (biased < 1 || biased > 2045) return false;
    // Round the 11 bits below a double's 53 to nearest, ties to even; a
    // carry out of 53 bits moves into the exponent field by itself.
    out = {(static_cast<std::uint64_t>(biased - 1) << 52) + ShiftRightToNearestEven(significand_, 11)};
    return true;
  }

  // The nearest whole number, ties to even; false where the tier gave up or
  // the value is not below 2^64 or not above 2^-63.
  [[gnu::always_inline]] bool RoundToWhole(std::uint64_t& out) const {
    if (!ok_ || exponent_ > 0 || (significand_ != 0 && exponent_ < -63)) return false;
    if (significand_ == 0 || exponent_ == 0) {
      out = significand_;
      return true;
    }
    out = ShiftRightToNearestEvenByTests(significand_, -exponent_);
    return true;
  }

 private:
  constexpr FastExtended(std::uint64_t significand, int exponent, bool ok)
      : significand_(significand), exponent_(exponent), ok_(ok) {}

  static FastExtended Declined() { return {0, 0, false}; }

  // a / c by the exact word division, where the quotient by the inverse
  // cannot tell the rounding. Domain: a ≠ 0, c not a power of two.
  [[gnu::noinline]] static FastExtended DivideExactly(FastExtended a, const Constant& c) {
    // a / c from the 128-bit dividend a × 2^63 or a × 2^64, whichever gives
    // a quotient of exactly 64 bits. The rest never makes an exact tie.
    const std::uint64_t atLeast = a.significand_ >= c.significand ? 1 : 0;
    const QuotientRemainder qr =
        DivideByReciprocal(a.significand_ >> atLeast, (a.significand_ << 63) & (0 - atLeast), c.significand, c.reciprocal);
    const std::uint64_t up = qr.remainder > c.significand - qr.remainder ? 1 : 0;
    FastExtended q{qr.quotient + up, a.exponent_ - c.exponent - 64 + static_cast<int>(atLeast), a.ok_};
    if (q.significand_ == 0) {
      q.significand_ = 1ULL << 63;
      ++q.exponent_;
    }
    return q;
  }

  // x × 2^exponent, x ≠ 0, rounded to 64 significant bits.
  [[gnu::always_inline]] static FastExtended Rounded(UInt128 x, int exponent, bool ok) {
    // Products and sums need a shift of 0 or 1, either as often: shifted
    // without a branch on it.
    const int zeros = CountLeadingZeros(x);
    const UInt128 top = zeros >= 64 ? UInt128{x.lo << (zeros - 64), 0}
                                    : UInt128{(x.hi << zeros) | (x.lo >> 1 >> (63 - zeros)), x.lo << zeros};
    constexpr std::uint64_t kHalf = 1ULL << 63;
    const std::uint64_t up = (top.lo > kHalf ? 1 : 0) | (top.lo == kHalf ? top.hi & 1 : 0);
    FastExtended r{top.hi + up, exponent + 64 - zeros, ok};
    if (r.significand_ == 0) [[unlikely]] {
      r.significand_ = kHalf;
      ++r.exponent_;
    }
    return r;
  }

  // a + b, or a - b for a ≥ b, both terms in a 128-bit frame: the larger at
  // its top less one bit, the other aligned below it.
  [[gnu::always_inline]] static FastExtended Combine(FastExtended a, FastExtended b, bool subtract) {
    const bool ok = a.ok_ && b.ok_;
    if (b.significand_ == 0) return {a.significand_, a.exponent_, ok};
    if (a.significand_ == 0 && !subtract) return {b.significand_, b.exponent_, ok};
    const bool aHigher = a.exponent_ >= b.exponent_;
    const FastExtended& high = aHigher ? a : b;
    const FastExtended& low = aHigher ? b : a;
    const int apart = high.exponent_ - low.exponent_;
    if (apart > 63 || (subtract && !aHigher)) return Declined();
    const UInt128 highPart = ShiftLeft({0, high.significand_}, 63);
    const UInt128 lowPart = ShiftLeft({0, low.significand_}, 63 - apart);
    UInt128 x;
    if (subtract) {
      x.lo = highPart.lo - lowPart.lo;
      x.hi = highPart.hi - lowPart.hi - (highPart.lo < lowPart.lo ? 1 : 0);
      if (x.hi > highPart.hi) return Declined();  // a < b after all
      if (x.hi == 0 && x.lo == 0) return {0, 0, ok};
    } else {
      x.lo = highPart.lo + lowPart.lo;
      x.hi = highPart.hi + lowPart.hi + (x.lo < highPart.lo ? 1 : 0);
    }
    return Rounded(x, high.exponent_ - 63, ok);
  }

  std::uint64_t significand_;
  int exponent_;
  bool ok_;
};

// Extended takes the constants as they are.
inline Extended operator*(Extended a, const Constant& c) { return a * c.extended; }
inline Extended operator/(Extended a, const Constant& c) { return a / c.extended; }

// formula(operands...) in the extended format, rounded to double: the fast
// tier first, Extended where it gives up. Each operand is a double's bits.
//   Stored([](auto v) { return v / kFifteen; }, 123.456) -> 8.2304
template <typename Formula, typename... Operands>
[[gnu::always_inline]] inline DoubleBits Stored(const Formula& formula, Operands... operands) {
  DoubleBits out;
  if (formula(FastExtended::FromDouble(operands)...).ToDouble(out)) return out;
  return formula(Extended::FromDouble(operands)...).ToDouble();
}

}  // namespace orvessa::detail
