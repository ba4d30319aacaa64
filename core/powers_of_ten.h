// Powers of ten as constants of the extended format, and scaling by them.
// Every factor is the exact integer 10^n rounded once to a 64-bit
// significand, ties to even; scaling applies at most three such factors,
// each step rounded to nearest.
#pragma once

#include <array>
#include <cstdint>

#include "core/arithmetic.h"

namespace orvessa::detail {

// The significands below are written as 64-bit integers, so the compiler
// does no decimal conversion of its own. They come from exact integer
// arithmetic: 10^n, rounded to its 64 leading bits, ties to even (the tests
// recompute each one the same way and compare the bits).

// 10^0 .. 10^19 as integers (10^19 < 2^64), for the digit arithmetic.
inline constexpr auto kIntegerPowerOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 10;  // wraps once past the last entry, unused
  }
  return powers;
}();

// floor(log2(10^n)) for 0 <= n <= 4608, from log2(10) in 60 fraction bits
// (0x3.5269E12F346E2BF); for every n of the tables the product stays far
// enough from a whole number for the truncated constant to give the floor.
constexpr int FloorLog2OfPowerOfTen(unsigned n) {
  const UInt128 product = Multiply(n, 0x35269E12F346E2BFULL);
  return static_cast<int>((product.hi << 4) | (product.lo >> 60));
}

// The 64-bit significands, top bit set, of 10^n rounded to nearest, ties
// to even; the power of two follows from n (one more where the rounding
// carried the significand up to 2^64, which leaves 2^63).
inline constexpr std::uint64_t kPowerOfTenSignificands[32] = {
    0x8000000000000000ULL, 0xA000000000000000ULL, 0xC800000000000000ULL, 0xFA00000000000000ULL,  // 1e0 .. 1e3
    0x9C40000000000000ULL, 0xC350000000000000ULL, 0xF424000000000000ULL, 0x9896800000000000ULL,  // 1e4 .. 1e7
    0xBEBC200000000000ULL, 0xEE6B280000000000ULL, 0x9502F90000000000ULL, 0xBA43B74000000000ULL,  // 1e8 .. 1e11
    0xE8D4A51000000000ULL, 0x9184E72A00000000ULL, 0xB5E620F480000000ULL, 0xE35FA931A0000000ULL,  // 1e12 .. 1e15
    0x8E1BC9BF04000000ULL, 0xB1A2BC2EC5000000ULL, 0xDE0B6B3A76400000ULL, 0x8AC7230489E80000ULL,  // 1e16 .. 1e19
    0xAD78EBC5AC620000ULL, 0xD8D726B7177A8000ULL, 0x878678326EAC9000ULL, 0xA968163F0A57B400ULL,  // 1e20 .. 1e23
    0xD3C21BCECCEDA100ULL, 0x84595161401484A0ULL, 0xA56FA5B99019A5C8ULL, 0xCECB8F27F4200F3AULL,  // 1e24 .. 1e27
    0x813F3978F8940984ULL, 0xA18F07D736B90BE5ULL, 0xC9F2C9CD04674EDFULL, 0xFC6F7C4045812296ULL,  // 1e28 .. 1e31
};
inline constexpr std::uint64_t kPowerOfTen32Significands[16] = {
    0x8000000000000000ULL, 0x9DC5ADA82B70B59EULL, 0xC2781F49FFCFA6D5ULL, 0xEFB3AB16C59B14A3ULL,  // 1e0 .. 1e96
    0x93BA47C980E98CE0ULL, 0xB616A12B7FE617AAULL, 0xE070F78D3927556BULL, 0x8A5296FFE33CC930ULL,  // 1e128 .. 1e224
    0xAA7EEBFB9DF9DE8EULL, 0xD226FC195C6A2F8CULL, 0x81842F29F2CCE376ULL, 0x9FA42700DB900AD2ULL,  // 1e256 .. 1e352
    0xC4C5E310AEF8AA17ULL, 0xF28A9C07E9B09C59ULL, 0x957A4AE1EBF7F3D4ULL, 0xB83ED8DC0795A262ULL,  // 1e384 .. 1e480
};
inline constexpr std::uint64_t kPowerOfTen512Significands[10] = {
    0x8000000000000000ULL, 0xE319A0AEA60E91C7ULL, 0xC976758681750C17ULL, 0xB2B8353B3993A7E4ULL,  // 1e0 .. 1e1536
    0x9E8B3B5DC53D5DE5ULL, 0x8CA554C020A1F0A6ULL, 0xF9895D25D88B5A8BULL, 0xDD5DC8A2BF27F3F8ULL,  // 1e2048 .. 1e3584
    0xC46052028A20979BULL, 0xAE3511626ED559F0ULL,  // 1e4096 .. 1e4608
};

template <std::size_t Count>
constexpr std::array<Constant, Count> PowersOfTen(const std::uint64_t (&significands)[Count], unsigned step) {
  std::array<Constant, Count> powers{};
  for (unsigned i = 0; i < Count; ++i) {
    const unsigned n = i * step;
    const int carry = n > 0 && significands[i] == 1ULL << 63 ? 1 : 0;
    powers[i] = MakeConstant(significands[i], FloorLog2OfPowerOfTen(n) - 63 + carry);
  }
  return powers;
}

// 10^0 .. 10^31, indexed by n mod 32; 10^(32k), k = 0 .. 15, indexed by
// (n div 32) mod 16; 10^(512m), m = 0 .. 9, indexed by n div 512.
inline constexpr auto kPowerOfTen = PowersOfTen(kPowerOfTenSignificands, 1);
inline constexpr auto kPowerOfTen32 = PowersOfTen(kPowerOfTen32Significands, 32);
inline constexpr auto kPowerOfTen512 = PowersOfTen(kPowerOfTen512Significands, 512);

// The largest |e| that ScaleByPowerOfTen takes: 10^5119 needs every table.
inline constexpr int kMaxScaleExponent = 512 * 10 - 1;

// x × 10^e for e ≥ 0, x / 10^(-e) for e < 0, with |e| ≤ kMaxScaleExponent,
// in either tier. The power is applied as 10^(n mod 32), then
// 10^(32·((n div 32) mod 16)), then 10^(512·(n div 512)), each step rounded
// to the extended format; the last two only when their index is not 0.
template <typename Value>
[[gnu::always_inline]] inline Value ScaleByPowerOfTen(Value x, int e) {
  const unsigned n = e < 0 ? static_cast<unsigned>(-e) : static_cast<unsigned>(e);
  // Below 32 the first factor is all (typed numbers, the 18-digit
  // pictures): the indexes of the other two are 0.
  if (n < 32) [[likely]] return e >= 0 ? x * kPowerOfTen[n] : x / kPowerOfTen[n];
  const unsigned k = (n / 32) % 16;
  const unsigned m = n / 512;
  if (e >= 0) {
    x = x * kPowerOfTen[n % 32];
    if (k != 0) x = x * kPowerOfTen32[k];
    if (m != 0) x = x * kPowerOfTen512[m];
  } else {
    x = x / kPowerOfTen[n % 32];
    if (k != 0) x = x / kPowerOfTen32[k];
    if (m != 0) x = x / kPowerOfTen512[m];
  }
  return x;
}

}  // namespace orvessa::detail
