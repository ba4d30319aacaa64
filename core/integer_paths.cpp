#include "core/integer_paths.h"

#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "core/number_text_internal.h"
#include "core/powers_of_ten.h"

namespace orvessa::detail {

namespace {

constexpr const auto& kPowerOfTenInt = kIntegerPowerOfTen;  // 10^0 .. 10^19

// Nineteen digits always fit 64 bits (10^19 - 1 < 2^64).
constexpr int kMaxShortDigits = 19;
// The smallest scale whose divisor 10^-e is below 2^63.
constexpr int kMinShortScale = -18;

constexpr std::uint64_t kSignBit = 1ULL << 63;
constexpr int kDoubleFractionBits = 52;
constexpr int kDoubleExponentBias = 1023;
// Bits of a 64-bit significand below the 53 of a double.
constexpr int kDroppedBits = 64 - 53;
constexpr std::uint64_t kDroppedMask = (1ULL << kDroppedBits) - 1;
constexpr std::uint64_t kDroppedHalf = 1ULL << (kDroppedBits - 1);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The four characters at p, when all are digits, as their value: both
// nibble tests are made on all four bytes at once, and the digits are
// combined pairwise (10·d0 + d1, 10·d2 + d3), then the pairs.
bool ReadFourDigits(const char* p, std::uint32_t& value) {
  std::uint32_t x;
  std::memcpy(&x, p, sizeof x);  // p[0] in the lowest byte
  if (((x & 0xF0F0F0F0u) | (((x + 0x06060606u) & 0xF0F0F0F0u) >> 4)) != 0x33333333u) return false;
  x -= 0x30303030u;
  x = x * 10 + (x >> 8);
  value = (x & 0xFFu) * 100 + ((x >> 16) & 0xFFu);
  return true;
}

__extension__ typedef unsigned __int128 UInt128;

// A finite double as sign, significand and power of two: |v| = m · 2^q.
struct Unpacked {
  bool negative;
  int biased;  // the exponent field; 0 for zero and subnormals, 0x7FF past the finite
  std::uint64_t m;
  int q;
};

Unpacked Unpack(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> kDoubleFractionBits) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << kDoubleFractionBits) - 1);
  if (biased == 0) return {(bits & kSignBit) != 0, 0, fraction, 1 - kDoubleExponentBias - kDoubleFractionBits};
  return {(bits & kSignBit) != 0, biased, fraction | (1ULL << kDoubleFractionBits),
          biased - kDoubleExponentBias - kDoubleFractionBits};
}

// x rounded to a whole number of units of 2^shift, ties to even, for
// 0 < shift < 128 and x + 2^(shift-1) < 2^128; the result is in those units. Adding half a
// unit less one, plus the last kept bit, carries into the kept part exactly
// when the rest is past half, or at half with an odd kept part.
UInt128 ShiftRightRounded(UInt128 x, int shift) {
  const UInt128 lastKept = (x >> shift) & 1;
  return (x + ((static_cast<UInt128>(1) << (shift - 1)) - 1) + lastKept) >> shift;
}

// The bits of the smallest double not below 10^k, for |k| ≤ 8, made from
// exact integers: 10^k = 5^k · 2^k, with 5^k < 2^53 exact for k ≥ 0 and
// ceil(2^t / 5^-k) for k < 0. Positive doubles order as their bits, so a
// positive double is at least 10^k exactly when its bits are at least these.
constexpr std::uint64_t CeilPowerOfTenBits(int k) {
  UInt128 five = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) five *= 5;
  const int length = 128 - (five >> 64 != 0 ? std::countl_zero(static_cast<std::uint64_t>(five >> 64))
                                            : 64 + std::countl_zero(static_cast<std::uint64_t>(five)));
  std::uint64_t m;
  int exponent;  // 10^k ≤ m · 2^exponent, the nearest such double
  if (k >= 0) {
    m = static_cast<std::uint64_t>(five << (53 - length));
    exponent = k - (53 - length);
  } else {
    const int t = kDoubleFractionBits + length;  // 2^t / 5^-k lies in (2^52, 2^53)
    const UInt128 power = static_cast<UInt128>(1) << t;
    m = static_cast<std::uint64_t>((power + five - 1) / five);
    exponent = -t + k;
    if (m == 1ULL << 53) {
      m >>= 1;
      ++exponent;
    }
  }
  const auto biased = static_cast<std::uint64_t>(exponent + kDoubleFractionBits + kDoubleExponentBias);
  return (biased << kDoubleFractionBits) | (m & ((1ULL << kDoubleFractionBits) - 1));
}

