#include "ui/latin_face.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QLocale>

namespace orvessa {

// Fontconfig's match for the face with English as the language, as at a
// C locale; once per face, since every control asks. Only where the user's
// language is written in another script does the match depend on it: at a
// C, English or German locale Qt's own substitute is that face already, and
// the match (some 15 M instructions) would only slow the start.
QString LatinFaceFor(const QString& design) {
  static const bool latinLocale = QLocale::system().script() == QLocale::LatinScript ||
                                  QLocale::system().language() == QLocale::C;
  if (latinLocale) return design;
  static QHash<QString, QString> found;
  if (const auto known = found.constFind(design); known != found.constEnd()) return *known;
  QString family = design;
  if (FcPattern* pattern = FcPatternCreate()) {
    const QByteArray name = design.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* matched = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched != nullptr) {
        family = QString::fromUtf8(reinterpret_cast<const char*>(matched));
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  found.insert(design, family);
  return family;
}

QStringList FacesFor(const QString& design) {
  const QString latin = LatinFaceFor(design);
  return latin == design ? QStringList{design} : QStringList{design, latin};
}

}  // namespace orvessa
