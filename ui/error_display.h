// The default error display: the text an error's message becomes, and the
// message box that shows it.
#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

class QString;

namespace orvessa {

// Appends "." when the message is not empty and its last byte, compared as
// an unsigned byte, is greater than '.' (0x2E).
//   "Floating point overflow" -> "Floating point overflow."
//   "Is it?" -> "Is it?."   "Done." -> "Done."   "Stop!" -> "Stop!"   "" -> ""
//   a text ending in a UTF-8 letter (last byte 0x80..0xBF) gets the period
std::string WithClosingPeriod(std::string_view message);

// The most characters the error box shows of a text. A message box lays out
// a megabyte of text for seconds (about 5 s here), so a longer one would
// freeze the program; up to this length a box opens in a few milliseconds.
inline constexpr qsizetype kErrorBoxLongestText = 1000;

// What the error box shows of a text: the text itself up to
// kErrorBoxLongestText characters; a longer one (a pasted megabyte quoted
// back in a message) by its beginning and its end around "…", so that the
// box still tells which text it was and what went wrong with it. A
// character made of two UTF-16 units is never cut in half. Only the box
// shortens the text; the error's message stays whole.
//   "'abc' is not a valid floating point value." -> unchanged
//   "'" + a million "7" + "' is not a valid floating point value."
//     -> "'" + 498 "7" + "…" + 462 "7" + "' is not a valid floating point value."
QString TextForErrorBox(const QString& text);

// A message box with the text (as TextForErrorBox gives it) as plain text,
// the caption, one OK button and the error icon, modal to the whole
// application; returns when dismissed.
void ShowErrorBox(const QString& caption, const QString& text);

}  // namespace orvessa
