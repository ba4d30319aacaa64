/*
 * Swaps control characters for visible symbols in a copy of the text, one for one, so its length
 * stays the same.
 */
#include "ui/visible_controls.h"

#include <QString>

namespace orvessa {

QString WithVisibleControls(const QString& text) {
  constexpr char16_t kControlPictures = 0x2400;
  constexpr char16_t kDeletePicture = 0x2421;
  QString shown = text;
  for (QChar& c : shown) {
    if (c.unicode() < 0x20) {
      c = QChar(char16_t(kControlPictures + c.unicode()));
    } else if (c.unicode() == 0x7F) {
      // DEL lies outside the offset rule above, which would give 0x247F instead of its picture.
      c = QChar(kDeletePicture);
    }
  }
  return shown;
}

}  // namespace orvessa
