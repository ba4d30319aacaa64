// The faces asked for in place of a design face: for Latin text the one the
// system gives in an English-speaking setting (under a Japanese or Chinese
// locale the system's substitute for every missing face is that language's
// one face, which has no bold and hardly tells "." from ","); on Windows an
// outline face instead of the raster one of the design's name. Built for
// the platform (latin_face_*.cpp).
#pragma once

#include <QString>
#include <QStringList>

namespace orvessa {

// The family to ask for after `design` ("MS Sans Serif", "System"): under
// fontconfig its match for Latin text when the locale's language is written
// in another script; the design face itself at a locale of Latin script,
// where the system's substitute is that match already, and where the
// system has the face or substitutes it itself.
//   "MS Sans Serif" under ja_JP.UTF-8 with DejaVu and IPA fonts -> "DejaVu Sans"
QString LatinFaceFor(const QString& design);

// The families a font for `design` asks for, in order. Under fontconfig the
// design face, then LatinFaceFor's where that differs. On Windows outline
// faces that Windows ships: there "MS Sans Serif" and "System" are raster
// fonts, made for a few cell heights, which Qt sizes by the wrong height
// and can narrow only by dropping pixel columns.
//   "MS Sans Serif" on Windows -> {"Microsoft Sans Serif", "Tahoma"}
//   "MS Sans Serif" under fontconfig at a C locale -> {"MS Sans Serif"}
QStringList FacesFor(const QString& design);

}  // namespace orvessa
