// The 128-bit helpers by their defining properties, on every host: the
// reciprocal v of d is the largest with (2^64 + v) * d < 2^128, and a
// quotient and remainder put back together give the dividend. Where the
// compiler has a 128-bit type the product is also compared with it (the
// portable build of this test does so with its 32-bit-half product).
#include "core/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace orvessa::detail {
namespace {

bool operator==(UInt128 a, UInt128 b) { return a.hi == b.hi && a.lo == b.lo; }

// a + b, with the carry out of 128 bits.
UInt128 Add(UInt128 a, UInt128 b, bool& carry) {
  const std::uint64_t lo = a.lo + b.lo;
  const std::uint64_t hi = a.hi + b.hi + (lo < a.lo ? 1 : 0);
  carry = hi < a.hi || (hi == a.hi && lo < a.lo);
  return {hi, lo};
}

// The divisors: each boundary of the seed table's nine leading bits, the
// ends of the range, and random ones.
std::vector<std::uint64_t> Divisors() {
  std::vector<std::uint64_t> divisors = {0x8000000000000000, 0x8000000000000001, 0xFFFFFFFFFFFFFFFF,
                                         0xFFFFFFFFFFFFFFFE, 0xCCCCCCCCCCCCCCCD, 0xA000000000000000};
  for (std::uint64_t d9 = 256; d9 < 512; ++d9) {
    divisors.push_back(d9 << 55);
    divisors.push_back((d9 << 55) | 1);
    divisors.push_back(((d9 + 1) << 55) - 1);
  }
  std::mt19937_64 rng(3);
  for (int i = 0; i < 100000; ++i) divisors.push_back(rng() | 0x8000000000000000);
  return divisors;
}

TEST(WideInteger, ReciprocalIsTheLargestThatFits) {
  for (const std::uint64_t d : Divisors()) {
    const std::uint64_t v = Reciprocal(d);
    // (2^64 + v) * d = v * d + d * 2^64 must stay below 2^128 ...
    bool carry = false;
    const UInt128 fits = Add(Multiply(v, d), {d, 0}, carry);
    ASSERT_FALSE(carry) << std::hex << d;
    // ... and one more d must not.
    Add(fits, {0, d}, carry);
    ASSERT_TRUE(carry || v == ~std::uint64_t{0}) << std::hex << d;
  }
}

TEST(WideInteger, DivisionPutsBackTogether) {
  std::mt19937_64 rng(5);
  for (const std::uint64_t d : Divisors()) {
    const std::uint64_t his[] = {0, d - 1, rng() % d};
    for (const std::uint64_t hi : his) {
      const std::uint64_t lo = rng();
      for (const QuotientRemainder qr : {Divide(hi, lo, d), DivideByReciprocal(hi, lo, d, Reciprocal(d))}) {
        ASSERT_LT(qr.remainder, d);
        bool carry = false;
        ASSERT_TRUE(Add(Multiply(qr.quotient, d), {0, qr.remainder}, carry) == (UInt128{hi, lo}))
            << std::hex << hi << ":" << lo << " / " << d;
        ASSERT_FALSE(carry);
      }
    }
  }
}

#ifdef __SIZEOF_INT128__
TEST(WideInteger, ProductMatchesTheCompilersType) {
  __extension__ using Native = unsigned __int128;
  std::mt19937_64 rng(9);
  const std::uint64_t edges[] = {0, 1, 0xFFFFFFFF, 0x100000000, 0xFFFFFFFFFFFFFFFF, 0x8000000000000000};
  for (const std::uint64_t a : edges) {
    for (const std::uint64_t b : edges) {
      const Native p = Native{a} * b;
      EXPECT_TRUE(Multiply(a, b) == (UInt128{static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)}));
    }
  }
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t a = rng(), b = rng() >> (rng() % 64);
    const Native p = Native{a} * b;
    ASSERT_TRUE(Multiply(a, b) == (UInt128{static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)}));
  }
}
#endif

TEST(WideInteger, ShiftsKeepTheStickyBit) {
  const struct {
    UInt128 x;
    int shift;
    UInt128 want;
  } rows[] = {
      {{0x8000000000000000, 0}, 0, {0x8000000000000000, 0}},
      {{0x8000000000000000, 1}, 1, {0x4000000000000000, 1}},  // the 1 shifted out stays as the sticky bit
      {{0x8000000000000001, 0}, 1, {0x4000000000000000, 0x8000000000000000}},
      {{0x8000000000000003, 0}, 64, {0, 0x8000000000000003}},
      {{0x8000000000000000, 1}, 64, {0, 0x8000000000000001}},
      {{0x8000000000000001, 0}, 127, {0, 1}},
      {{0x8000000000000000, 0}, 127, {0, 1}},
      {{0x8000000000000000, 0}, 200, {0, 1}},
      {{0, 0}, 200, {0, 0}},
  };
  for (const auto& row : rows) EXPECT_TRUE(ShiftRightSticky(row.x, row.shift) == row.want) << row.shift;
  EXPECT_TRUE(ShiftLeft({0, 1}, 127) == (UInt128{0x8000000000000000, 0}));
  EXPECT_TRUE(ShiftLeft({1, 0x8000000000000000}, 1) == (UInt128{3, 0}));
  EXPECT_EQ(CountLeadingZeros({0, 1}), 127);
  EXPECT_EQ(CountLeadingZeros({0, 0}), 128);
  EXPECT_EQ(CountLeadingZeros({1, 0}), 63);
}

// Both roundings by the definition: the nearer of m's two whole neighbours
// at 2^shift, a tie going to the even one; on ties, on either side of them,
// and on random values, at every shift.
TEST(WideInteger, ShiftsRoundToNearestEven) {
  std::mt19937_64 rng(11);
  for (int shift = 1; shift <= 63; ++shift) {
    const std::uint64_t unit = std::uint64_t{1} << shift;
    std::vector<std::uint64_t> values;
    for (const std::uint64_t whole : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, (~std::uint64_t{0} >> shift) - 1}) {
      const std::uint64_t tie = whole * unit + unit / 2;
      for (const std::uint64_t m : {tie - 1, tie, tie + 1, whole * unit, whole * unit + unit - 1}) values.push_back(m);
    }
    for (int i = 0; i < 2000; ++i) values.push_back(rng() >> 1);  // whole + 1 stays below 2^64 at shift 1
    for (const std::uint64_t m : values) {
      const std::uint64_t below = m >> shift;
      const std::uint64_t toBelow = m - below * unit;
      const std::uint64_t toAbove = unit - toBelow;
      const std::uint64_t nearest =
          toBelow < toAbove ? below : toAbove < toBelow ? below + 1 : below + (below & 1);
      ASSERT_EQ(ShiftRightToNearestEven(m, shift), nearest) << m << " / 2^" << shift;
      ASSERT_EQ(ShiftRightToNearestEvenByTests(m, shift), nearest) << m << " / 2^" << shift;
    }
  }
}

}  // namespace
}  // namespace orvessa::detail
