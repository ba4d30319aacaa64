// The decimal separator of the number rules, read from the locale that Qt
// Core takes from the environment (LC_ALL, LC_NUMERIC, LANG): one rule for
// the windows and the command-line converter.
#pragma once

class QLocale;

namespace orvessa {

// Whether `c` can be the separator: ASCII punctuation other than "+" and
// "-". A letter, digit or blank would be read as part of a number, of the
// exponent, of "Error" or of the blanks around a word.
//   ',' -> true   '.' -> true   'e' -> false   '5' -> false   ' ' -> false
bool CanSeparate(char c);

// The locale's decimal point when it is one character that can separate,
// else '.'.
//   de_DE -> ','   en_US -> '.'   a point outside ASCII (ar_EG) -> '.'
char SeparatorOf(const QLocale& locale);

// Hands the system locale's separator to the conversion core: at start-up,
// and again when the locale changes.
void AdoptSystemSeparator();

}  // namespace orvessa
