// The module that answers the separator of a locale name the build's table
// does not cover ("sr_RS@latin", "uz_Cyrl_UZ"): Qt Core itself, loaded by
// the converter only for such a name.

#include <QLocale>
#include <QString>

#include "locale/decimal_separator.h"
#include "locale/locale_name_separator.h"

extern "C" __attribute__((visibility("default"))) char orvessa_locale_separator(const char* name) {
  // Latin-1, as Qt reads the variables that the name comes from.
  return orvessa::SeparatorOf(QLocale(QString::fromLatin1(name)));
}
