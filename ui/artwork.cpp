#include "ui/artwork.h"

#include <QIcon>
#include <QPixmap>

namespace orvessa {

namespace {
// The glyph file holds the two images side by side, enabled one first.
constexpr int kGlyphSide = 18;
}  // namespace

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/orvessa/orvessa.xpm")); }

QIcon CheckGlyph() {
  const QPixmap strip(QStringLiteral(":/orvessa/check_glyph.xpm"));
  QIcon icon;
  icon.addPixmap(strip.copy(0, 0, kGlyphSide, kGlyphSide), QIcon::Normal);
  icon.addPixmap(strip.copy(kGlyphSide, 0, kGlyphSide, kGlyphSide), QIcon::Disabled);
  return icon;
}

}  // namespace orvessa
