// Every power-of-ten constant is the exact integer 10^n rounded once to a
// 64-bit significand, ties to even: recomputed here with integer arithmetic
// and compared bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/powers_of_ten.h"

namespace orvessa {
namespace {

// 10^n as little-endian 32-bit limbs.
std::vector<std::uint32_t> ExactPowerOfTen(int n) {
  std::vector<std::uint32_t> limbs{1};
  for (int i = 0; i < n; ++i) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  return limbs;
}

bool Bit(const std::vector<std::uint32_t>& limbs, long index) {
  return index >= 0 && ((limbs[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1) != 0;
}

// 10^n rounded to 64 significant bits, nearest, ties to even.
long double RoundedPowerOfTen(int n) {
  const auto limbs = ExactPowerOfTen(n);
  long top = static_cast<long>(limbs.size()) * 32 - 1;
  while (!Bit(limbs, top)) --top;
  const long low = top - 63;  // index of the last bit kept
  std::uint64_t significand = 0;
  for (long i = top; i >= low; --i) significand = (significand << 1) | (Bit(limbs, i) ? 1 : 0);
  bool half = Bit(limbs, low - 1);
  bool sticky = false;
  for (long i = low - 2; i >= 0 && !sticky; --i) sticky = Bit(limbs, i);
  int exponent = static_cast<int>(low);
  if (half && (sticky || (significand & 1) != 0)) {
    if (++significand == 0) {  // carried out of 64 bits
      significand = 1ULL << 63;
      ++exponent;
    }
  }
  return std::ldexp(static_cast<long double>(significand), exponent);
}

bool SameBits(long double a, long double b) {
  // The 80-bit format: 8 bytes of significand, 2 of sign and exponent.
  return std::memcmp(&a, &b, 10) == 0;
}

TEST(PowersOfTen, AreCorrectlyRoundedExtendedConstants) {
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(SameBits(kPowerOfTen[i], RoundedPowerOfTen(i))) << "1e" << i;
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(SameBits(kPowerOfTen32[k], RoundedPowerOfTen(32 * k))) << "1e" << 32 * k;
  for (int m = 0; m < 10; ++m) EXPECT_TRUE(SameBits(kPowerOfTen512[m], RoundedPowerOfTen(512 * m))) << "1e" << 512 * m;
}

TEST(PowersOfTen, ScaleAppliesUpToThreeFactorsInOrder) {
  // 10^1000 = 10^(1000 mod 32) · 10^(32·15) · 10^512, each product rounded.
  const long double expected = ((2.5L * kPowerOfTen[8]) * kPowerOfTen32[15]) * kPowerOfTen512[1];
  EXPECT_TRUE(SameBits(ScaleByPowerOfTen(2.5L, 1000), expected));
  const long double quotient = ((2.5L / kPowerOfTen[8]) / kPowerOfTen32[15]) / kPowerOfTen512[1];
  EXPECT_TRUE(SameBits(ScaleByPowerOfTen(2.5L, -1000), quotient));
  EXPECT_EQ(ScaleByPowerOfTen(123456, -3), 123.456L);
  EXPECT_EQ(ScaleByPowerOfTen(7, 0), 7);
  EXPECT_TRUE(std::isfinite(ScaleByPowerOfTen(1, 4931)));
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(1, 4933)));
}

}  // namespace
}  // namespace orvessa
