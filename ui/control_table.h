// Windows described as data: one row a control (kind, parent, place, size,
// caption, font, tab order), and the builder that turns such a table into Qt
// widgets with the fonts, colours, focus policies and focus chain it asks for.
#pragma once

#include <QString>
#include <span>

class QFont;
class QLabel;
class QObject;
class QWidget;
struct QMetaObject;

namespace orvessa {

enum class ControlKind {
  Panel,   // raised frame one pixel wide, no caption (QFrame)
  Label,   // one line of text that sizes itself to the text (QLabel)
  Edit,    // one-line edit box with a sunken border (QLineEdit)
  Button,  // push button that a plain Enter clicks (PushButton)
  BitBtn,  // push button with the check-mark glyph left of its caption
  Memo,    // read-only multi-line box without scroll bars (QPlainTextEdit)
};

// The two face names of the layout; where a machine has neither, Qt's font
// matching picks its substitute (on Debian: DejaVu Sans).
enum class FontFace { Inherited, MsSansSerif, System };

struct FontSpec {
  FontFace face;
  int pixelSize;  // character height at 96 dots per inch
  bool bold;
};

inline constexpr FontSpec kInheritedFont{FontFace::Inherited, 0, false};
// The font of every window of the program, and of its controls that have none of their own.
inline constexpr FontSpec kWindowFont{FontFace::MsSansSerif, 11, false};

enum class Look {
  Plain,
  ResultLabel,  // pure blue text on the parent's background, opaque
  SignLabel,    // window-text colour on a patch of the highlighted-text colour
  ReadOnly,     // an edit box that shows its text and takes no typing
};

struct ControlSpec {
  const char* name;
  ControlKind kind;
  const char* parent;  // nullptr: the window's client area
  int left, top, width, height;
  const char* caption;  // UTF-8; for a label, the text at creation
  FontSpec font;
  int tabOrder;  // position among the parent's focusable children; -1: none
  bool tabStop;  // reached by Tab; a focusable control without one takes the focus by mouse only
  Look look;
};

// The result labels' colour: pure blue, red 0, green 0, blue 255.
inline constexpr unsigned kResultBlue = 0x0000FFu;

// The font a row asks for; an inherited font comes back as `inherited`.
QFont FontFor(const FontSpec& requested, const QFont& inherited);

// The font narrowed (QFont::setStretch) for every one of `lines` to fit in
// `width` pixels, by at most a few points of stretch more than needed, so
// that few font engines are made on the way; the font itself when they fit
// already, or when its face is not an outline one (a raster face would
// narrow by dropping pixel columns). Used where the substitute face is
// wider than the one the layout was drawn for.
QFont CondensedToFit(const QFont& font, std::span<const QString> lines, int width);

// Sets a label's text and lets the label grow or shrink to it from its left
// edge, as a self-sizing label does.
void SetLabelText(QLabel* label, const QString& text);

// Creates the controls of `table` inside `client`, in table order, names each
// after its row (QObject::objectName), and links the focus chain depth-first
// by tab order: the client's children by tab order, each panel followed at
// once by its own children. A label that in this machine's font would run
// past its parent's right edge is condensed to its width in the table (to
// the parent's edge when the row gives no width).
void BuildControls(QWidget* client, std::span<const ControlSpec> table);

// The one object named `name` of kind `kind` that belongs to `window` itself,
// not to a window it owns (the About box has a Label2 too). Checked in every
// build: none, two, or one of another kind ends the program with a message
// that names it, since a window without its controls cannot work.
QObject* FindControlOf(const QWidget* window, const char* name, const QMetaObject& kind);

// The way windows and tests reach a control of a table:
//   FindControl<QLabel>(form1, "Label17") -> the H M S panel's result label
//   FindControl<QLineEdit>(form1, "Label17") -> ends the program: not an edit box
template <class T>
T* FindControl(const QWidget* window, const char* name) {
  return static_cast<T*>(FindControlOf(window, name, T::staticMetaObject));
}

}  // namespace orvessa
