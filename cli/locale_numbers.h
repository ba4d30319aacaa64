// The number options of the converter's environment: the decimal separator
// of the user's numeric locale, the one the windows read. On POSIX it is
// read without Qt (locale/locale_name_separator.h), on Windows from QLocale.
#pragma once

#include <optional>

#include "core/number_text.h"

namespace orvessa::cli {

// The options, or std::nullopt after a line on standard error when the
// locale's separator cannot be read (its name needs the locale module, and
// the module cannot be loaded): a guess could read "1,5" as a mistake, or
// write numbers the user's other programs misread.
std::optional<NumberOptions> LocaleNumberOptions();

}  // namespace orvessa::cli
