/*
 * Takes the numeric locale's name from the environment and finds its separator, in the built-in
 * table first and in a module opened at run time only when the table has no answer.
 */
#include "locale/locale_name_separator.h"

#include <dlfcn.h>

#include <cstdlib>

#include "locale/separator_table.h"

namespace orvessa {

namespace {
// An empty variable counts as unset, so an empty LC_ALL lets LC_NUMERIC through.
bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }
}  // namespace

std::string NumericLocaleName(const char* all, const char* numeric, const char* lang) {
  if (IsSet(all)) return all;
  if (IsSet(numeric)) return numeric;
  if (IsSet(lang)) return lang;
  return "C";
}

std::string EnvironmentNumericLocaleName() {
  return NumericLocaleName(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG"));
}

NameSeparator SeparatorOfLocaleName(const std::string& name, const std::string& modulePath) {
  if (const std::optional<char> fromTable = TableSeparator(name)) return {*fromTable, true, {}};

  // The module stays loaded: Qt Core does not expect to be unloaded.
  void* module = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  // dlerror is read at once: it tells of the latest failure and clears it.
  if (module == nullptr) return {kFallbackSeparator, false, ::dlerror()};
  using Function = char (*)(const char*);
  const auto function = reinterpret_cast<Function>(::dlsym(module, kLocaleModuleFunction));
  if (function == nullptr) return {kFallbackSeparator, false, ::dlerror()};
  return {function(name.c_str()), true, {}};
}

}  // namespace orvessa
