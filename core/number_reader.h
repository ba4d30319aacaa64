// ParseNumber as the conversions call it: the decimal separator handed in
// (each conversion reads the public setting once), the value given back as
// a double's bits. The short road of the typed numbers is defined here, so
// that a conversion reading its boxes has it in line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/double_bits.h"
#include "core/number_scan.h"
#include "core/powers_of_ten.h"
#include "core/wide_integer.h"

namespace orvessa::detail {

// The value of a typed number; throws EConvertError or EOverflow as
// ParseNumber does.   (" 12.5 ", '.') -> 12.5   ("1,5", ',') -> 1.5
DoubleBits ReadNumber(std::string_view text, char separator);

// The same for any text, from the full grammar; the short road's way out.
[[gnu::noinline]] DoubleBits ReadAnyNumber(std::string_view text, char separator);

// The powers 10^1 .. 10^27 are exact in the extended format (5^27 < 2^64):
// up to there a typed number's value is its exact decimal value rounded
// once to the extended format, then once to double.
constexpr long long kExactPowerReach = 27;

// A 64-bit significand with its top bit set, times 2^exponent, rounded to
// double: the 11 bits below the double's 53 to nearest, ties to even; a
// carry out of 53 bits moves into the exponent field by itself. Domain: a
// normal result.
[[gnu::always_inline]] inline DoubleBits RoundedToDouble(std::uint64_t significand, int exponent) {
  const auto biased = static_cast<std::uint64_t>(exponent + 63 + 1023);
  return {((biased - 1) << 52) + ShiftRightToNearestEven(significand, 11)};
}

// digits × 10^scale, digits ≠ 0 and below 2^64, both roundings done in
// plain integers: a whole number is rounded once (the extended format holds
// it exactly); a positive scale up to 10^19 makes an exact 128-bit product;
// a fraction is digits times the top word of floor(2^191 / 10^f), one
// multiplication. That word is short of the exact inverse, so the product
// is short of the exact quotient by less than two units of its last bit,
// and the extended rounding may add one more: the double is certain unless
// the 11 bits below its 53 lie within a few units below one half, where
// those units could tip a tie. There, and for a scale it does not cover,
// false: the extended arithmetic decides.
[[gnu::always_inline]] inline bool OneProductValue(std::uint64_t digits, long long scale, DoubleBits& out) {
  const int zeros = std::countl_zero(digits);
  const std::uint64_t normalized = digits << zeros;
  if (scale == 0) {
    out = RoundedToDouble(normalized, -zeros);
    return true;
  }
  if (scale < 0) {
    if (scale < -kExactPowerReach) return false;
    const Constant& power = kPowerOfTen[static_cast<std::size_t>(-scale)];
    const UInt128 product = Multiply(normalized, power.inverse.hi);
    const int shift = static_cast<int>(~product.hi >> 63);  // 1 where the product is below 2^127
    const std::uint64_t quotient = (product.hi << shift) | ((product.lo >> 63) & static_cast<std::uint64_t>(shift));
    // Below one half by up to 4 units (and a margin): undecided.
    constexpr std::uint64_t kLow11 = (1U << 11) - 1;
    if ((((quotient & kLow11) - 0x3F8) & kLow11) < 0x10) [[unlikely]] return false;
    out = RoundedToDouble(quotient, -zeros - power.exponent - 63 - shift);
    return true;
  }
  if (scale > static_cast<long long>(kMaxExactDigits)) return false;
  // digits × 10^scale exactly, rounded to 64 bits to nearest, ties to even.
  const UInt128 product = Multiply(digits, kIntegerPowerOfTen[static_cast<std::size_t>(scale)]);
  if (product.hi == 0) {
    const int productZeros = std::countl_zero(product.lo);
    out = RoundedToDouble(product.lo << productZeros, -productZeros);
    return true;
  }
  const int high = 64 - std::countl_zero(product.hi);  // bits above the low word, 1 to 63
  std::uint64_t significand = (product.hi << (64 - high)) | (product.lo >> 1 >> (high - 1));
  const std::uint64_t rest = product.lo << (64 - high);  // the bits below, their top one the half
  constexpr std::uint64_t kHalf = 1ULL << 63;
  int exponent = high;
  if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = kHalf;
      ++exponent;
    }
  }
  out = RoundedToDouble(significand, exponent);
  return true;
}

// ReadNumber's body, inlined into ParseNumber and into the conversions'
// reading of their boxes, so that each is one call or none. First the
// shape nearly every typed number has: a sign or none, then digits with at
// most one separator among them, and nothing else (no blank, no exponent),
// in at most 19 bytes, so that the digits form an exact whole number
// without being counted; read with as few values alive as the registers
// hold, and valued by the one product. Any other text, and a value that the
// product leaves undecided, ReadAnyNumber reads again from the start.
//   "-45.5", "123", ".5", "7." -> here
//   " 1", "1e3", "0", "1,5" ('.'), "0.000000000000000001" -> ReadAnyNumber
[[gnu::always_inline]] inline DoubleBits ReadNumberInline(std::string_view text, char separator) {
  const std::size_t size = text.size();
  const char* const end = text.data() + size;
  // A leading blank is skipped, not taken for a blank separator.
  if (size - 1 < kMaxExactDigits && *text.data() != scan_internal::kBlank) [[likely]] {
    const char* p = end - size;
    const char c = *p;
    const bool negative = c == '-';
    p += (c == '+' || c == '-') ? 1 : 0;
    std::uint64_t digits = 0;
    for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - 48u) < 10; ++p) digits = digits * 10 + digit;
    long long scale = 0;
    if (p != end && *p == separator) {
      const char* const fractionStart = ++p;
      // One to eight fraction digits that end the text, as in most texts of
      // eight bytes or more, at once, so that no branch hangs on their
      // count, which varies: the text's last eight bytes, those before the
      // fraction cleared and '0' taken from the rest (so that nothing
      // borrows from a fraction byte), checked and valued as digits.
      // Unsigned, so that no fraction digit at all ("1234567.") wraps round
      // and is left to the loop below.
      const auto count = static_cast<std::size_t>(end - p);
      if (size >= 8 && count - 1 < 8) {
        const std::uint64_t fraction = ~std::uint64_t{0} << (8 * (8 - count));
        const std::uint64_t values = (scan_internal::LoadEight(end - 8) & fraction) - (0x3030303030303030ULL & fraction);
        if (scan_internal::AreDigitValues(values)) {
          digits = digits * kIntegerPowerOfTen[count] + scan_internal::DigitValuesValue(values);
          p = end;
        }
      }
      for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - 48u) < 10; ++p) digits = digits * 10 + digit;
      scale = fractionStart - p;
    }
    // A digit other than 0 makes the text a number.
    DoubleBits value;
    if (p == end && digits != 0 && OneProductValue(digits, scale, value)) [[likely]] {
      return WithSign(value, negative);
    }
  }
  // The text from its end, so that its start need not stay in a register.
  return ReadAnyNumber(std::string_view(end - size, size), separator);
}

}  // namespace orvessa::detail
