// The 80-bit extended format in integer arithmetic: a sign, a 15-bit biased
// exponent and a 64-bit significand with an explicit integer bit. Every
// operation rounds to nearest, ties to even, and touches no floating-point
// state, so the number rules give the same bits on every host.
#pragma once

#include <cstdint>

namespace orvessa::detail {

class Extended {
 public:
  // The layout of the 80-bit format (the x87 register and memory layout).
  static constexpr int kSignificandBits = 64;
  static constexpr int kExponentBias = 16383;
  static constexpr std::uint16_t kMaxBiasedExponent = 0x7FFF;  // infinities and NaNs

  constexpr Extended() = default;  // +0

  // The fields as the 80-bit format stores them; signExponent holds the sign
  // in bit 15 and the biased exponent in bits 0..14.
  //   FromBits(0x3FFF, 0x8000000000000000) -> 1
  static constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    return Extended(signExponent, significand);
  }
  constexpr std::uint16_t signExponent() const { return signExponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  // Exact: every uint64 and every double is an extended value.
  static Extended FromUnsigned(std::uint64_t v);
  static Extended FromDouble(double v);
  static Extended Infinity(bool negative);

  // Rounded once to double, to nearest with ties to even: beyond the largest
  // double it gives an infinity, below the smallest a subnormal or zero.
  double ToDouble() const;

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

}  // namespace orvessa::detail
