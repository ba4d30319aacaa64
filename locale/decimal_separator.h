// The decimal separator of the number rules, read from the locale that Qt
// Core takes from the environment (LC_ALL, LC_NUMERIC, LANG): one rule for
// the windows and the command-line converter.
#pragma once

#include "core/number_text.h"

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

// The number options of the default locale (the environment's, unless the
// program sets another), for the conversion core's calls; read anew at each
// call, so that a caller that keeps them calls again when the locale changes.
NumberOptions SystemNumberOptions();

}  // namespace orvessa