constexpr int kCeilPowerOfTenMin = -8;
constexpr auto kCeilPowerOfTen = [] {
  std::array<std::uint64_t, 17> bits{};
  for (int k = kCeilPowerOfTenMin; k <= 8; ++k) bits[static_cast<std::size_t>(k - kCeilPowerOfTenMin)] = CeilPowerOfTenBits(k);
  return bits;
}();
static_assert(kCeilPowerOfTen[8] == 0x3FF0000000000000ULL, "10^0 is 1.0");
static_assert(kCeilPowerOfTen[9] == 0x4024000000000000ULL, "10^1 is 10.0");
static_assert(kCeilPowerOfTen[7] == 0x3FB999999999999AULL, "the double just above 0.1");

// |v| ≥ 10^k, exactly, for -8 ≤ k ≤ 8, given the bits of |v|.
bool AtLeastPowerOfTen(std::uint64_t magnitudeBits, int k) {
  return magnitudeBits >= kCeilPowerOfTen[static_cast<std::size_t>(k - kCeilPowerOfTenMin)];
}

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

// "00" .. "99", so that digits are written two at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void WritePair(std::uint64_t pair, char* out) {
  out[0] = kDigitPairs[2 * pair];
  out[1] = kDigitPairs[2 * pair + 1];
}

// The count of decimal digits of n, at least one.
int DigitCount(std::uint64_t n) {
  int count = 1;
  for (std::uint64_t limit = 10; n >= limit && count < 19; limit *= 10) ++count;
  return count;
}

// Writes the `count` decimal digits of n (count = DigitCount(n)) at out.
void WriteDigits(std::uint64_t n, int count, char* out) {
  char* end = out + count;
  for (; n >= 100; n /= 100) {
    end -= 2;
    WritePair(n % 100, end);
  }
  if (n >= 10) WritePair(n, end - 2); else end[-1] = static_cast<char>('0' + n);
}

}  // namespace

std::uint64_t Reciprocal(std::uint64_t d) {
  return static_cast<std::uint64_t>(~static_cast<UInt128>(0) / d);  // the 2^64 goes with the truncation
}

std::uint64_t DivideNormalized(std::uint64_t u1, std::uint64_t u0, std::uint64_t d, std::uint64_t reciprocal,
                               std::uint64_t& remainder) {
  // Algorithm 4 of the paper: an estimate from the reciprocal, then at most
  // one correction either way.
  UInt128 estimate = static_cast<UInt128>(reciprocal) * u1;
  estimate += (static_cast<UInt128>(u1) << 64) | u0;
  std::uint64_t q = static_cast<std::uint64_t>(estimate >> 64) + 1;
  std::uint64_t r = u0 - q * d;
  if (r > static_cast<std::uint64_t>(estimate)) {
    --q;
    r += d;
  }
  if (r >= d) {
    ++q;
    r -= d;
  }
  remainder = r;
  return q;
}

