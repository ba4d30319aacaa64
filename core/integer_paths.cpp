#include "core/integer_paths.h"

#include <bit>

namespace orvessa::detail {

namespace {

// 10^0 .. 10^19; 10^19 < 2^64.
constexpr std::uint64_t kPowerOfTenInt[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// Nineteen digits always fit 64 bits (10^19 - 1 < 2^64).
constexpr int kMaxShortDigits = 19;
// The smallest scale whose divisor 10^-e is below 2^63.
constexpr int kMinShortScale = -18;
// Exponents of up to three digits below 500 read whole: the general reading
// stops only at 500.
constexpr int kMaxShortExponentDigits = 3;
constexpr int kExponentReadLimit = 500;

constexpr std::uint64_t kSignBit = 1ULL << 63;
constexpr int kDoubleFractionBits = 52;
constexpr int kDoubleExponentBias = 1023;
// Bits of a 64-bit significand below the 53 of a double.
constexpr int kDroppedBits = 64 - 53;
constexpr std::uint64_t kDroppedMask = (1ULL << kDroppedBits) - 1;
constexpr std::uint64_t kDroppedHalf = 1ULL << (kDroppedBits - 1);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// (hi·2^64 + lo) / d and its remainder, for hi < d, so the quotient fits.
std::uint64_t DivideWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& remainder) {
  std::uint64_t quotient;
  asm("divq %[d]" : "=a"(quotient), "=d"(remainder) : "a"(lo), "d"(hi), [d] "rm"(d) : "cc");
  return quotient;
}

}  // namespace

std::uint64_t QuotientToDoubleBits(std::uint64_t m, std::uint64_t d) {
  // 1. Normalize both to a top bit of 1: m / d = (mn / dn) · 2^(lzd - lzm),
  //    with mn / dn between 1/2 and 2.
  const int lzm = std::countl_zero(m);
  const int lzd = std::countl_zero(d);
  const std::uint64_t mn = m << lzm;
  const std::uint64_t dn = d << lzd;

  // 2. The quotient's 64 leading bits q, 2^63 <= q < 2^64, and the remainder:
  //    m / d = (q + r / dn) · 2^e. A divisor of 1 needs no division.
  std::uint64_t q, r;
  int e;
  if (d == 1) {
    q = mn;
    r = 0;
    e = -lzm;
  } else if (mn >= dn) {
    q = DivideWide(mn >> 1, mn << 63, dn, r);  // mn · 2^63 / dn
    e = lzd - lzm - 63;
  } else {
    q = DivideWide(mn, 0, dn, r);  // mn · 2^64 / dn
    e = lzd - lzm - 64;
  }

  // 3. Round to 64 bits, nearest, ties to even: r / dn against one half. A
  //    carry out of 64 bits leaves 2^63 one binary place up.
  if (r > dn - r || (r == dn - r && (q & 1) != 0)) {
    if (++q == 0) {
      q = 1ULL << 63;
      ++e;
    }
  }

  // 4. Round the extended value q · 2^e to 53 bits, nearest, ties to even.
  std::uint64_t significand = q >> kDroppedBits;
  const std::uint64_t dropped = q & kDroppedMask;
  if (dropped > kDroppedHalf || (dropped == kDroppedHalf && (significand & 1) != 0)) {
    if (++significand == 1ULL << 53) {
      significand = 1ULL << 52;
      ++e;
    }
  }

  // 5. The double significand · 2^(e + 11): biased exponent and 52 bits.
  const auto biased = static_cast<std::uint64_t>(e + kDroppedBits + kDoubleFractionBits + kDoubleExponentBias);
  return (biased << kDoubleFractionBits) | (significand & ((1ULL << kDoubleFractionBits) - 1));
}

std::optional<double> ParseShortNumber(std::string_view text, char separator) {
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
    if (++count > kMaxShortDigits) return std::nullopt;
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  }
  bool readSomething = p != integerStart;
  int fractionDigits = 0;
  if (p != end && *p == separator) {
    ++p;
    readSomething = true;
    const char* const fractionStart = p;
    for (; p != end && IsDigit(*p); ++p) {
      if (++count > kMaxShortDigits) return std::nullopt;
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
    fractionDigits = static_cast<int>(p - fractionStart);
  }
  // 5. Not a number: the general procedure raises the error.
  if (!readSomething) return std::nullopt;

  // 6. The exponent, up to three digits.
  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '+' || *p == '-')) {
      exponentNegative = *p == '-';
      ++p;
    }
    const char* const exponentStart = p;
    for (; p != end && IsDigit(*p); ++p) {
      if (p - exponentStart == kMaxShortExponentDigits) return std::nullopt;
      exponent = exponent * 10 + (*p - '0');
    }
    if (exponent >= kExponentReadLimit) return std::nullopt;
    if (exponentNegative) exponent = -exponent;
  }

  // 7. 8. Trailing blanks, then the end of the text.
  while (p != end && *p == ' ') ++p;
  if (p != end) return std::nullopt;

  // 9. - 12. Zero stays zero at any scale, with its sign. Otherwise the
  //    value is digits × 10^e (exact below 2^64) or digits / 10^-e, rounded
  //    to 64 bits, then to double.
  const std::uint64_t sign = negative ? kSignBit : 0;
  if (digits == 0) return std::bit_cast<double>(sign);
  const int scale = exponent - fractionDigits;
  if (scale < kMinShortScale) return std::nullopt;
  std::uint64_t numerator = digits;
  std::uint64_t divisor = 1;
  if (scale > 0) {
    if (scale >= static_cast<int>(std::size(kPowerOfTenInt)) ||
        __builtin_mul_overflow(digits, kPowerOfTenInt[scale], &numerator)) {
      return std::nullopt;
    }
  } else {
    divisor = kPowerOfTenInt[-scale];
  }
  return std::bit_cast<double>(sign | QuotientToDoubleBits(numerator, divisor));
}

}  // namespace orvessa::detail
