// The face that stands in for a design face missing here, for Latin text:
// the one the system gives in an English-speaking setting. Under a Japanese
// or Chinese locale the system's substitute for every missing face is that
// language's one face, which has no bold and hardly tells "." from ",".
// Built for the platform (latin_face_*.cpp).
#pragma once

#include <QString>

namespace orvessa {

// The family to ask for after `design` ("MS Sans Serif", "System"): under
// fontconfig its match for Latin text, whatever the locale; the design face
// itself where the system has it or does the substitution itself.
//   "MS Sans Serif" under ja_JP.UTF-8 with DejaVu and IPA fonts -> "DejaVu Sans"
QString LatinFaceFor(const QString& design);

}  // namespace orvessa