namespace {

// A divisor shifted to a top bit of 1, with its reciprocal for
// DivideNormalized.
struct NormalizedDivisor {
  std::uint64_t d;
  std::uint64_t reciprocal;
  int shift;  // leading zeros of the divisor as given
};

constexpr NormalizedDivisor Normalize(std::uint64_t d) {
  const int shift = std::countl_zero(d);
  const std::uint64_t dn = d << shift;
  return {dn, static_cast<std::uint64_t>(~static_cast<UInt128>(0) / dn), shift};
}

// 10^0 .. 10^18, normalized, for the quotients of ParseShortNumber.
constexpr auto kPowerOfTenDivisor = [] {
  std::array<NormalizedDivisor, 19> divisors{};
  for (std::size_t k = 0; k < divisors.size(); ++k) divisors[k] = Normalize(kPowerOfTenInt[k]);
  return divisors;
}();

// m / d as its 64 leading bits q (2^63 ≤ q < 2^64), whether the rest rounds
// them up, and the power of two: m / d ≈ (q + up) · 2^e.
struct Quotient {
  std::uint64_t q;
  std::uint64_t up;  // 0 or 1
  int e;
};

// For 0 < m < 2^64 and a normalized divisor.
[[gnu::always_inline]] inline Quotient Divide(std::uint64_t m, const NormalizedDivisor& divisor) {
  // 1. Normalize m to a top bit of 1: m / d = (mn / dn) · 2^(lzd - lzm),
  //    with mn / dn between 1/2 and 2.
  const int lzm = std::countl_zero(m);
  const int lzd = divisor.shift;
  const std::uint64_t mn = m << lzm;
  const std::uint64_t dn = divisor.d;

  // 2. The quotient's 64 leading bits q, 2^63 <= q < 2^64, and the remainder:
  //    m / d = (q + r / dn) · 2^e, from mn · 2^63 / dn when mn ≥ dn, else
  //    from mn · 2^64 / dn. A divisor of 1 needs no division.
  std::uint64_t q = mn;
  std::uint64_t r = 0;
  int e = -lzm;
  if (lzd != 63) {
    const bool atLeast = mn >= dn;
    q = DivideNormalized(atLeast ? mn >> 1 : mn, atLeast ? mn << 63 : 0, dn, divisor.reciprocal, r);
    e = lzd - lzm - 64 + (atLeast ? 1 : 0);
  }

  // 3. Round to 64 bits, nearest: up when r / dn is more than one half. It
  //    is never exactly one half: that would make m / d an exact binary
  //    fraction of 65 significant bits, but an exact m / d is m'/2^j with
  //    m' ≤ m < 2^64.
  return {q, r > dn - r ? 1ULL : 0ULL, e};
}

// round-to-double(round-to-64-bits(m / d)) as the bits of a positive double,
// for 0 < m < 2^64 and a normalized divisor.
[[gnu::always_inline]] inline std::uint64_t QuotientBits(std::uint64_t m, const NormalizedDivisor& divisor) {
  const auto [q, up, e] = Divide(m, divisor);
  // 4. Round the extended value (q + up) · 2^e to 53 bits, nearest, ties to
  //    even: t is its 11 low bits (0x800 when the rounding up carried out of
  //    them), and adding 0x3FF plus the kept part's last bit carries into
  //    the kept part exactly when t is past half, or at half with an odd
  //    last bit.
  const std::uint64_t kept = q >> kDroppedBits;
  const std::uint64_t t = (q & kDroppedMask) + up;
  const std::uint64_t significand = kept + ((t + (kDroppedHalf - 1) + (kept & 1)) >> kDroppedBits);

  // 5. The double significand · 2^(e + 11). Adding the significand with its
  //    leading bit to an exponent field one too small sets the field right,
  //    also when the rounding carried the significand up to 2^53.
  const auto belowBiased =
      static_cast<std::uint64_t>(e + kDroppedBits + kDoubleFractionBits + kDoubleExponentBias - 1);
  return (belowBiased << kDoubleFractionBits) + significand;
}

}  // namespace

std::uint64_t QuotientToDoubleBits(std::uint64_t m, std::uint64_t d) { return QuotientBits(m, Normalize(d)); }

