// The x87 unit as the reference for Extended, on x86 hosts only: the value
// moved between the two bit for bit, and a scope that sets the x87 unit to
// 64-bit precision, rounding to nearest, every exception masked.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define ORVESSA_HAVE_X87 1

#include <cstdint>
#include <cstring>

#include "core/extended.h"

namespace orvessa::x87 {

// The x87 memory layout: eight bytes of significand, then two of sign and
// exponent, little-endian as x86 is.
inline long double FromExtended(detail::Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.significand();
  const std::uint16_t signExponent = x.signExponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

inline detail::Extended ToExtended(long double v) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof v);
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  return detail::Extended::FromBits(signExponent, significand);
}

// The encoding of the same value that x87 takes as an operand: the integer
// bit set exactly when the biased exponent is not 0 (a set integer bit with
// exponent 0 is the same value as exponent 1).
inline detail::Extended Canonical(std::uint16_t signExponent, std::uint64_t significand) {
  constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  if ((signExponent & 0x7FFF) != 0) return detail::Extended::FromBits(signExponent, significand | kIntegerBit);
  if ((significand & kIntegerBit) != 0) return detail::Extended::FromBits(signExponent | 1, significand);
  return detail::Extended::FromBits(signExponent, significand);
}

// Control word 0x037F: precision 64 bits (bits 8-9 = 11), round to nearest
// (bits 10-11 = 00), all six exceptions masked (bits 0-5).
class Nearest64 {
 public:
  Nearest64() {
    asm volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t wanted = 0x037F;
    asm volatile("fldcw %0" : : "m"(wanted));
  }
  ~Nearest64() { asm volatile("fldcw %0" : : "m"(saved_)); }
  Nearest64(const Nearest64&) = delete;
  Nearest64& operator=(const Nearest64&) = delete;

 private:
  std::uint16_t saved_ = 0;
};

// The double an x87 store gives: the store rounds, to nearest under the
// control word above, whatever the compiler keeps in registers.
inline double StoreToDouble(long double v) {
  volatile double stored = static_cast<double>(v);
  return stored;
}

}  // namespace orvessa::x87

#endif
