// Control characters as the one-line boxes and the error box show them: a
// line break, tab or NUL would otherwise break the box's one line, widen it
// or draw as a blank; Unicode's Control Pictures block has a symbol for each.
#pragma once

class QString;

namespace orvessa {

// The C0 controls (U+0000 to U+001F) and DEL (U+007F) replaced by their
// control pictures (U+2400 to U+241F, U+2421); every other character kept.
// None of them is part of a number, and none of the pictures is either, so
// a text parses the same way before and after.
//   "12\n34\t5\r" -> "12␊34␉5␍"     "\0\0" -> "␀␀"     "1.5" -> "1.5"
QString WithVisibleControls(const QString& text);

}  // namespace orvessa
