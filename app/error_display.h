// The default error display: the text an error's message becomes, and the
// message box that shows it.
#pragma once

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

// A message box with the text as plain text, the caption, one OK button and
// the error icon, modal to the whole application; returns when dismissed.
void ShowErrorBox(const QString& caption, const QString& text);

}  // namespace orvessa
