// A double as the core holds it: its 64 IEEE 754 bits in an integer, and
// the bit-level operations on them (order, whole part, fraction, rounding
// to a whole number). On 32-bit x86 a double in a variable may travel
// through the x87 stack, whose store of a subnormal signals underflow, so
// no value inside the core is a double; the public functions convert at
// their boundary, where the calling convention decides.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/wide_integer.h"

namespace orvessa::detail {

struct DoubleBits {
  std::uint64_t bits = 0;

  // The public boundary. On 32-bit x86 the argument's bytes are read as two
  // 32-bit words, so that the compiler does not copy it as a double through
  // the x87 stack (GCC does so for one 64-bit copy there).
  static DoubleBits Of(const double& v) {
#if defined(__i386__)
    std::uint32_t words[2];
    std::memcpy(words, &v, sizeof words);
    return {(std::uint64_t{words[1]} << 32) | words[0]};
#else
    return {std::bit_cast<std::uint64_t>(v)};
#endif
  }
  double ToDouble() const {
    std::uint64_t word = bits;
#if defined(__i386__)
    // Not folded into a constant that the compiler would build on the x87
    // stack and store (+0 as fldz, fstpl): the bits go to memory as they are
    // and the calling convention's load takes them from there.
    asm("" : "+m"(word));
#endif
    double v;
    std::memcpy(&v, &word, sizeof v);
    return v;
  }
  // A constant, at compile time: Constant(360.0).
  static constexpr DoubleBits Constant(double v) { return {std::bit_cast<std::uint64_t>(v)}; }
};

// The sign bit of a double.
inline constexpr std::uint64_t kSignBit = 1ULL << 63;
inline constexpr std::uint64_t kFractionMask = (1ULL << 52) - 1;

constexpr int BiasedExponentOf(DoubleBits v) { return static_cast<int>((v.bits >> 52) & 0x7FF); }
constexpr bool IsFinite(DoubleBits v) { return BiasedExponentOf(v) != 0x7FF; }
constexpr bool IsNegative(DoubleBits v) { return (v.bits & kSignBit) != 0; }
constexpr DoubleBits Magnitude(DoubleBits v) { return {v.bits & ~kSignBit}; }
constexpr DoubleBits Negated(DoubleBits v) { return {v.bits ^ kSignBit}; }
constexpr DoubleBits WithSign(DoubleBits magnitude, bool negative) { return {magnitude.bits | (negative ? kSignBit : 0)}; }

// A double's place in the order of the values, as an integer, so that
// range tests compare without the floating-point unit: -0 and +0 share 0.
// Domain: not a NaN.
//   OrderOf(-1.0) < OrderOf(-0.0) == OrderOf(0.0) < OrderOf(4.9e-324)
constexpr std::int64_t OrderOf(DoubleBits v) {
  const auto magnitude = static_cast<std::int64_t>(v.bits & ~kSignBit);
  const std::int64_t minus = -static_cast<std::int64_t>(v.bits >> 63);  // all ones for a negative v
  return (magnitude ^ minus) - minus;
}

// n × 2^scale as a double, exactly. Domain: 0 < n < 2^53, the result normal.
constexpr DoubleBits FromScaledWhole(std::uint64_t n, int scale) {
  const int zeros = std::countl_zero(n) - 11;  // the shift that puts the top bit at 52
  return {(static_cast<std::uint64_t>(1075 + scale - zeros) << 52) | ((n << zeros) & kFractionMask)};
}

// The whole part toward zero, keeping the sign: -2.9 -> -2, -0.5 -> -0.
// Cutting off the fraction bits is exact.
constexpr DoubleBits WholePartOf(DoubleBits v) {
  const int biased = BiasedExponentOf(v);
  if (biased >= 1075) return v;                  // whole already, or not finite
  if (biased < 1023) return {v.bits & kSignBit};  // below 1: zero with the sign
  return {v.bits & ~((1ULL << (1075 - biased)) - 1)};
}

// v - WholePart(v), exact and a double: the fraction bits, normalized; zero
// for a whole v. Domain: v ≥ 0, finite.
constexpr DoubleBits FractionOf(DoubleBits v) {
  const int biased = BiasedExponentOf(v);
  if (biased < 1023) return v;   // below 1: all fraction
  if (biased >= 1075) return {};  // whole
  const std::uint64_t fraction = v.bits & ((1ULL << (1075 - biased)) - 1);
  if (fraction == 0) return {};
  return FromScaledWhole(fraction, biased - 1075);  // normal, since v ≥ 1
}

// The whole part of |v| as an integer. Domain: |v| < 2^64, finite.
//   49.44 -> 49   0.99 -> 0
constexpr std::uint64_t WholeOf(DoubleBits v) {
  const int biased = BiasedExponentOf(v);
  if (biased < 1023) return 0;
  const std::uint64_t m = (v.bits & kFractionMask) | (1ULL << 52);
  return biased >= 1075 ? m << (biased - 1075) : m >> (1075 - biased);
}

// |v| rounded to the nearest whole number, a tie going to the even one.
// Domain: |v| ≤ 2^63, finite.
//   52.5 -> 52   59.5 -> 60   0.5 -> 0
constexpr std::uint64_t RoundedWholeOf(DoubleBits v) {
  const int biased = BiasedExponentOf(v);
  if (biased < 1022) return 0;  // below one half
  const std::uint64_t m = (v.bits & kFractionMask) | (1ULL << 52);
  if (biased >= 1075) return m << (biased - 1075);
  return ShiftRightToNearestEven(m, 1075 - biased);
}

}  // namespace orvessa::detail
