#include "core/decimal_form.h"

#include <bit>
#include <cassert>
#include <vector>

#include "core/arithmetic.h"
#include "core/powers_of_ten.h"
#include "core/wide_integer.h"

namespace orvessa::detail {

namespace {

// The 18 leading digits are formed as a whole number below 10^18.
constexpr int kPictureDigits = 18;

// a = significand × 2^exponent exactly, significand < 2^53; for finite a > 0.
struct Dyadic {
  std::uint64_t significand;
  int exponent;
};

// 5^0 .. 5^27, all below 2^63.
constexpr auto kPowerOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 5;
  }
  return powers;
}();

// An unsigned integer of any size, just enough to compare m·2^x·5^y with
// 2^z·5^w exactly where 128 bits do not reach (|k| > 27).
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t v) : limbs_{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)} {}

  void MultiplyByPowerOfFive(int count) {
    constexpr std::uint32_t kFiveTo13 = 1220703125;  // the largest power of five below 2^32
    for (; count >= 13; count -= 13) MultiplySmall(kFiveTo13);
    MultiplySmall(static_cast<std::uint32_t>(kPowerOfFive[static_cast<std::size_t>(count)]));
  }

  void ShiftLeft(int bits) {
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
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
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

[[gnu::noinline]] bool IsAtLeastPowerOfTenBig(Dyadic a, int k) {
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

// a ≥ 10^k exactly for |k| ≤ 27, in 128-bit integers.
constexpr bool IsAtLeastSmallPowerOfTen(Dyadic d, int k) {
  if (k >= 0) {
    // m·2^q ≥ 5^k·2^k  ⇔  m·2^s ≥ 5^k with s = q - k.
    const int s = d.exponent - k;
    const std::uint64_t five = kPowerOfFive[static_cast<std::size_t>(k)];
    if (s >= 0) return s >= 11 || (d.significand << s) >= five;  // m·2^11 ≥ 2^63 > 5^27 for m ≥ 2^52
    if (-s >= 65) return false;                                    // 5^k·2^65 > 2^65 > m
    const UInt128 right = ShiftLeft({0, five}, -s);
    return right.hi == 0 && d.significand >= right.lo;
  }
  // a ≥ 10^k  ⇔  m·5^j ≥ 2^s with j = -k, s = -q - j; m·5^j < 2^53·2^63.
  const int s = -d.exponent + k;
  if (s <= 0) return true;
  if (s >= 128) return false;
  const UInt128 left = Multiply(d.significand, kPowerOfFive[static_cast<std::size_t>(-k)]);
  return s >= 64 ? left.hi >= (1ULL << (s - 64)) : (left.hi != 0 || left.lo >= (1ULL << s));
}

constexpr Dyadic DecomposeBits(std::uint64_t bits) {
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  if (biased == 0) return {fraction, -1074};  // subnormal
  return {fraction | (1ULL << 52), biased - 1075};
}

// The bits of the smallest double not below 10^k, for |k| ≤ kCeilReach:
// positive doubles order as their bits, so a ≥ 10^k exactly when a's bits
// are at least these. From the nearest double, moved by one unit where it
// lies below 10^k or its neighbour below does not.
constexpr int kCeilReach = 22;
constexpr auto kCeilPowerOfTenBits = [] {
  constexpr double kNearest[2 * kCeilReach + 1] = {
      1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8,
      1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,  1e7,
      1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21, 1e22};
  std::array<std::uint64_t, 2 * kCeilReach + 1> bits{};
  for (int k = -kCeilReach; k <= kCeilReach; ++k) {
    std::uint64_t b = std::bit_cast<std::uint64_t>(kNearest[k + kCeilReach]);
    if (!IsAtLeastSmallPowerOfTen(DecomposeBits(b), k)) ++b;
    if (IsAtLeastSmallPowerOfTen(DecomposeBits(b - 1), k)) --b;
    bits[static_cast<std::size_t>(k + kCeilReach)] = b;
  }
  return bits;
}();
static_assert(kCeilPowerOfTenBits[kCeilReach] == 0x3FF0000000000000ULL, "10^0 is 1.0");
static_assert(kCeilPowerOfTenBits[kCeilReach - 1] == 0x3FB999999999999AULL, "the double just above 0.1");

// N: the count of digits before the decimal point, exactly (10^(N-1) ≤ a <
// 10^N), for finite a > 0.
int DigitsBeforePoint(DoubleBits a) {
  const Dyadic d = DecomposeBits(a.bits);
  // floor(log2 a), then floor(log10 2^b) from 78913 / 2^18 ≈ log10 2; the
  // estimate is within one of the truth, and the loops settle it.
  const int binary = d.exponent + 63 - std::countl_zero(d.significand);
  int n = ((binary * 78913) >> 18) + 1;
  while (!IsAtLeastPowerOfTen(a, n - 1)) --n;
  while (IsAtLeastPowerOfTen(a, n)) ++n;
  return n;
}

// x / 10^j for x < 2^60 and 1 ≤ j ≤ 18, by multiplying with a rounded-up
// reciprocal (T. Granlund and P. Montgomery, "Division by invariant integers
// using multiplication", 1994, theorem 4.2, for 60-bit dividends):
// m = floor(2^(60 + l) / 10^j) + 1 with l the bit length of 10^j, and
// x / 10^j = floor(m x / 2^(60 + l)). No branch on j, which varies.
struct PowerOfTenDivisor {
  std::uint64_t multiplier;
  int shift;  // 60 + l - 64
};

constexpr auto kPowerOfTenDivisors = [] {
  std::array<PowerOfTenDivisor, 19> divisors{};
  for (std::size_t j = 1; j < divisors.size(); ++j) {
    const int zeros = std::countl_zero(kIntegerPowerOfTen[j]);
    // 2^(60 + l) / 10^j = 2^124 / (10^j · 2^zeros), since l + zeros = 64.
    const std::uint64_t quotient = Divide(1ULL << 60, 0, kIntegerPowerOfTen[j] << zeros).quotient;
    divisors[j] = {quotient + 1, 60 + (64 - zeros) - 64};
  }
  return divisors;
}();

std::uint64_t DivideByPowerOfTen(std::uint64_t x, int j) {
  const PowerOfTenDivisor& divisor = kPowerOfTenDivisors[static_cast<std::size_t>(j)];
  return Multiply(x, divisor.multiplier).hi >> divisor.shift;
}
static_assert(kPowerOfTenDivisors[1].shift == 0 && kPowerOfTenDivisors[18].shift == 56, "shifts of 10 and 10^18");

// The 18-digit picture of a > 0 with N digits before the point: a ×
// 10^(18-N) in the extended format, rounded to a whole number, ties to even.
// Where the fast tier cannot follow (values outside the normal doubles'
// reach), out of line, so that its registers do not crowd the fast path.
[[gnu::noinline]] std::uint64_t PictureInExtended(DoubleBits a, int n) {
  return ScaleByPowerOfTen(Extended::FromDouble(a), kPictureDigits - n).RoundToWhole().WholeToUnsigned();
}

std::uint64_t Picture(DoubleBits a, int n) {
  std::uint64_t picture;
  if (ScaleByPowerOfTen(FastExtended::FromDouble(a), kPictureDigits - n).RoundToWhole(picture)) [[likely]] return picture;
  return PictureInExtended(a, n);
}

// The leading digits of a form: `head`, the first `count` digits, d1 not
// 0, with N digits before the point.
struct Head {
  std::uint64_t digits;
  int count;
  int exponent;
};

// A whole |v| below 10^precision: its head is the integer itself, since no
// digit past the precision exists to round on.
[[gnu::always_inline]] inline bool WholeNumberHead(DoubleBits v, int precision, Head& head) {
  std::uint64_t whole;
  if (!WholeMagnitude(v, kIntegerPowerOfTen[static_cast<std::size_t>(precision)], whole) || whole == 0) return false;
  int n = 1;
  while (n < precision && whole >= kIntegerPowerOfTen[static_cast<std::size_t>(n)]) ++n;
  head = {whole, n, n};
  return true;
}

// IsAtLeastPowerOfTen past the table's reach, out of line, so that the
// table's comparison inlines into DigitsBeforePoint.
[[gnu::noinline]] bool IsAtLeastFarPowerOfTen(std::uint64_t bits, int k) {
  const Dyadic d = DecomposeBits(bits);
  if (k >= -27 && k <= 27) return IsAtLeastSmallPowerOfTen(d, k);
  return IsAtLeastPowerOfTenBig(d, k);
}

// The head of a v that is not a whole number within the precision, from
// its 18-digit picture rounded at digit k; false when no digit shows, the
// form of zero without sign.
[[gnu::always_inline]] inline bool RoundedHead(DoubleBits v, int precision, int decimals, Head& out) {
  // The 18-digit picture with N exact; a carry up to 10^18 adds a digit.
  const DoubleBits a = Magnitude(v);
  int exponent = DigitsBeforePoint(a);
  std::uint64_t picture = Picture(a, exponent);
  if (picture == kIntegerPowerOfTen[kPictureDigits]) {
    picture = kIntegerPowerOfTen[kPictureDigits - 1];
    ++exponent;
  }
  assert(picture >= kIntegerPowerOfTen[kPictureDigits - 1] && picture < kIntegerPowerOfTen[kPictureDigits]);

  // k, the digits up to the last decimal to write, at most `precision`.
  // Below 0 not even the first digit shows: the form of zero.
  if (exponent + decimals < 0) return false;
  int k = exponent + decimals < precision ? exponent + decimals : precision;

  // Round at digit k on the digit after it: a tie goes away from zero,
  // since this acts on the magnitude. A carry out of d1 leaves "1".
  const std::uint64_t headAndNext = DivideByPowerOfTen(picture, kPictureDigits - 1 - k);
  std::uint64_t head = headAndNext / 10;
  if (headAndNext % 10 >= 5 && ++head == kIntegerPowerOfTen[static_cast<std::size_t>(k)]) {
    head = 1;
    k = 1;
    ++exponent;
  }
  // Nothing left is zero, without sign.
  if (head == 0) return false;
  out = {head, k, exponent};
  return true;
}

}  // namespace

bool IsAtLeastPowerOfTen(DoubleBits a, int k) {
  const std::uint64_t bits = a.bits;
  if (k >= -kCeilReach && k <= kCeilReach) [[likely]] {
    return bits >= kCeilPowerOfTenBits[static_cast<std::size_t>(k + kCeilReach)];
  }
  return IsAtLeastFarPowerOfTen(bits, k);
}

DecimalForm MakeDecimalFormWithZeros(DoubleBits v, int precision, int decimals) {
  assert(precision >= 1 && precision < kPictureDigits && decimals >= 0);
  assert(IsFinite(v));
  DecimalForm form;

  // Zero, of either sign: exponent 0, no sign, no digits.
  if (Magnitude(v).bits == 0) return form;
  // Whole numbers within the precision (every part of a sexagesimal text):
  // the picture would be the integer followed by zeros.
  Head head;
  if (!WholeNumberHead(v, precision, head) && !RoundedHead(v, precision, decimals, head)) return form;
  form.exponent = head.exponent;
  form.negative = IsNegative(v);
  form.count = head.count;
  form.digits = head.digits;
  return form;
}

DecimalForm WithoutTrailingZeros(DecimalForm form) {
  if (form.count == 0) return form;
  while (form.digits % 10 == 0) {
    form.digits /= 10;
    --form.count;
  }
  return form;
}

DecimalForm MakeDecimalForm(DoubleBits v, int precision, int decimals) {
  return WithoutTrailingZeros(MakeDecimalFormWithZeros(v, precision, decimals));
}

}  // namespace orvessa::detail
