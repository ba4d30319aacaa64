// The decimal separator of the number rules, read from the locale that Qt
// Core takes from the environment (LC_ALL, LC_NUMERIC, LANG): one rule for
// the windows and the command-line converter.
#pragma once

#include "core/number_text.h"
#include "locale/separator_rule.h"

class QLocale;

namespace orvessa {

// The locale's decimal point when it is one character that can separate,
// else '.'.
//   de_DE -> ','   en_US -> '.'   a point outside ASCII (ar_EG) -> '.'
char SeparatorOf(const QLocale& locale);

// The number options of the default locale (the environment's, unless the
// program sets another), for the conversion core's calls; read anew at each
// call, so that a caller that keeps them calls again when the locale changes.
NumberOptions SystemNumberOptions();

}  // namespace orvessa
