// The face that stands in for a design face missing here, for Latin text:
// the one the system gives in an English-speaking setting. Under a Japanese
// or Chinese locale the system's substitute for every missing face is that
// language's one face, which has no bold and hardly tells "." from ",".
// Built for the platform (latin_face_*.cpp).
#pragma once

#include <QString>

namespace orvessa {

// The family to ask for after `design` ("MS Sans Serif", "System"): under
// fontconfig its match for Latin text when the locale's language is written
// in another script; the design face itself at a locale of Latin script,
// where the system's substitute is that match already, and where the
// system has the face or substitutes it itself.
//   "MS Sans Serif" under ja_JP.UTF-8 with DejaVu and IPA fonts -> "DejaVu Sans"
QString LatinFaceFor(const QString& design);

}  // namespace orvessa
