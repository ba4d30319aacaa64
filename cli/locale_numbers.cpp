/*
 * Finds the decimal separator of the environment's numeric locale: one build hands on the system's
 * options, the other looks the separator up by the locale's name.
 */
#include "cli/locale_numbers.h"

#ifdef _WIN32
#include "locale/decimal_separator.h"
#else
#include <string>

#include "cli/diagnostics.h"
#include "locale/locale_name_separator.h"
#include "process/helper_location.h"
#endif

namespace orvessa::cli {

#ifdef _WIN32

std::optional<NumberOptions> LocaleNumberOptions() { return SystemNumberOptions(); }

#else

std::optional<NumberOptions> LocaleNumberOptions() {
  const std::string name = EnvironmentNumericLocaleName();
  // The module's path is built from the running program's folder, not from the working directory.
  const NameSeparator found =
      SeparatorOfLocaleName(name, process::LocaleModulePath(process::RunningProgramFolder()));
  if (!found.known) {
    Report("the decimal separator of locale '" + name + "' cannot be read (" + found.problem +
           "); give it with --separator");
    return std::nullopt;
  }
  return NumberOptions{found.separator};
}

#endif

}  // namespace orvessa::cli
