// The decimal separator of the environment's numeric locale, read as Qt
// Core reads it, without loading Qt: the name from LC_ALL, LC_NUMERIC or
// LANG, its separator from the build's table, and for a name the table does
// not cover, from a small module of ours that Qt Core answers in.
#pragma once

#include <string>

#include "locale/separator_rule.h"

namespace orvessa {

// The numeric locale's name, as Qt takes it: the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty, else "C". A null pointer
// is an unset variable.
//   {nullptr, "de_DE.UTF-8", "en_US.UTF-8"} -> "de_DE.UTF-8"
//   {"", "", ""} -> "C"
std::string NumericLocaleName(const char* all, const char* numeric, const char* lang);
// The same from this process's environment.
std::string EnvironmentNumericLocaleName();

// The name of the module's one function, extern "C":
//   char orvessa_locale_separator(const char* name)
// which answers SeparatorOf(QLocale(QString::fromLatin1(name))).
inline constexpr char kLocaleModuleFunction[] = "orvessa_locale_separator";

struct NameSeparator {
  char separator = kFallbackSeparator;
  // False when the name is not in the table and the module could not be
  // loaded: `separator` is then the fallback, not the locale's, and
  // `problem` says why ("/usr/libexec/orvessa/orvessa-locale.so: cannot
  // open shared object file: No such file or directory").
  bool known = true;
  std::string problem;
};

// The separator Qt gives QLocale(name): from the table when it covers the
// name, else from the module at `modulePath`, loaded only then.
//   "de_DE.UTF-8" -> {',', true}   "sr_RS@latin" -> the module's answer
NameSeparator SeparatorOfLocaleName(const std::string& name, const std::string& modulePath);

}  // namespace orvessa
