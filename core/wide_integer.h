// Unsigned 128-bit integers as two 64-bit words, with the few operations the
// extended format needs: the full product of two words, shifts that keep a
// sticky bit, and the division of two words by one.
//   Multiply(2^63, 6) -> {hi 3, lo 0}
// A host with a native 128-bit type uses it for the product; any other host
// (the 32-bit ones), or a build with ORVESSA_WIDE_PORTABLE defined, forms it
// from 32-bit halves, and divides with a reciprocal built by multiplication.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(ORVESSA_WIDE_PORTABLE)
#define ORVESSA_WIDE_NATIVE 1
#endif

namespace orvessa::detail {

struct UInt128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

// The full 128-bit product a * b.
constexpr UInt128 Multiply(std::uint64_t a, std::uint64_t b) {
#ifdef ORVESSA_WIDE_NATIVE
  __extension__ using Native = unsigned __int128;
  const Native p = Native{a} * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  // Four 32x32 -> 64 products; the middle column sums three values below
  // 2^32 each, so it cannot overflow.
  constexpr std::uint64_t kLow = 0xFFFFFFFF;
  const std::uint64_t ll = (a & kLow) * (b & kLow);
  const std::uint64_t lh = (a & kLow) * (b >> 32);
  const std::uint64_t hl = (a >> 32) * (b & kLow);
  const std::uint64_t hh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (ll >> 32) + (lh & kLow) + (hl & kLow);
  return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & kLow)};
#endif
}

// x >> shift over 128 bits, any bit shifted out ORed into bit 0 (the sticky
// bit), so that rounding at bit 1 or above still sees them. Domain: shift >= 0.
constexpr UInt128 ShiftRightSticky(UInt128 x, int shift) {
  if (shift == 0) return x;
  if (shift < 64) {
    const std::uint64_t lost = x.lo << (64 - shift);
    return {x.hi >> shift, (x.hi << (64 - shift)) | (x.lo >> shift) | (lost != 0 ? 1u : 0u)};
  }
  if (shift < 128) {
    const std::uint64_t lost = (shift == 64 ? 0 : x.hi << (128 - shift)) | x.lo;
    return {0, (x.hi >> (shift - 64)) | (lost != 0 ? 1u : 0u)};
  }
  return {0, (x.hi | x.lo) != 0 ? 1u : 0u};
}

// x << shift. Domain: 0 <= shift < 128.
constexpr UInt128 ShiftLeft(UInt128 x, int shift) {
  if (shift == 0) return x;
  if (shift < 64) return {(x.hi << shift) | (x.lo >> (64 - shift)), x.lo << shift};
  return {x.lo << (shift - 64), 0};
}

// m / 2^shift rounded to the nearest whole number, a tie going to the even
// one, for the whole-number roundings and the store to double. Domain:
// 1 <= shift <= 63.
//   ShiftRightToNearestEven(5, 1) -> 2   (7, 1) -> 4   (13, 2) -> 3
constexpr std::uint64_t ShiftRightToNearestEven(std::uint64_t m, int shift) {
  const std::uint64_t whole = m >> shift;
  const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // Arithmetic only, with no comparison for the compiler to turn into a
  // jump: rest + half - 1 reaches 2^shift exactly when rest > half, and the
  // odd bit of whole tips a tie (rest == half) over. No overflow: rest +
  // half < 2^64 for shift <= 63.
  return whole + ((rest + half - 1 + (whole & 1)) >> shift);
}

// The same result from two tests side by side: a shorter chain than the
// carry above, which the 18-digit picture waits on, at the price of a
// compare that GCC turns into a jump.
constexpr std::uint64_t ShiftRightToNearestEvenByTests(std::uint64_t m, int shift) {
  const std::uint64_t whole = m >> shift;
  const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return whole + ((rest > half ? 1 : 0) | (rest == half ? whole & 1 : 0));
}

// Leading zero bits of x; 128 for zero.
constexpr int CountLeadingZeros(UInt128 x) {
  return x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo);
}

// The first estimate of the reciprocal below, from the divisor's leading
// nine bits d9: floor((2^19 - 3 * 2^8) / d9), an 11-bit value. The formula
// and the refinement steps are those of Moeller and Granlund, "Improved
// division by invariant integers" (IEEE Trans. Computers, 2011), algorithm 2.
inline constexpr std::array<std::uint16_t, 256> kReciprocalSeed = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned d9 = 256; d9 < 512; ++d9) table[d9 - 256] = static_cast<std::uint16_t>(((1u << 19) - 3 * 256) / d9);
  return table;
}();

// floor((2^128 - 1) / d) - 2^64. Domain: d >= 2^63.
constexpr std::uint64_t Reciprocal(std::uint64_t d) {
  const std::uint64_t d0 = d & 1;
  const std::uint64_t d40 = (d >> 24) + 1;
  const std::uint64_t d63 = (d >> 1) + d0;  // ceil(d / 2)
  const std::uint64_t v0 = kReciprocalSeed[(d >> 55) - 256];
  const std::uint64_t v1 = (v0 << 11) - ((v0 * v0 * d40) >> 40) - 1;
  const std::uint64_t v2 = (v1 << 13) + ((v1 * ((std::uint64_t{1} << 60) - v1 * d40)) >> 47);
  const std::uint64_t e = ((v2 >> 1) & (0 - d0)) - v2 * d63;  // 2^96 - v2 * d63 + (v2 / 2) * d0, mod 2^64
  const std::uint64_t v3 = (v2 << 31) + (Multiply(v2, e).hi >> 1);
  // v3 - floor((v3 + 2^64 + 1) * d / 2^64), mod 2^64
  const UInt128 p = Multiply(v3, d);
  const std::uint64_t carry = p.lo + d < p.lo ? 1 : 0;
  return v3 - (p.hi + carry + d);
}

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// (hi * 2^64 + lo) / d with its remainder, from d's reciprocal v (Moeller
// and Granlund, algorithm 4). The first correction, which goes either way
// about as often, is made by a mask rather than a branch (Moeller and
// Granlund suggest as much); the second is rare.
// Domain: d >= 2^63, hi < d, v = Reciprocal(d).
constexpr QuotientRemainder DivideByReciprocal(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                               std::uint64_t v) {
  UInt128 q = Multiply(v, hi);
  q.lo += lo;
  q.hi += hi + (q.lo < lo ? 1 : 0) + 1;
  std::uint64_t r = lo - q.hi * d;
  const std::uint64_t over = 0 - static_cast<std::uint64_t>(r > q.lo ? 1 : 0);
  q.hi += over;  // minus one where the estimate was one too high
  r += over & d;
  if (r >= d) [[unlikely]] {
    ++q.hi;
    r -= d;
  }
  return {q.hi, r};
}

// (hi * 2^64 + lo) / d with its remainder. Domain: d >= 2^63, hi < d.
// With a native 128-bit type the library's division (one divide instruction
// on x86-64) takes about half the time of working out the reciprocal and
// multiplying by it; `make bench` times both as ExtendedDivideWords. Even a
// reciprocal prepared once per divisor was no faster there.
constexpr QuotientRemainder Divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
#ifdef ORVESSA_WIDE_NATIVE
  __extension__ using Native = unsigned __int128;
  const std::uint64_t q = static_cast<std::uint64_t>(((Native{hi} << 64) | lo) / d);
  return {q, lo - q * d};  // the remainder is below d, so its low word is all of it
#else
  return DivideByReciprocal(hi, lo, d, Reciprocal(d));
#endif
}

}  // namespace orvessa::detail
