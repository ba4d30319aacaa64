// Bytes of the user's input quoted in a message, made harmless to show: a
// terminal acts on control characters (ESC sequences set its title, move the
// cursor, hide the rest of the line), so they are shown as escapes instead.
#pragma once

#include <string>
#include <string_view>

namespace orvessa {

// The text with every control character written out: C0 controls and DEL
// as "\x1B", C1 controls and the invisible direction overrides and isolates
// (U+202A..U+202E, U+2066..U+2069) as "\u009B", and each byte that is no
// part of a well-formed UTF-8 character as "\xFF". Everything else, the
// backslash included, stays as it is: the message is for people to read.
//   "hms \x1B]0;x\x07" -> "hms \\x1B]0;x\\x07"
//   "5h34m\u2032"      -> unchanged
std::string EscapedControls(std::string_view text);

}  // namespace orvessa
