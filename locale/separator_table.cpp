/*
 * Answers a locale name's separator from the table, or nullopt when the name's form or codes are
 * not covered, so that a caller can ask elsewhere. The name is cut at its first dot, then at its
 * first underscore. Each piece is checked for its form before it is looked up.
 */
#include "locale/separator_table.h"

#include <algorithm>

namespace orvessa {

namespace {

bool AllOf(std::string_view text, bool (*accept)(char)) { return std::all_of(text.begin(), text.end(), accept); }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
// The codesets that glibc's locale names carry: "UTF-8", "utf8", "ISO-8859-15", "eucJP".
bool IsCodesetCharacter(char c) { return IsLower(c) || IsUpper(c) || (c >= '0' && c <= '9') || c == '-'; }

const LanguageSeparators* FindLanguage(std::string_view code, const SeparatorTable& table) {
  const auto found = std::lower_bound(table.languages.begin(), table.languages.end(), code,
                                      [](const LanguageSeparators& entry, std::string_view wanted) {
                                        // Through string_view the text is compared, not the
                                        // pointers.
                                        return std::string_view(entry.code) < wanted;
                                      });
  // lower_bound gives the first code not below the wanted one, which may be another language's, so
  // equality is still to be tested.
  if (found == table.languages.end() || std::string_view(found->code) != code) return nullptr;
  return &*found;
}

bool KnownTerritory(std::string_view code, const SeparatorTable& table) {
  // Steps of two keep to whole codes: in "ADAEAF" a search for "DA" must not match across AD and
  // AE.
  for (std::size_t at = 0; at + 2 <= table.territories.size(); at += 2) {
    if (table.territories.substr(at, 2) == code) return true;
  }
  return false;
}

}  // namespace

std::optional<char> TableSeparator(std::string_view name, const SeparatorTable& table) {
  std::string_view base = name;
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    const std::string_view codeset = name.substr(dot + 1);
    // A modifier after the codeset ends here too: the '@' in "UTF-8@euro" is no codeset character.
    if (!table.codesetIgnored || dot == 0 || codeset.empty() || !AllOf(codeset, IsCodesetCharacter)) return std::nullopt;
    base = name.substr(0, dot);
  }
  if (base == "C" || base == "POSIX") return table.c;

  const std::size_t underscore = base.find('_');
  const std::string_view language = base.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsLower)) return std::nullopt;
  const LanguageSeparators* entry = FindLanguage(language, table);
  if (entry == nullptr) return std::nullopt;
  if (underscore == std::string_view::npos) return entry->alone;

  const std::string_view territory = base.substr(underscore + 1);
  // In "sr_Latn_RS" this piece is "Latn_RS", refused by its length.
  if (territory.size() != 2 || !AllOf(territory, IsUpper) || !KnownTerritory(territory, table)) return std::nullopt;
  // With "CH.LI." and territory LI, the first step passes CH and the second returns the '.' after
  // LI.
  for (const char* exception = entry->exceptions; *exception != '\0'; exception += 3) {
    if (territory == std::string_view(exception, 2)) return exception[2];
  }
  return entry->usual;
}

}  // namespace orvessa
