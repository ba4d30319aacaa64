// The decimal separators of the locale names that users' environments hold
// ("de_DE.UTF-8", "fr", "C"), without Qt: a table that a program linked to
// the build's own Qt Core writes at build time, so that each Qt release
// answers from its own locale data. Names it does not cover are told apart.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace orvessa {

// One language, by the code Qt names it with ("de", "fil").
struct LanguageSeparators {
  const char* code;
  // The separator of the language alone ("de"), and the one of most of its
  // territories ("de_AT").
  char alone;
  char usual;
  // The territories whose separator differs from `usual`: a territory code
  // and its separator, three characters each ("CH." "LI.").
  const char* exceptions;
};

// The table a build carries (separator_table_data.cpp, written by
// separator_table_generator.cpp).
struct SeparatorTable {
  // Sorted by code.
  std::span<const LanguageSeparators> languages;
  // Every territory code Qt knows, two letters each, sorted ("ADAEAF...").
  std::string_view territories;
  // The separators of "C" (and "POSIX", which Qt reads as "C").
  char c;
  // Whether Qt reads "ll_TT.codeset" as "ll_TT", as the generator checked
  // for every covered name.
  bool codesetIgnored;
};
const SeparatorTable& BuildSeparatorTable();

// The separator Qt gives QLocale(name), when the table covers `name`:
// "C", "POSIX", a language code, with or without "_" and a territory code,
// with or without ".codeset". Anything else (a script, a "@modifier", an
// unknown code, other spellings) is std::nullopt.
//   "de_DE.UTF-8" -> ','   "en" -> '.'   "C" -> '.'   "sr_RS@latin" -> nullopt
std::optional<char> TableSeparator(std::string_view name, const SeparatorTable& table = BuildSeparatorTable());

}  // namespace orvessa
