// Powers of ten as constants of the extended format, and scaling by them.
// Every factor is the exact integer 10^n rounded once to a 64-bit
// significand, ties to even; scaling applies at most three such factors,
// each step rounded to nearest.
#pragma once

#include <array>
#include <cstdint>

#include "core/arithmetic.h"

namespace orvessa::detail {

// The significands below are written as 64-bit integers with an exponent of
// two, so the compiler does no decimal conversion of its own. They come from
// exact integer arithmetic: 10^n, rounded to its 64 leading bits, ties to
// even (the tests recompute each one the same way and compare the bits).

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

// 10^0 .. 10^31: indexed by n mod 32.
inline constexpr Constant kPowerOfTen[32] = {
    MakeConstant(0x8000000000000000ULL, -63),  // 1e0
    MakeConstant(0xA000000000000000ULL, -60),  // 1e1
    MakeConstant(0xC800000000000000ULL, -57),  // 1e2
    MakeConstant(0xFA00000000000000ULL, -54),  // 1e3
    MakeConstant(0x9C40000000000000ULL, -50),  // 1e4
    MakeConstant(0xC350000000000000ULL, -47),  // 1e5
    MakeConstant(0xF424000000000000ULL, -44),  // 1e6
    MakeConstant(0x9896800000000000ULL, -40),  // 1e7
    MakeConstant(0xBEBC200000000000ULL, -37),  // 1e8
    MakeConstant(0xEE6B280000000000ULL, -34),  // 1e9
    MakeConstant(0x9502F90000000000ULL, -30),  // 1e10
    MakeConstant(0xBA43B74000000000ULL, -27),  // 1e11
    MakeConstant(0xE8D4A51000000000ULL, -24),  // 1e12
    MakeConstant(0x9184E72A00000000ULL, -20),  // 1e13
    MakeConstant(0xB5E620F480000000ULL, -17),  // 1e14
    MakeConstant(0xE35FA931A0000000ULL, -14),  // 1e15
    MakeConstant(0x8E1BC9BF04000000ULL, -10),  // 1e16
    MakeConstant(0xB1A2BC2EC5000000ULL, -7),  // 1e17
    MakeConstant(0xDE0B6B3A76400000ULL, -4),  // 1e18
    MakeConstant(0x8AC7230489E80000ULL, 0),  // 1e19
    MakeConstant(0xAD78EBC5AC620000ULL, 3),  // 1e20
    MakeConstant(0xD8D726B7177A8000ULL, 6),  // 1e21
    MakeConstant(0x878678326EAC9000ULL, 10),  // 1e22
    MakeConstant(0xA968163F0A57B400ULL, 13),  // 1e23
    MakeConstant(0xD3C21BCECCEDA100ULL, 16),  // 1e24
    MakeConstant(0x84595161401484A0ULL, 20),  // 1e25
    MakeConstant(0xA56FA5B99019A5C8ULL, 23),  // 1e26
    MakeConstant(0xCECB8F27F4200F3AULL, 26),  // 1e27, the last power of ten that is exact
    MakeConstant(0x813F3978F8940984ULL, 30),  // 1e28, rounded from here on
    MakeConstant(0xA18F07D736B90BE5ULL, 33),  // 1e29
    MakeConstant(0xC9F2C9CD04674EDFULL, 36),  // 1e30
    MakeConstant(0xFC6F7C4045812296ULL, 39),  // 1e31
};

// 10^(32k), k = 0 .. 15: indexed by (n div 32) mod 16.
inline constexpr Constant kPowerOfTen32[16] = {
    MakeConstant(0x8000000000000000ULL, -63),  // 1e0
    MakeConstant(0x9DC5ADA82B70B59EULL, 43),  // 1e32
    MakeConstant(0xC2781F49FFCFA6D5ULL, 149),  // 1e64
    MakeConstant(0xEFB3AB16C59B14A3ULL, 255),  // 1e96
    MakeConstant(0x93BA47C980E98CE0ULL, 362),  // 1e128
    MakeConstant(0xB616A12B7FE617AAULL, 468),  // 1e160
    MakeConstant(0xE070F78D3927556BULL, 574),  // 1e192
    MakeConstant(0x8A5296FFE33CC930ULL, 681),  // 1e224
    MakeConstant(0xAA7EEBFB9DF9DE8EULL, 787),  // 1e256
    MakeConstant(0xD226FC195C6A2F8CULL, 893),  // 1e288
    MakeConstant(0x81842F29F2CCE376ULL, 1000),  // 1e320
    MakeConstant(0x9FA42700DB900AD2ULL, 1106),  // 1e352
    MakeConstant(0xC4C5E310AEF8AA17ULL, 1212),  // 1e384
    MakeConstant(0xF28A9C07E9B09C59ULL, 1318),  // 1e416
    MakeConstant(0x957A4AE1EBF7F3D4ULL, 1425),  // 1e448
    MakeConstant(0xB83ED8DC0795A262ULL, 1531),  // 1e480
};

// 10^(512m), m = 0 .. 9: indexed by n div 512.
inline constexpr Constant kPowerOfTen512[10] = {
    MakeConstant(0x8000000000000000ULL, -63),  // 1e0
    MakeConstant(0xE319A0AEA60E91C7ULL, 1637),  // 1e512
    MakeConstant(0xC976758681750C17ULL, 3338),  // 1e1024
    MakeConstant(0xB2B8353B3993A7E4ULL, 5039),  // 1e1536
    MakeConstant(0x9E8B3B5DC53D5DE5ULL, 6740),  // 1e2048
    MakeConstant(0x8CA554C020A1F0A6ULL, 8441),  // 1e2560
    MakeConstant(0xF9895D25D88B5A8BULL, 10141),  // 1e3072
    MakeConstant(0xDD5DC8A2BF27F3F8ULL, 11842),  // 1e3584
    MakeConstant(0xC46052028A20979BULL, 13543),  // 1e4096
    MakeConstant(0xAE3511626ED559F0ULL, 15244),  // 1e4608
};
// The largest |e| that ScaleByPowerOfTen takes: 10^5119 needs every table.
inline constexpr int kMaxScaleExponent = 512 * 10 - 1;

// x × 10^e for e ≥ 0, x / 10^(-e) for e < 0, with |e| ≤ kMaxScaleExponent,
// in either tier. The power is applied as 10^(n mod 32), then
// 10^(32·((n div 32) mod 16)), then 10^(512·(n div 512)), each step rounded
// to the extended format; the last two only when their index is not 0.
template <typename Value>
[[gnu::always_inline]] inline Value ScaleByPowerOfTen(Value x, int e) {
  const unsigned n = e < 0 ? static_cast<unsigned>(-e) : static_cast<unsigned>(e);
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
