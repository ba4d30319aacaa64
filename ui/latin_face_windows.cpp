#include "ui/latin_face.h"

namespace orvessa {

// Windows substitutes the design faces itself, for Latin text too.
QString LatinFaceFor(const QString& design) { return design; }

// "MS Sans Serif" (sserife.fon) and "System" (vgasys.fon) are raster fonts
// on Windows: Qt takes a raster font's size for its cell height but asks
// for a character height, so an 11 px request gets the 13 px cell, and a
// raster font narrowed to fit drops pixel columns ("Mirutes"). Microsoft
// Sans Serif is the outline cut of the first, with its widths; Windows has
// shipped it and Tahoma since Windows 2000, and Wine ships a Tahoma of its
// own. "System" is bold in the design wherever it is used, and its outline
// stand-in is the same face in bold.
QStringList FacesFor(const QString& design) {
  Q_UNUSED(design);
  return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")};
}

}  // namespace orvessa
