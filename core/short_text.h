// Strings for short texts written in place: a text is built in the
// string's own short buffer (15 bytes) and cut to its length, or copied
// from a stack buffer 15 bytes at once, so that no text is read back from a
// buffer of small stores, which the processor forwards slowly.
#pragma once

#include <cstddef>
#include <string>

namespace orvessa::detail {

// The most a string holds in its own short buffer.
inline constexpr std::size_t kShortTextSize = 15;

// A string of 15 blanks, to be written in place and then cut to its
// length: every text of a conversion fits, with the bytes a writer may
// touch past the text.
inline std::string ShortTextBuffer() {
  static constexpr char kBlanks[kShortTextSize + 1] = "               ";
  return std::string(kBlanks, kShortTextSize);
}

// The text [text, end) as a string. Domain: a buffer of at least 15 bytes
// at text, since a short text is copied as 15 bytes at once, then cut.
inline std::string StringFromBuffer(const char* text, const char* end) {
  const auto length = static_cast<std::size_t>(end - text);
  std::string out(text, kShortTextSize);
  if (length > kShortTextSize) out.assign(text, length); else out.resize(length);
  return out;
}

}  // namespace orvessa::detail