std::uint64_t ParseShortNumber(std::string_view text, char separator) {
  const char* p = text.data();
  const char* const end = p + text.size();

  // 1. Leading blanks; 2. one optional sign.
  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  // 3. 4. Integer and fraction digits, at most 19 in all, exact in 64 bits.
  std::uint64_t digits = 0;
  int count = 0;
  const char* const integerStart = p;
  for (; p != end && IsDigit(*p); ++p) {
    if (++count > kMaxShortDigits) return kDeclined;
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  }
  bool readSomething = p != integerStart;
  int fractionDigits = 0;
  if (p != end && *p == separator) {
    ++p;
    readSomething = true;
    const char* const fractionStart = p;
    for (std::uint32_t four; end - p >= 4 && count <= kMaxShortDigits - 4 && ReadFourDigits(p, four); p += 4) {
      count += 4;
      digits = digits * 10000 + four;
    }
    for (; p != end && IsDigit(*p); ++p) {
      if (++count > kMaxShortDigits) return kDeclined;
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
    fractionDigits = static_cast<int>(p - fractionStart);
  }
  // 5. Not a number: the general procedure raises the error.
  if (!readSomething) return kDeclined;

  // 6. The exponent, read as the general procedure reads it; where that
  //    reading stopped at 500, the general procedure decides.
  int exponent;
  p = ReadExponent(p, end, exponent);
  if (exponent >= kExponentReadLimit || exponent <= -kExponentReadLimit) return kDeclined;

  // 7. 8. Trailing blanks, then the end of the text.
  while (p != end && *p == ' ') ++p;
  if (p != end) return kDeclined;

  // 9. - 12. Zero stays zero at any scale, with its sign. Otherwise the
  //    value is digits × 10^e (exact below 2^64) or digits / 10^-e, rounded
  //    to 64 bits, then to double.
  const std::uint64_t sign = negative ? kSignBit : 0;
  if (digits == 0) return sign;
  const int scale = exponent - fractionDigits;
  if (scale < kMinShortScale) return kDeclined;
  std::uint64_t numerator = digits;
  int divisor = 0;  // 10^divisor
  if (scale > 0) {
    if (scale >= static_cast<int>(std::size(kPowerOfTenInt)) ||
        __builtin_mul_overflow(digits, kPowerOfTenInt[scale], &numerator)) {
      return kDeclined;
    }
  } else {
    divisor = -scale;
  }
  return sign | QuotientBits(numerator, kPowerOfTenDivisor[static_cast<std::size_t>(divisor)]);
}


std::size_t FormatWholeShort(double v, char (&text)[kShortTextSize]) {
  // Whole numbers below 10^15 are below 2^50: a normal double whose
  // fraction bits below the binary point are all zero, or zero itself.
  constexpr std::uint64_t kPlainLimit = 1000000000000000ULL;  // 10^15
  const Unpacked u = Unpack(v);
  std::uint64_t whole = 0;
  if (u.biased != 0) {
    if (u.q >= 0 || u.q <= -64) return 0;  // ≥ 2^53, or below 1 and not zero
    if ((u.m & ((1ULL << -u.q) - 1)) != 0) return 0;
    whole = u.m >> -u.q;
    if (whole >= kPlainLimit) return 0;
  } else if (u.m != 0) {
    return 0;  // subnormal, not whole
  }
  // Zero of either sign is "0".
  char* out = text;
  if (u.negative && whole != 0) *out++ = '-';
  const int count = DigitCount(whole);
  WriteDigits(whole, count, out);
  return static_cast<std::size_t>(out + count - text);
}

std::size_t FormatFixed4Short(double v, char separator, char (&text)[kShortTextSize]) {
  constexpr int kPrecision = 7;
  constexpr int kDecimals = 4;
  constexpr int kPictureDigits = 18;
  // 2^-20 < 10^-5 and 2^23 < 10^7: below the first, no digit shows; below
  // the second, at most seven digits precede the point.
  constexpr int kTinyBinaryExponent = -20;
  constexpr int kLargeBinaryExponent = 23;
  const auto zero = [&] {
    const char kZero[] = {'0', separator, '0', '0', '0', '0'};
    for (std::size_t i = 0; i < sizeof kZero; ++i) text[i] = kZero[i];
    return sizeof kZero;
  };

  // 1. Zero of either sign, and magnitudes too small to show a digit.
  const Unpacked u = Unpack(v);
  if (u.biased == 0x7FF) return 0;
  if (u.biased == 0 || u.q + kDoubleFractionBits < kTinyBinaryExponent) return zero();
  if (u.q + kDoubleFractionBits >= kLargeBinaryExponent) return 0;

  // 2. N, exactly: 10^(N-1) ≤ |v| < 10^N, from an estimate off by at most
  //    one (78913 / 2^18 ≈ log10 2). Below 10^-5 (N ≤ -5) nothing shows,
  //    even after a carry in the picture.
  const std::uint64_t magnitudeBits = std::bit_cast<std::uint64_t>(v) & ~kSignBit;
  const int binary = u.q + kDoubleFractionBits;
  int n = ((binary * 78913) >> 18) + 1;
  while (!AtLeastPowerOfTen(magnitudeBits, n - 1)) --n;
  while (AtLeastPowerOfTen(magnitudeBits, n)) ++n;
  if (n + kDecimals < 0) return zero();

  // 3. The picture: |v| · 10^(18-N) = m · 5^j · 2^(q+j), j = 18 - N, exact
  //    (m · 5^22 < 2^105), rounded to 64 significant bits, then to a whole
  //    number, each to nearest with ties to even. A carry up to 10^18 adds
  //    a digit.
  const int scale = kPictureDigits - n;  // 11 to 22
  const UInt128 product = static_cast<UInt128>(u.m) * kPowerOfFive[scale];
  const int length = 128 - std::countl_zero(static_cast<std::uint64_t>(product >> 64));  // product > 2^64
  auto extended = static_cast<std::uint64_t>(ShiftRightRounded(product, length - 64));
  int power = u.q + scale + length - 64;  // the value is extended · 2^power, power from -8 to -4
  if (extended == 0) {  // the rounding carried out of 64 bits
    extended = 1ULL << 63;
    ++power;
  }
  if (power >= 0) return 0;  // cannot happen: the picture is below 2^60
  auto picture = static_cast<std::uint64_t>(ShiftRightRounded(extended, -power));
  if (picture == kPowerOfTenInt[kPictureDigits]) {
    picture = kPowerOfTenInt[kPictureDigits - 1];
    ++n;
  }

  // 4. Round at digit k, on the digit after it, away from zero. The first
  //    k + 1 digits come from the picture's first eight.
  int k = n + kDecimals;
  if (k < 0) return zero();
  if (k > kPrecision) k = kPrecision;
  const auto firstEight = static_cast<std::uint32_t>(picture / kPowerOfTenInt[kPictureDigits - kPrecision - 1]);
  const std::uint32_t headAndNext =
      k == kPrecision ? firstEight : firstEight / static_cast<std::uint32_t>(kPowerOfTenInt[kPrecision - k]);
  std::uint64_t head = headAndNext / 10;
  if (headAndNext % 10 >= 5) ++head;

  // 5. The rounded magnitude in units of 10^-4: the k digits followed by
  //    N + 4 - k zeros. A carry out of d1 ("999" + 1) needs no case of its
  //    own here, and trailing zeros of the form are just zeros of the text;
  //    nothing left is zero, written without sign.
  const std::uint64_t units = head * kPowerOfTenInt[n + kDecimals - k];
  if (units == 0) return zero();
  constexpr std::uint64_t kUnitsPerOne = 10000;  // 10^kDecimals
  if (units >= kPowerOfTenInt[kPrecision + kDecimals]) return 0;  // N > 7: the exponent form; not below 2^23

  // The text: sign, integer part ("0" when N < 1), separator, four decimals.
  char* out = text;
  if (u.negative) *out++ = '-';
  const std::uint64_t integer = units / kUnitsPerOne;
  const int count = DigitCount(integer);
  WriteDigits(integer, count, out);
  out += count;
  *out++ = separator;
  const std::uint64_t decimals = units % kUnitsPerOne;
  WritePair(decimals / 100, out);
  WritePair(decimals % 100, out + 2);
  return static_cast<std::size_t>(out + kDecimals - text);
}

namespace {

// A value sig · 2^exp of the extended format: sig < 2^64, zero when sig is 0.
struct Extended {
  std::uint64_t sig;
  int exp;
};

// m / d rounded to 64 bits, for a normalized divisor; zero for m = 0.
Extended Quotient64(std::uint64_t m, const NormalizedDivisor& divisor) {
  if (m == 0) return {0, 0};
  const auto [q, up, e] = Divide(m, divisor);
  if (q + up == 0) return {1ULL << 63, e + 1};  // carried out of 64 bits
  return {q + up, e};
}

// x · 2^exp rounded to 64 significant bits, nearest, ties to even, for
// 2^64 ≤ x ≤ 2^128 - 2^64. A carry up to 2^64 leaves 2^63 one place up.
Extended RoundTo64(UInt128 x, int exp) {
  const int shift = 64 - std::countl_zero(static_cast<std::uint64_t>(x >> 64));  // the bits past 64
  const UInt128 rounded = ShiftRightRounded(x, shift);
  const auto carry = static_cast<int>(rounded >> 64);
  return {static_cast<std::uint64_t>(rounded >> carry), exp + shift + carry};
}

// a + b rounded once to 64 bits, as the extended format adds. False when
// their powers of two lie more than 63 apart, beyond an exact 128-bit sum.
bool AddRounded(Extended a, Extended b, Extended& sum) {
  if (a.sig == 0 || b.sig == 0) {
    sum = a.sig == 0 ? b : a;
    return true;
  }
  // The term with the higher power of two goes to the top of a 128-bit
  // frame, the other below it, aligned: both below 2^127 - 2^63, so the sum
  // and its rounding fit, and the higher term (a double's significand or a
  // normalized quotient, at least 2^52) keeps the sum at 2^115 or more.
  const bool aHigher = a.exp >= b.exp;
  const std::uint64_t highSig = aHigher ? a.sig : b.sig;
  const std::uint64_t lowSig = aHigher ? b.sig : a.sig;
  const int highExp = aHigher ? a.exp : b.exp;
  const int apart = aHigher ? a.exp - b.exp : b.exp - a.exp;
  if (apart > 63) return false;
  constexpr int kFrame = 63;
  sum = RoundTo64((static_cast<UInt128>(highSig) << kFrame) + (static_cast<UInt128>(lowSig) << (kFrame - apart)),
                  highExp - kFrame);
  return true;
}

// An extended value rounded to double, nearest, ties to even, as the bits
// of a positive double; for zero or values in the normal range.
std::uint64_t ToDoubleBits(Extended x) {
  if (x.sig == 0) return 0;
  const int lz = std::countl_zero(x.sig);
  const std::uint64_t q = x.sig << lz;
  const std::uint64_t kept = q >> kDroppedBits;
  const std::uint64_t t = q & kDroppedMask;
  const std::uint64_t significand = kept + ((t + (kDroppedHalf - 1) + (kept & 1)) >> kDroppedBits);
  const auto belowBiased =
      static_cast<std::uint64_t>(x.exp - lz + kDroppedBits + kDoubleFractionBits + kDoubleExponentBias - 1);
  return (belowBiased << kDoubleFractionBits) + significand;
}

// A non-negative double as m · 2^q, m < 2^53 (zero when m is 0).
struct Dyadic {
  std::uint64_t m;
  int q;
};

Dyadic ToDyadic(std::uint64_t bits) {
  const Unpacked u = Unpack(std::bit_cast<double>(bits));
  return {u.m, u.q};
}

// (v - WholePart(v)) × 60 for v ≥ 0, stored as a double: the difference is
// exact, the product of a 53-bit fraction by 60 fits 59 bits and so is
// exact in the extended format, and the store rounds it once, ties to even.
Dyadic FractionTimes60(Dyadic v) {
  constexpr std::uint64_t kSixty = 60;
  if (v.m == 0 || v.q >= 0) return {0, 0};  // whole: no fraction
  const std::uint64_t fraction = v.q <= -64 ? v.m : v.m & ((1ULL << -v.q) - 1);
  const std::uint64_t product = fraction * kSixty;
  if (product == 0) return {0, 0};
  const int length = 64 - std::countl_zero(product);
  if (length <= 53) return {product, v.q};
  const int shift = length - 53;
  const auto rounded = static_cast<std::uint64_t>(ShiftRightRounded(product, shift));
  if (rounded == 1ULL << 53) return {rounded >> 1, v.q + shift + 1};
  return {rounded, v.q + shift};
}

// WholePart of v ≥ 0 below 2^63.
std::uint64_t WholeOf(Dyadic v) {
  if (v.q >= 0) return v.m << v.q;
  return v.q <= -64 ? 0 : v.m >> -v.q;
}

// RoundHalfEven of v ≥ 0 below 2^62.
std::uint64_t RoundedOf(Dyadic v) {
  if (v.q >= 0) return v.m << v.q;
  if (v.q <= -64) return 0;  // below 2^-11
  return static_cast<std::uint64_t>(ShiftRightRounded(v.m, -v.q));
}

constexpr std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

constexpr NormalizedDivisor kFifteen = Normalize(15);                // degrees per hour
constexpr NormalizedDivisor kTwoHundredTwentyFive = Normalize(225);  // 3600 = 225 · 16

// Appends the digits of n at out; returns the end.
char* AppendNumber(std::uint64_t n, char* out) {
  const int count = DigitCount(n);
  WriteDigits(n, count, out);
  return out + count;
}

char* AppendText(std::string_view piece, char* out) {
  for (const char c : piece) *out++ = c;
  return out;
}

// A panel's number read by the integer path, or why not.
enum class Field { kRead, kDeclined, kOutOfRange };

// The bits of the panel's number in 0 .. limit (a negative zero reads as
// +0, which gives the same text in every conversion).
Field ReadField(std::string_view text, char separator, double limit, std::uint64_t& bits) {
  bits = ParseShortNumber(text, separator);
  if (bits == kDeclined) return Field::kDeclined;
  if (bits == kSignBit) bits = 0;
  return (bits & kSignBit) != 0 || bits > Bits(limit) ? Field::kOutOfRange : Field::kRead;
}

ConversionResult RangeFailure() { return {"Error", true}; }

}  // namespace

namespace {

// A non-negative angle split into its whole part, minutes and rounded
// seconds, with the carries: 60 seconds into the minutes, 60 minutes into
// the whole part (for a magnitude, that moves away from zero).
struct Parts {
  std::uint64_t whole, minutes, seconds;
};

Parts SplitWithCarries(Dyadic v) {
  // Minutes and seconds from the fractions of the unrounded parts; only the
  // seconds are rounded, half to even.
  const Dyadic m = FractionTimes60(v);
  const Dyadic s = FractionTimes60(m);
  Parts parts{WholeOf(v), WholeOf(m), RoundedOf(s)};
  if (parts.seconds == 60) {
    parts.seconds = 0;
    ++parts.minutes;
  }
  if (parts.minutes == 60) {
    parts.minutes = 0;
    ++parts.whole;
  }
  return parts;
}

// The result text: an optional "-", then each part followed by its mark.
void WriteParts(bool negative, const Parts& parts, const std::string_view (&marks)[3], ConversionResult& result) {
  char out[kShortTextSize];
  char* end = out;
  if (negative) *end++ = '-';
  end = AppendText(marks[0], AppendNumber(parts.whole, end));
  end = AppendText(marks[1], AppendNumber(parts.minutes, end));
  end = AppendText(marks[2], AppendNumber(parts.seconds, end));
  result.text.assign(out, end);
  result.rangeFailure = false;
}

}  // namespace

bool DecimalToHmsShort(std::string_view text, char separator, ConversionResult& result) {
  constexpr double kFullCircle = 360;
  // 1. 2. The value, 0 to 360.
  std::uint64_t bits;
  switch (ReadField(text, separator, kFullCircle, bits)) {
    case Field::kDeclined: return false;
    case Field::kOutOfRange: result = RangeFailure(); return true;
    case Field::kRead: break;
  }
  // 3. hours := value / 15, rounded to 64 bits and then to double; the
  //    value's power of two goes straight into the exponent (all normal).
  Dyadic hours{0, 0};
  if (bits != 0) {
    const Dyadic value = ToDyadic(bits);
    hours = ToDyadic(QuotientBits(value.m, kFifteen) +
                     (static_cast<std::uint64_t>(static_cast<std::int64_t>(value.q)) << kDoubleFractionBits));
  }
  // 4. - 7. Minutes, seconds and carries; hours never wrap.
  // 8. 8h 13m 49s
  WriteParts(false, SplitWithCarries(hours), {"h ", "m ", "s"}, result);
  return true;
}

bool DecimalToDmsShort(std::string_view text, char separator, ConversionResult& result) {
  constexpr std::uint64_t kPoleBits = Bits(90.0);
  // 1. 2. The value, -90 to 90.
  const std::uint64_t bits = ParseShortNumber(text, separator);
  if (bits == kDeclined) return false;
  const std::uint64_t magnitude = bits & ~kSignBit;
  if (magnitude > kPoleBits) {
    result = RangeFailure();
    return true;
  }
  // 3. - 6. Arcminutes and arcseconds are magnitudes, taken from |value|;
  //    whole degrees truncate toward zero, and a carry moves them away.
  // 7. -0° 30' 0" for -0.5; a negative zero is not below 0.
  const bool negative = magnitude != 0 && (bits & kSignBit) != 0;
  WriteParts(negative, SplitWithCarries(ToDyadic(magnitude)), {"\u00B0 ", "' ", "\""}, result);
  return true;
}

namespace {

// Reads the three boxes of a sexagesimal panel in order, each checked before
// the next is read, and the upper bound that needs the other two at zero.
// kRead leaves the three values' bits in `bits`.
Field ReadSexagesimal(std::string_view whole, std::string_view minutes, std::string_view seconds, char separator,
                      double wholeLimit, std::uint64_t (&bits)[3]) {
  constexpr double kLastMinuteOrSecond = 59;  // 59.5 is refused, though below 60
  const std::string_view texts[3] = {whole, minutes, seconds};
  const double limits[3] = {wholeLimit, kLastMinuteOrSecond, kLastMinuteOrSecond};
  for (int i = 0; i < 3; ++i) {
    const Field field = ReadField(texts[i], separator, limits[i], bits[i]);
    if (field != Field::kRead) return field;
  }
  if (bits[0] == Bits(wholeLimit) && (bits[1] != 0 || bits[2] != 0)) return Field::kOutOfRange;
  return Field::kRead;
}

// The extended value of a double m · 2^q.
Extended ToExtended(Dyadic v) { return {v.m, v.q}; }

Extended Scaled(Extended x, int power) { return {x.sig, x.exp + power}; }

// Writes FormatFixed4 of the double with these bits into the result; false
// if that path declines.
bool Fixed4Result(std::uint64_t bits, char separator, ConversionResult& result) {
  char text[kShortTextSize];
  const std::size_t length = FormatFixed4Short(std::bit_cast<double>(bits), separator, text);
  if (length == 0) return false;
  result.text.assign(text, length);
  result.rangeFailure = false;
  return true;
}

}  // namespace

bool HmsToDecimalShort(std::string_view hoursText, std::string_view minutesText, std::string_view secondsText,
                       char separator, ConversionResult& result) {
  constexpr double kFullDay = 24;
  // 1. - 4. The three fields, each in range, and 24 hours only on the dot.
  std::uint64_t bits[3];
  switch (ReadSexagesimal(hoursText, minutesText, secondsText, separator, kFullDay, bits)) {
    case Field::kDeclined: return false;
    case Field::kOutOfRange: result = RangeFailure(); return true;
    case Field::kRead: break;
  }
  // 5. 6. 123.4542
  std::uint64_t degrees;
  return HmsDegreesBits(bits[0], bits[1], bits[2], degrees) && Fixed4Result(degrees, separator, result);
}

bool HmsDegreesBits(std::uint64_t hoursBits, std::uint64_t minutesBits, std::uint64_t secondsBits,
                    std::uint64_t& degrees) {
  const Dyadic hours = ToDyadic(hoursBits);
  const Dyadic minutes = ToDyadic(minutesBits);
  const Dyadic seconds = ToDyadic(secondsBits);
  // hours × 15 (57 bits, exact) plus minutes / 4 (exact), rounded to 64
  // bits; plus seconds / 240 = (seconds / 15) / 16, itself rounded to 64
  // bits; the total rounded to 64 bits, then stored as a double.
  constexpr std::uint64_t kDegreesPerHour = 15;
  Extended sum, total;
  if (!AddRounded({hours.m * kDegreesPerHour, hours.q}, Scaled(ToExtended(minutes), -2), sum) ||
      !AddRounded(sum, Scaled(Quotient64(seconds.m, kFifteen), seconds.q - 4), total)) {
    return false;
  }
  degrees = ToDoubleBits(total);
  return true;
}

bool DmsToDecimalShort(std::string_view signText, std::string_view degreesText, std::string_view minutesText,
                       std::string_view secondsText, char separator, ConversionResult& result) {
  constexpr double kPole = 90;
  // 1. - 4. The three fields, each in range, and 90 degrees only on the dot.
  std::uint64_t bits[3];
  switch (ReadSexagesimal(degreesText, minutesText, secondsText, separator, kPole, bits)) {
    case Field::kDeclined: return false;
    case Field::kOutOfRange: result = RangeFailure(); return true;
    case Field::kRead: break;
  }
  // 5. The value.
  std::uint64_t value;
  if (!DmsDegreesBits(bits[0], bits[1], bits[2], value)) return false;
  // 6. Only the sign text "-" negates. 7. -45.5000
  if (signText == "-") value ^= kSignBit;
  return Fixed4Result(value, separator, result);
}

bool DmsDegreesBits(std::uint64_t degreesBits, std::uint64_t minutesBits, std::uint64_t secondsBits,
                    std::uint64_t& value) {
  const Dyadic degrees = ToDyadic(degreesBits);
  const Dyadic minutes = ToDyadic(minutesBits);
  const Dyadic seconds = ToDyadic(secondsBits);
  // minutes / 60 = (minutes / 15) / 4, rounded to 64 bits, plus degrees,
  // rounded; plus seconds / 3600 = (seconds / 225) / 16, rounded; the total
  // rounded to 64 bits, then stored as a double.
  Extended sum, total;
  if (!AddRounded(Scaled(Quotient64(minutes.m, kFifteen), minutes.q - 2), ToExtended(degrees), sum) ||
      !AddRounded(sum, Scaled(Quotient64(seconds.m, kTwoHundredTwentyFive), seconds.q - 4), total)) {
    return false;
  }
  value = ToDoubleBits(total);
  return true;
}

}  // namespace orvessa::detail
