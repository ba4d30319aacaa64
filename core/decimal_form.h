// The decimal picture of a double from which FormatWhole and FormatFixed4
// write their texts: up to 18 significant digits, rounded at a given
// precision and count of decimals, with the exponent and the sign to write.
#pragma once

#include <climits>
#include <cstdint>

#include "core/double_bits.h"

namespace orvessa::detail {

struct DecimalForm {
  // N: |v| = 0.d1 d2 d3 ... × 10^N; 0 for zero.
  int exponent = 0;
  // Set when the written text begins with "-"; never for a value that shows
  // as zero.
  bool negative = false;
  // d1 ... d(count) as one whole number: no trailing zeros, d1 not 0; count
  // 0 (and digits 0) stands for zero.
  int count = 0;
  std::uint64_t digits = 0;
};

inline constexpr int kNoDecimalLimit = INT_MAX / 2;

// The form of finite v rounded at `precision` significant digits (1 to 15)
// and at `decimals` decimals, whichever comes first; half a unit of the last
// digit rounds away from zero.
//   (0.03125, 7, 4) -> 313, N = -1      (-0.00004999, 7, 4) -> zero, no sign
//   (999999.99999, 7, 4) -> 1, N = 7    (the double nearest 0.30005, 7, 4) -> 3, N = 0
DecimalForm MakeDecimalForm(DoubleBits v, int precision, int decimals);

// The same form before its trailing zeros are dropped, for a writer that
// would pad them back (four decimals): `digits` holds `count` digits, the
// last of them possibly 0.   (2.5, 7, 4) -> 25000, count 5, N = 1
DecimalForm MakeDecimalFormWithZeros(DoubleBits v, int precision, int decimals);

// A form with its trailing zeros dropped.   25000, count 5 -> 25, count 2
DecimalForm WithoutTrailingZeros(DecimalForm form);

// |v| when v is a whole number below `limit` (at most 2^53), zero of
// either sign included; false for any other v.
//   (-52.0, 1000) -> 52   (12.5, 1000), (1e15, 1e15) -> false
inline bool WholeMagnitude(DoubleBits v, std::uint64_t limit, std::uint64_t& whole) {
  const std::uint64_t bits = v.bits;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const int shift = 1075 - biased;  // |v| = m × 2^-shift for a normal v
  if (biased == 0 || shift > 52) {
    whole = 0;
    return (bits << 1) == 0;  // only a zero is whole below 1
  }
  if (shift <= 0) return false;  // 2^53 or more, or not finite
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  if ((m & ((1ULL << shift) - 1)) != 0) return false;
  whole = m >> shift;
  return whole < limit;
}

// True when a ≥ 10^k, decided exactly, for finite a > 0 and |k| ≤ 400.
bool IsAtLeastPowerOfTen(DoubleBits a, int k);

}  // namespace orvessa::detail
