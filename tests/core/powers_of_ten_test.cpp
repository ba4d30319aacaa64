// Every power-of-ten constant is the exact integer 10^n rounded once to a
// 64-bit significand, ties to even: recomputed here with integer arithmetic
// and compared bit for bit, in the product's tables and, on x86, in the x87
// reference's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/powers_of_ten.h"

#ifdef ORVESSA_HAVE_X87_REFERENCE
#include "tests/reference/x87_powers_of_ten.h"
#endif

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

// 10^n rounded to 64 significant bits, nearest, ties to even, as the 80-bit
// format stores it: the biased exponent and the significand.
struct Rounded {
  std::uint16_t biasedExponent;
  std::uint64_t significand;
  bool operator==(const Rounded&) const = default;
};

Rounded RoundedPowerOfTen(int n) {
  const auto limbs = ExactPowerOfTen(n);
  long top = static_cast<long>(limbs.size()) * 32 - 1;
  while (!Bit(limbs, top)) --top;
  const long low = top - 63;  // index of the last bit kept
  std::uint64_t significand = 0;
  for (long i = top; i >= low; --i) significand = (significand << 1) | (Bit(limbs, i) ? 1 : 0);
  const bool half = Bit(limbs, low - 1);
  bool sticky = false;
  for (long i = low - 2; i >= 0 && !sticky; --i) sticky = Bit(limbs, i);
  long exponent = top;
  if (half && (sticky || (significand & 1) != 0)) {
    if (++significand == 0) {  // carried out of 64 bits
      significand = 1ULL << 63;
      ++exponent;
    }
  }
  return {static_cast<std::uint16_t>(16383 + exponent), significand};
}

Rounded Of(const detail::Constant& c) {
  EXPECT_EQ(c.extended.significand(), c.significand);
  return {c.extended.signExponent(), c.significand};
}

TEST(PowersOfTen, AreCorrectlyRoundedExtendedConstants) {
  for (int i = 0; i < 32; ++i) EXPECT_EQ(Of(detail::kPowerOfTen[i]), RoundedPowerOfTen(i)) << "1e" << i;
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Of(detail::kPowerOfTen32[k]), RoundedPowerOfTen(32 * k)) << "1e" << 32 * k;
  for (int m = 0; m < 10; ++m) EXPECT_EQ(Of(detail::kPowerOfTen512[m]), RoundedPowerOfTen(512 * m)) << "1e" << 512 * m;
}

#ifdef ORVESSA_HAVE_X87_REFERENCE
Rounded Of(long double v) {
  // The 80-bit format in memory: 8 bytes of significand, then 2 of sign and
  // exponent (x86 is little-endian).
  Rounded r{};
  std::memcpy(&r.significand, &v, sizeof r.significand);
  std::memcpy(&r.biasedExponent, reinterpret_cast<const char*>(&v) + 8, sizeof r.biasedExponent);
  return r;
}

TEST(PowersOfTen, TheX87ReferenceHoldsTheSameConstants) {
  for (int i = 0; i < 32; ++i) EXPECT_EQ(Of(x87::kPowerOfTen[i]), RoundedPowerOfTen(i)) << "1e" << i;
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Of(x87::kPowerOfTen32[k]), RoundedPowerOfTen(32 * k)) << "1e" << 32 * k;
  for (int m = 0; m < 10; ++m) EXPECT_EQ(Of(x87::kPowerOfTen512[m]), RoundedPowerOfTen(512 * m)) << "1e" << 512 * m;
}
#endif

}  // namespace
}  // namespace orvessa
