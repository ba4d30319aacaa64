#include "locale/decimal_separator.h"

#include <QLocale>


namespace orvessa {

namespace {
// The separator the number rules fall back on when the locale's cannot serve.
constexpr char kFallbackSeparator = '.';
}  // namespace

bool CanSeparate(char c) {
  const bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
                           (c >= '{' && c <= '~');
  return punctuation && c != '+' && c != '-';
}

char SeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  if (point.size() == 1 && point.at(0).unicode() < 0x80 && CanSeparate(static_cast<char>(point.at(0).unicode()))) {
    return static_cast<char>(point.at(0).unicode());
  }
  return kFallbackSeparator;
}

NumberOptions SystemNumberOptions() { return {SeparatorOf(QLocale())}; }

}  // namespace orvessa
