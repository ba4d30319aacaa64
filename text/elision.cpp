/*
 * Shortens an over-long UTF-8 text to its two ends around an ellipsis, at cuts that ElisionOf
 * chooses.
 */
#include "text/elision.h"

namespace orvessa {

std::string ElidedUtf8(std::string_view text, std::size_t longest) {
  if (text.size() <= longest) return std::string(text);
  constexpr std::string_view kEllipsis = "\u2026";
  const Elision cut = ElisionOf(text.size(), longest, [text](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  });
  std::string elided;
  // The ellipsis is three bytes but counts as one unit, so the result may exceed `longest` by two
  // bytes.
  elided.reserve(cut.head + kEllipsis.size() + text.size() - cut.tailStart);
  elided += text.substr(0, cut.head);
  elided += kEllipsis;
  elided += text.substr(cut.tailStart);
  return elided;
}

}  // namespace orvessa
