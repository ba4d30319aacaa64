#include "ui/artwork.h"

#include <QIcon>
#include <QPixmap>

namespace orvessa {

namespace {

// An XPM file is C source: the pictures are compiled in as the arrays the
// files define, which Qt decodes directly. Loading them as files, even from
// the resource system, goes through QImageReader and its image plug-ins
// each time, several times slower, on the way to the first paint.
namespace xpm {
#include "resources/check_glyph.xpm"
#include "resources/orvessa.xpm"
}  // namespace xpm

// The glyph picture holds the two images side by side, enabled one first.
constexpr int kGlyphSide = 18;

}  // namespace

QIcon ProgramIcon() { return QIcon(QPixmap(xpm::orvessa)); }

QIcon CheckGlyph() {
  const QPixmap strip(xpm::check_glyph);
  QIcon icon;
  icon.addPixmap(strip.copy(0, 0, kGlyphSide, kGlyphSide), QIcon::Normal);
  icon.addPixmap(strip.copy(kGlyphSide, 0, kGlyphSide, kGlyphSide), QIcon::Disabled);
  return icon;
}

}  // namespace orvessa
