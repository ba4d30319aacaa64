// How a message quotes a text too long to show whole: its beginning and its
// end around "…", so that the reader still sees which text it was and what
// went wrong with it. The error box and the command-line converter's
// messages cut long texts by this one rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvessa {

// The most units of a text that a message shows whole, the ellipsis counted
// as one. A message box lays out a megabyte of text for seconds, and a
// megabyte on a terminal buries what was said about it; a thousand
// characters show in a few milliseconds and in a few lines.
inline constexpr std::size_t kLongestQuotedText = 1000;

// Where a text of `length` units (UTF-8 bytes, or UTF-16 units) longer than
// `longest` is cut: the first `head` units stand before the ellipsis, the
// units from `tailStart` on after it.
struct Elision {
  std::size_t head;
  std::size_t tailStart;
};

// Half the room left by the ellipsis before it (rounded down), the rest
// after it; each cut then moves off the middle of a character, so that no
// character is split. `continues(i)` tells whether unit i continues the
// character begun before it (a UTF-8 continuation byte, a low surrogate).
//   length 2000, longest 1000, no multi-unit characters -> {499, 1500}
template <typename Continues>
constexpr Elision ElisionOf(std::size_t length, std::size_t longest, Continues continues) {
  const std::size_t room = longest - 1;
  Elision cut{room / 2, length - (room - room / 2)};
  while (cut.head > 0 && continues(cut.head)) --cut.head;
  while (cut.tailStart < length && continues(cut.tailStart)) ++cut.tailStart;
  return cut;
}

// A UTF-8 text whole up to `longest` bytes; a longer one cut by ElisionOf
// around "…".
//   "'abc' is not a valid floating point value." -> unchanged
//   "'" + a million "7" + "' is not a valid floating point value."
//     -> "'" + 498 "7" + "…" + 462 "7" + "' is not a valid floating point value."
std::string ElidedUtf8(std::string_view text, std::size_t longest = kLongestQuotedText);

}  // namespace orvessa
