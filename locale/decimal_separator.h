// The decimal separator of the number rules, taken from the locale that Qt
// reads from the environment (LC_ALL, LC_NUMERIC, LANG).
#pragma once

class QLocale;

namespace orvessa {

// The locale's decimal point when it is one ASCII character, else '.'.
//   de_DE -> ','   en_US -> '.'   a point outside ASCII -> '.'
char SeparatorOf(const QLocale& locale);

// Hands the system locale's separator to the conversion core.
void AdoptSystemSeparator();

}  // namespace orvessa
