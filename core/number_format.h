// The writers of the number texts, into a caller's buffer with the decimal
// separator as a parameter, so that a conversion builds its result text in
// place without a string per part. Domain: finite values; the public
// FormatWhole and FormatFixed4 write the texts of the others.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/double_bits.h"
#include "core/short_text.h"

namespace orvessa::detail {

// Room for any text that WriteWhole or WriteFixed4 write:
// "-1.23456789012346E-308" is the longest.
inline constexpr std::size_t kNumberTextSize = 32;

// FormatWhole's general form with up to 15 significant digits, written at
// out; returns the text's end.   52 -> "52"   1e15 -> "1E15"   -0.0 -> "0"
char* WriteWhole(DoubleBits v, char separator, char* out);

// FormatFixed4's four decimals, written at out; returns the text's end.
// The buffer needs room for one byte past the text.
//   0.03125 -> "0.0313"   -0.00001 -> "0.0000"   12345678.9 -> "1.234568E7"
char* WriteFixed4(DoubleBits v, char separator, char* out);

// The same as a string of its own, written in place in its short buffer.
inline std::string Fixed4Text(DoubleBits v, char separator) {
  // "-9.999999E308", 13 bytes, is the longest; its writer touches one more.
  std::string out = ShortTextBuffer();
  char* const text = out.data();
  const char* const end = WriteFixed4(v, separator, text);
  assert(end - text <= static_cast<std::ptrdiff_t>(kShortTextSize));
  out.resize(static_cast<std::size_t>(end - text));
  return out;
}

// A whole number in decimal, at out; returns the text's end. Below 10000
// it may write up to two bytes past the text.   0 -> "0"   52 -> "52"
char* WriteUnsigned(std::uint64_t n, char* out);

}  // namespace orvessa::detail
