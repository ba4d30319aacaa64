#include "ui/latin_face.h"

namespace orvessa {

// Windows substitutes the design faces itself, for Latin text too.
QString LatinFaceFor(const QString& design) { return design; }

}  // namespace orvessa
