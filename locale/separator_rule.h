// Which characters the number rules accept as the decimal separator: the
// one rule behind the locale's separator and the --separator option, with
// no library beneath it.
#pragma once

namespace orvessa {

// Whether `c` can be the separator: ASCII punctuation other than "+" and
// "-". A letter, digit or blank would be read as part of a number, of the
// exponent, of "Error" or of the blanks around a word.
//   ',' -> true   '.' -> true   'e' -> false   '5' -> false   ' ' -> false
bool CanSeparate(char c);

// The separator the number rules fall back on when the locale's cannot serve.
inline constexpr char kFallbackSeparator = '.';

}  // namespace orvessa
