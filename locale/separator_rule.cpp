/*
 * Compares ASCII ranges itself, so the answer does not hang on the C locale as ispunct's does.
 */
#include "locale/separator_rule.h"

namespace orvessa {

bool CanSeparate(char c) {
  const bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
                           (c >= '{' && c <= '~');
  return punctuation && c != '+' && c != '-';
}

}  // namespace orvessa
