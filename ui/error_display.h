// The default error display: the text an error's message becomes, and the
// message box that shows it.
#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "text/elision.h"

class QString;

namespace orvessa {

// The text an error's message becomes, WithClosingPeriod, lives beside the
// errors, so that the command-line converter writes the same text.

// The most characters the error box shows of a text. A message box lays out
// a megabyte of text for seconds (about 5 s here), so a longer one would
// freeze the program; up to this length a box opens in a few milliseconds.
inline constexpr qsizetype kErrorBoxLongestText = kLongestQuotedText;

// What the error box shows of a text, at most kErrorBoxLongestText
// characters: the text itself, or a longer one (a pasted megabyte quoted
// back in a message) by its beginning and its end around "…", so that the
// box still tells which text it was and what went wrong with it, cut by
// ElisionOf. A character made of two UTF-16 units is never cut in half.
//   "'abc' is not a valid floating point value." -> unchanged
//   "'" + a million "7" + "' is not a valid floating point value."
//     -> "'" + 498 "7" + "…" + 462 "7" + "' is not a valid floating point value."
QString ElidedForErrorBox(const QString& text);

// The quoted part of a message (from its first "'" to its last) between
// U+2068 and U+2069, so that right-to-left controls or letters typed into a
// box reorder only the typed text, never the fixed words around it. A typed
// U+2069 meets an isolate of its own, and isolates the text left open are
// closed, so that the closing U+2069 is always the one that ends the quote.
//   "'\u202E12x' is not ..." -> "'\u2068\u202E12x\u2069' is not ..."
//   "'\u206912' is not ..."  -> "'\u2068\u2068\u206912\u2069' is not ..."
//   "Floating point overflow." -> unchanged (nothing quoted)
QString WithQuoteIsolated(const QString& text);

// Longest run of characters, between two places where a line may break,
// that the error box lets stand unbroken: 20 characters of its font fit in
// well under the narrowest box a message box makes (about 250 pixels).
inline constexpr int kLongestUnbrokenRun = 20;

// A longer run gets a zero-width space (U+200B) after each of its
// characters (whole graphemes), so that the box, which wraps only where a
// line may break, wraps it at any character where its line is full.
//   "'abc' is not ..." -> unchanged
//   "'" + 300 "x" + "' is ..." -> "'\u200Bx\u200Bx ... x\u200B'\u200B is ..."
QString WithLongRunsBreakable(const QString& text);

// The text the error box shows: its control characters as visible symbols
// (visible_controls.h), so that "12\n34" stays on one line, then all of the
// above in order.
QString TextForErrorBox(const QString& text);

// The box's sentence reads left to right whatever the quoted text holds: a
// left-to-right mark (U+200E) ahead of it, since the label's paragraph takes
// its direction from its first strong letter, and Qt's text document looks
// into the isolate for it ('\u2068שלום...' would turn the sentence round).
//   "'\u2068abc\u2069' is not ..." -> "\u200E'\u2068abc\u2069' is not ..."
QString InLeftToRightParagraph(const QString& text);

// What a screen reader is given of the box's text: what the box shows, less
// the marks that only steer the display (isolates, breaks, direction marks),
// typed ones included, which speech would spell out or trip over.
//   "'\u2068\u200Bx\u200Bx\u2069' is not ..." -> "'xx' is not ..."
QString SpokenErrorText(const QString& text);

// A message box with the text (as TextForErrorBox gives it) as plain text,
// the caption, one OK button and the error icon, modal to the whole
// application, and in front of every window of the program, the topmost
// Instructions window included; returns when dismissed. The error's own
// message stays as it is: only the box shortens and marks up the text.
// Its OK button carries no icon, as a message box's does not, whatever the
// desktop's theme gives dialog buttons, and its caption shows no icon.
void ShowErrorBox(const QString& caption, const QString& text);

}  // namespace orvessa
