// The longest text an edit box takes from the user: far beyond anything
// typed, and short enough that a huge paste cannot stall the windows or
// fill memory.
#pragma once

#include <QString>
#include <QtGlobal>

class QLineEdit;

namespace orvessa {

// 16,384 UTF-16 units: a box lays out and draws its whole text at each
// key, and a megabyte took 0.5 s a key with digits and 2 s with NUL
// characters; at this length the slowest kind stays well within 100 ms a
// key (a `make bench` row), and no number is a thousandth as long.
inline constexpr qsizetype kLongestEditText = 1 << 14;

// What of `pasted` fits into a box holding `held` units with `selected` of
// them selected (the paste replaces them); never half a surrogate pair.
//   (held 0, a 10 MB paste) -> its first 16,384 units
//   (held kLongestEditText, nothing selected, "7") -> ""
QString FittingPaste(qsizetype held, qsizetype selected, const QString& pasted);

// Cuts what the user pastes (Ctrl+V, Shift+Insert, the middle button, the
// context menu's Paste, a drop) or types into the box at kLongestEditText,
// before the box takes it in, and sounds the beep when something is cut;
// a pasted text's control characters come in as visible symbols
// (visible_controls.h).
// QLineEdit's own maximum length is no use here: Qt 6.4 copies the cut text
// once per character it keeps, hours for a megabyte, and keeps an undo step
// per character, 30 bytes each. Texts set by the program are not cut.
void LimitTextLength(QLineEdit* edit);

}  // namespace orvessa
