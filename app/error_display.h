// The default error display: the text an error's message becomes, and the
// message box that shows it.
#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

#include "core/errors.h"

class QString;

namespace orvessa {

// The text an error's message becomes, WithClosingPeriod, lives beside the
// errors, so that the command-line converter writes the same text.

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
