// Writing the decimal form as text: FormatWhole's general form with 15
// significant digits, and FormatFixed4's four decimals.
#include "core/number_format.h"

#include <cstdint>
#include <cstring>

#include "core/decimal_form.h"
#include "core/powers_of_ten.h"

namespace orvessa::detail {

namespace {

// "00" .. "99", so that digits are written two at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The count of decimal digits of n, at least one.
int DigitCount(std::uint64_t n) {
  int count = 1;
  while (count < 19 && n >= kIntegerPowerOfTen[static_cast<std::size_t>(count)]) ++count;
  return count;
}

// Writes n as exactly `width` digits, with leading zeros, at out; returns
// the end. Domain: n < 10^width.
char* WritePadded(std::uint64_t n, int width, char* out) {
  char* const end = out + width;
  char* p = end;
  for (; n >= 100; n /= 100) {
    p -= 2;
    p[0] = kDigitPairs[2 * (n % 100)];
    p[1] = kDigitPairs[2 * (n % 100) + 1];
  }
  if (n >= 10) {
    p -= 2;
    p[0] = kDigitPairs[2 * n];
    p[1] = kDigitPairs[2 * n + 1];
  } else if (p != out && (n != 0 || p == end)) {
    *--p = static_cast<char>('0' + n);
  }
  while (p != out) *--p = '0';
  return end;
}

// n as exactly four digits, two pairs: 313 -> "0313". Domain: n < 10000.
char* WriteFourDigits(std::uint64_t n, char* out) {
  std::memcpy(out, &kDigitPairs[2 * (n / 100)], 2);
  std::memcpy(out + 2, &kDigitPairs[2 * (n % 100)], 2);
  return out + 4;
}

}  // namespace

char* WriteUnsigned(std::uint64_t n, char* out) {
  // 0 to 99, every part of a sexagesimal text: a pair, less its leading
  // "0" below 10 (the byte after a single digit is left to what follows;
  // every buffer here has room past its text). No branch on n's size,
  // which goes either way as often.
  if (n < 100) {
    const std::size_t single = n < 10 ? 1 : 0;
    std::memcpy(out, &kDigitPairs[2 * n + single], 2);
    return out + 2 - single;
  }
  // 100 to 9999, the whole degrees of a decimal result: four digits, of
  // which the last three or four are kept, the same way.
  if (n < 10000) {
    char four[5] = {};
    std::memcpy(four, &kDigitPairs[2 * (n / 100)], 2);
    std::memcpy(four + 2, &kDigitPairs[2 * (n % 100)], 2);
    const std::size_t count = n < 1000 ? 3 : 4;
    std::memcpy(out, four + 4 - count, 4);
    return out + count;
  }
  return WritePadded(n, DigitCount(n), out);
}

namespace {

// The exponent form: d1; the other digits after the separator, if any; "E";
// then "-" and |N - 1| for N < 1, else N - 1.
//   1E15, 1.23456789012346E15, 1E-5, 1.234568E7
char* WriteExponentForm(const DecimalForm& form, char separator, char* out) {
  const std::uint64_t rest = kIntegerPowerOfTen[static_cast<std::size_t>(form.count - 1)];
  *out++ = static_cast<char>('0' + form.digits / rest);
  if (form.count > 1) {
    *out++ = separator;
    out = WritePadded(form.digits % rest, form.count - 1, out);
  }
  *out++ = 'E';
  const int power = form.exponent - 1;
  if (power < 0) *out++ = '-';
  return WriteUnsigned(static_cast<std::uint64_t>(power < 0 ? -power : power), out);
}

}  // namespace

char* WriteWhole(DoubleBits v, char separator, char* out) {
  constexpr int kPrecision = 15;
  // Whole numbers below 10^15, every part of a sexagesimal text: the form's
  // digits are the integer's, so the text is the plain integer. 52 -> "52"
  if (std::uint64_t whole; WholeMagnitude(v, kIntegerPowerOfTen[kPrecision], whole)) {
    if (whole != 0 && IsNegative(v)) *out++ = '-';
    return WriteUnsigned(whole, out);
  }
  const DecimalForm form = MakeDecimalForm(v, kPrecision, kNoDecimalLimit);
  if (form.negative) *out++ = '-';
  const int n = form.exponent;
  if (n > kPrecision || n < -3) return WriteExponentForm(form, separator, out);  // 1E15, 1E-5
  if (n >= 1) {
    // 52, 60, 12.5: the first N digits, zeros where they run out, then
    // the rest after the separator.
    if (form.count <= n) {
      out = WriteUnsigned(form.digits, out);
      return WritePadded(0, n - form.count, out);
    }
    const std::uint64_t split = kIntegerPowerOfTen[static_cast<std::size_t>(form.count - n)];
    out = WriteUnsigned(form.digits / split, out);
    *out++ = separator;
    return WritePadded(form.digits % split, form.count - n, out);
  }
  // 0, 0.0001, 0.25: "0", then the separator, -N zeros and the digits.
  *out++ = '0';
  if (form.count == 0) return out;
  *out++ = separator;
  out = WritePadded(0, -n, out);
  return WritePadded(form.digits, form.count, out);
}

char* WriteFixed4(DoubleBits v, char separator, char* out) {
  constexpr int kPrecision = 7;
  constexpr int kDecimals = 4;
  // The digits with their trailing zeros, which the four decimals pad back.
  const DecimalForm form = MakeDecimalFormWithZeros(v, kPrecision, kDecimals);
  if (form.exponent > kPrecision) {
    // -12345678.9 -> "-1.234568E7"
    if (form.negative) *out++ = '-';
    return WriteExponentForm(WithoutTrailingZeros(form), separator, out);
  }
  // 123.4568, 0.0313, 1234.5680, 0.0000: the form in units of 10^-4 (its
  // digits followed by N + 4 - count zeros), as the integer part, the
  // separator and four decimals; "0" for an integer part below 1.
  const std::uint64_t units =
      form.count == 0 ? 0 : form.digits * kIntegerPowerOfTen[static_cast<std::size_t>(form.exponent + kDecimals - form.count)];
  constexpr std::uint64_t kUnitsPerOne = 10000;
  *out = '-';  // kept by stepping over it, not by a branch on the sign
  out += form.negative ? 1 : 0;
  out = WriteUnsigned(units / kUnitsPerOne, out);
  *out++ = separator;
  return WriteFourDigits(units % kUnitsPerOne, out);
}

}  // namespace orvessa::detail
