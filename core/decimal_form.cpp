#include "core/decimal_form.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/powers_of_ten.h"

namespace orvessa {

namespace {

// 10^0 .. 10^19 as integers; the picture uses them up to 10^18 < 2^63.
constexpr const auto& kIntPowerOfTen = kIntegerPowerOfTen;

// GCC's 128-bit integer; enough for m·5^j with m < 2^53 and j ≤ 27.
__extension__ typedef unsigned __int128 UInt128;

// The 18 leading digits are formed as a whole number below 10^18.
constexpr int kPictureDigits = 18;

// a = significand × 2^exponent exactly, significand < 2^53; for finite a > 0.
struct Dyadic {
  std::uint64_t significand;
  int exponent;
};

Dyadic Decompose(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  if (biased == 0) return {fraction, -1074};  // subnormal
  return {fraction | (1ULL << 52), biased - 1075};
}

// An unsigned integer of any size, just enough to compare m·2^x·5^y with
// 2^z·5^w exactly when the 128-bit shortcut does not reach.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t v) : limbs_{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)} {}

  void MultiplyByPowerOfFive(int count) {
    constexpr std::uint32_t kFiveTo13 = 1220703125;  // the largest power of five below 2^32
    for (; count >= 13; count -= 13) MultiplySmall(kFiveTo13);
    std::uint32_t rest = 1;
    for (; count > 0; --count) rest *= 5;
    MultiplySmall(rest);
  }

  void ShiftLeft(int bits) {
    const int words = bits / 32;
    const int shift = bits % 32;
    if (shift != 0) {
      std::uint32_t carry = 0;
      for (auto& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - shift);
        limb = (limb << shift) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(words), 0);
  }

  // -1, 0 or 1 as *this is less than, equal to or greater than other.
  int Compare(BigUnsigned other) {
    Trim();
    other.Trim();
    if (limbs_.size() != other.limbs_.size()) return limbs_.size() < other.limbs_.size() ? -1 : 1;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void Trim() {
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// a ≥ 10^k exactly, by integers: a = m·2^q against 10^k = 2^k·5^k.
bool IsAtLeastPowerOfTenExact(Dyadic a, int k) {
  BigUnsigned left(a.significand);
  BigUnsigned right(1);
  if (k >= 0) {
    right.MultiplyByPowerOfFive(k);
    const int shift = a.exponent - k;  // compare m·2^shift with 5^k
    if (shift >= 0) left.ShiftLeft(shift); else right.ShiftLeft(-shift);
  } else {
    left.MultiplyByPowerOfFive(-k);
    const int shift = -a.exponent + k;  // compare m·5^(-k) with 2^shift
    if (shift <= 0) return true;
    right.ShiftLeft(shift);
  }
  return left.Compare(right) >= 0;
}

// N of the form: the count of digits before the decimal point, exactly
// (10^(N-1) ≤ a < 10^N), for finite a > 0.
int DigitsBeforePoint(double a) {
  const Dyadic d = Decompose(a);
  // floor(log2 a), then floor(log10 2^b) from 78913 / 2^18 ≈ log10 2; the
  // estimate is within one of the truth, and the loops settle it.
  const int binary = d.exponent + 63 - std::countl_zero(d.significand);
  int n = ((binary * 78913) >> 18) + 1;
  while (!IsAtLeastPowerOfTen(a, n - 1)) --n;
  while (IsAtLeastPowerOfTen(a, n)) ++n;
  return n;
}

}  // namespace

bool IsAtLeastPowerOfTen(double a, int k) {
  // 10^0 .. 10^27 are exact in the extended format: one comparison decides.
  if (k >= 0 && k <= 27) return static_cast<long double>(a) >= kPowerOfTen[k];
  const Dyadic d = Decompose(a);
  if (k < 0 && k >= -27) {
    // a ≥ 10^k  ⇔  m·5^j ≥ 2^s with j = -k, s = -q - j; m·5^j < 2^53·2^63.
    const int s = -d.exponent + k;
    if (s <= 0) return true;
    if (s >= 128) return false;
    UInt128 five = 1;
    for (int j = -k; j > 0; --j) five *= 5;
    return static_cast<UInt128>(d.significand) * five >= (static_cast<UInt128>(1) << s);
  }
  return IsAtLeastPowerOfTenExact(d, k);
}

DecimalForm MakeDecimalForm(double v, int precision, int decimals) {
  assert(precision >= 1 && precision < kPictureDigits && std::isfinite(v));
  DecimalForm form;

  // 1. Zero, of either sign: exponent 0, no sign, no digits.
  if (v == 0) return form;

  // 2. The 18-digit picture: scale |v| by 10^(18-N) in the extended format
  //    and round to a whole number, ties to even (the guard of the caller
  //    holds rounding to nearest). A carry up to 10^18 adds a digit.
  const double a = std::fabs(v);
  int exponent = DigitsBeforePoint(a);
  const long double scaled = ScaleByPowerOfTen(a, kPictureDigits - exponent);
  auto picture = static_cast<std::uint64_t>(__builtin_llrintl(scaled));
  if (picture == kIntPowerOfTen[kPictureDigits]) {
    picture = kIntPowerOfTen[kPictureDigits - 1];
    ++exponent;
  }
  assert(picture >= kIntPowerOfTen[kPictureDigits - 1] && picture < kIntPowerOfTen[kPictureDigits]);

  // 3. k: the digits up to the last decimal to write, at most `precision`.
  //    Below 0 not even the first digit shows: the form of zero.
  int k = exponent + decimals;
  if (k < 0) return form;
  if (k > precision) k = precision;

  // 4. Round at digit k on the digit after it: a tie goes away from zero,
  //    since this acts on the magnitude. A carry out of d1 leaves "1".
  std::uint64_t head = picture / kIntPowerOfTen[kPictureDigits - k];
  const auto next = (picture / kIntPowerOfTen[kPictureDigits - 1 - k]) % 10;
  if (next >= 5 && ++head == kIntPowerOfTen[k]) {
    head = 1;
    k = 1;
    ++exponent;
  }

  // 5. Drop trailing zeros; nothing left is zero, without sign.
  while (k > 0 && head % 10 == 0) {
    head /= 10;
    --k;
  }
  if (k == 0) return form;
  form.exponent = exponent;
  form.negative = v < 0;
  form.count = k;
  for (int i = k; i-- > 0; head /= 10) form.digits[i] = static_cast<char>('0' + head % 10);
  return form;
}

}  // namespace orvessa
