/*
 * Copies a text in one pass from left to right, choosing at each position between copying and
 * escaping. ASCII bytes are decided on their own; from 0x80 up, a strict decoder first measures
 * the character, and its code point then decides. Each branch moves the index by at least one, so
 * the loop ends on malformed input too.
 */
#include "text/control_escape.h"

#include <cstdint>

namespace orvessa {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void AppendCodePoint(std::string& out, std::uint32_t code) {
  out += "\\u";
  // Four digits, highest first, are enough because the code points passed here end at U+2069: 0x9B
  // gives 009B.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// The length of the well-formed UTF-8 character at text[i...] (RFC 3629:
// no overlong forms, no surrogates, nothing past U+10FFFF) and its code
// point; 0 when the bytes there are not one.
std::size_t Utf8Character(std::string_view text, std::size_t i, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t low = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, low = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, low = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, low = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop below reads the continuation bytes, so a character cut off by the end
  // of the text counts as malformed.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // E0 9F BF decodes to 0x7FF, below 0x800, and is refused as overlong; ED A0 80 gives the
  // surrogate 0xD800.
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool Invisible(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string EscapedControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        AppendByte(out, byte);
      } else {
        out += text[i];
      }
      ++i;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = Utf8Character(text, i, code);
    if (length == 0) {
      AppendByte(out, byte);
      // Only one byte is skipped, so a control character right after a broken lead byte is still
      // examined and escaped.
      ++i;
    } else if (Invisible(code)) {
      AppendCodePoint(out, code);
      i += length;
    } else {
      out += text.substr(i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace orvessa
