/*
 * Narrows Qt's decimal point, a string, to one ASCII character.
 */
#include "locale/decimal_separator.h"

#include <QLocale>

namespace orvessa {

char SeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  // Tested before the cast, which would cut U+066B down to 'k'.
  if (point.size() == 1 && point.at(0).unicode() < 0x80 && CanSeparate(static_cast<char>(point.at(0).unicode()))) {
    return static_cast<char>(point.at(0).unicode());
  }
  return kFallbackSeparator;
}

NumberOptions SystemNumberOptions() { return {SeparatorOf(QLocale())}; }

}  // namespace orvessa
