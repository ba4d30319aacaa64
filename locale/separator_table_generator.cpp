// Writes the separator table (separator_table.h) from the Qt Core it is
// linked to: for every language and territory code that Qt knows, the
// separator that QLocale gives the name. Runs at build time, on the build
// machine or under the cross build's emulator.
//   orvessa_separator_table_generator OUT.cpp

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "locale/decimal_separator.h"

namespace {

char Of(const std::string& name) { return orvessa::SeparatorOf(QLocale(QString::fromLatin1(name))); }

bool IsCode(const QString& code, char first, char last, qsizetype shortest, qsizetype longest) {
  if (code.size() < shortest || code.size() > longest) return false;
  for (const QChar c : code) {
    if (c.unicode() < static_cast<unsigned char>(first) || c.unicode() > static_cast<unsigned char>(last)) return false;
  }
  return true;
}

// A character inside a C++ character or string literal.
std::string Escaped(char c) {
  if (c == '\'' || c == '"' || c == '\\') return std::string("\\") + c;
  return std::string(1, c);
}

// The codesets whose names the table says Qt ignores: checked here, on
// every covered name, not assumed.
const char* const kCodesets[] = {".UTF-8", ".utf8", ".ISO-8859-15", ".eucJP"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.cpp\n", argv[0]);
    return 2;
  }

  std::vector<std::string> territories;
  for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t) {
    const QString code = QLocale::territoryToCode(static_cast<QLocale::Territory>(t));
    if (IsCode(code, 'A', 'Z', 2, 2)) territories.push_back(code.toStdString());
  }
  std::sort(territories.begin(), territories.end());
  territories.erase(std::unique(territories.begin(), territories.end()), territories.end());

  // Every code of every language (ISO 639-1, 639-2 and 639-3 alike): Qt reads
  // them all, and the table holds what each name gives, whatever language
  // Qt takes it for.
  std::set<std::string> languages;
  const QLocale::LanguageCodeTypes kinds[] = {QLocale::ISO639Part1, QLocale::ISO639Part2B, QLocale::ISO639Part2T,
                                              QLocale::ISO639Part3};
  for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
    for (const QLocale::LanguageCodeTypes kind : kinds) {
      const QString code = QLocale::languageToCode(static_cast<QLocale::Language>(l), kind);
      if (IsCode(code, 'a', 'z', 2, 3)) languages.insert(code.toStdString());
    }
  }

  bool codesetIgnored = true;
  const auto checkCodesets = [&](const std::string& name, char separator) {
    for (const char* codeset : kCodesets) {
      if (Of(name + codeset) != separator) codesetIgnored = false;
    }
  };

  std::string body;
  for (const std::string& code : languages) {
    const char alone = Of(code);
    checkCodesets(code, alone);
    std::map<std::string, char> byTerritory;
    std::map<char, int> counts;
    for (const std::string& territory : territories) {
      const std::string name = code + "_" + territory;
      const char separator = Of(name);
      checkCodesets(name, separator);
      byTerritory[territory] = separator;
      ++counts[separator];
    }
    char usual = alone;
    int most = 0;
    for (const auto& [separator, count] : counts) {
      if (count > most) usual = separator, most = count;
    }
    std::string exceptions;
    for (const auto& [territory, separator] : byTerritory) {
      if (separator != usual) exceptions += territory + Escaped(separator);
    }
    body += "    {\"" + code + "\", '" + Escaped(alone) + "', '" + Escaped(usual) + "', \"" + exceptions + "\"},\n";
  }
  const char c = Of("C");
  checkCodesets("C", c);
  if (Of("POSIX") != c) {
    std::fprintf(stderr, "%s: Qt reads POSIX other than C\n", argv[0]);
    return 1;
  }
  checkCodesets("POSIX", c);

  std::string all;
  for (const std::string& territory : territories) all += territory;

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Written by separator_table_generator from Qt " << qVersion() << "; do not edit.\n"
      << "#include \"locale/separator_table.h\"\n\n"
      << "namespace orvessa {\n\nnamespace {\n"
      << "constexpr LanguageSeparators kLanguages[] = {\n"
      << body << "};\n"
      << "}  // namespace\n\n"
      << "const SeparatorTable& BuildSeparatorTable() {\n"
      << "  static constexpr SeparatorTable kTable{kLanguages, \"" << all << "\", '" << Escaped(c) << "', "
      << (codesetIgnored ? "true" : "false") << "};\n"
      << "  return kTable;\n}\n\n}  // namespace orvessa\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
