// The program's own pictures, compiled in from resources/: the window icon
// (an edge-on galaxy on a star field) and the OK buttons' check-mark glyph.
#pragma once

class QIcon;

namespace orvessa {

// 32 x 32 pixels, 16 colours.
QIcon ProgramIcon();

// 18 x 18 pixels: a green check mark, and its grey outline for a disabled
// button; the lower-left pixel's colour is transparent.
QIcon CheckGlyph();

}  // namespace orvessa
