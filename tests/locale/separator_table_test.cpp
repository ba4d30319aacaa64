// The converter's separator without Qt against Qt itself: for every name
// the build's table covers, with codesets, and for names it does not cover
// (scripts, modifiers, odd spellings, unknown languages), which the locale
// module answers. The peer is QLocale, linked into this test only.

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <string>
#include <vector>

#include "locale/decimal_separator.h"
#include "locale/locale_name_separator.h"
#include "locale/separator_table.h"

namespace orvessa {
namespace {

// The expected answer for a name, computed from the linked Qt at run time instead of written down
// here. fromLatin1 turns each byte into one character, so the row with the lone byte 0xE9 reaches
// QLocale as a single letter and not as broken UTF-8.
char QtSeparator(const std::string& name) { return SeparatorOf(QLocale(QString::fromLatin1(name))); }

// Every language and territory code that Qt names, straight from its enums
// (QLocale::C, "C", stands alone: "C" and "POSIX" have their own test).
std::vector<std::string> QtLanguageCodes() {
  std::vector<std::string> codes;
  // LastLanguage is itself a language, so the bound is inclusive. An enum value without a code
  // comes back as an empty string and is skipped.
  for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
    const QString code = QLocale::languageToCode(static_cast<QLocale::Language>(l));
    if (!code.isEmpty()) codes.push_back(code.toStdString());
  }
  return codes;
}
std::vector<std::string> QtTerritoryCodes() {
  std::vector<std::string> codes;
  for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t) {
    const QString code = QLocale::territoryToCode(static_cast<QLocale::Territory>(t));
    // Two-letter codes only: a three-digit area such as 419 is left to the module, and "es_419"
    // below expects the table to refuse it.
    if (code.size() == 2) codes.push_back(code.toStdString());
  }
  return codes;
}

// Each language is tried alone and then joined with every collected territory, whether or not the
// pair is in real use, so "de" gives "de", "de_DE", "de_FR" and so on.
TEST(SeparatorTable, CoversEveryLanguageAndTerritoryQtNamesAndAnswersAsQt) {
  const std::vector<std::string> territories = QtTerritoryCodes();
  // With no territories the loop would still pass on the bare language names alone.
  ASSERT_FALSE(territories.empty());
  int compared = 0;
  for (const std::string& language : QtLanguageCodes()) {
    std::vector<std::string> names{language};
    for (const std::string& territory : territories) names.push_back(language + "_" + territory);
    for (const std::string& name : names) {
      const std::optional<char> fromTable = TableSeparator(name);
      // Must be an ASSERT, since the next line dereferences the optional.
      ASSERT_TRUE(fromTable.has_value()) << name << " is not in the table";
      ASSERT_EQ(*fromTable, QtSeparator(name)) << name;
      ++compared;
    }
  }
  // An empty language list would skip the loop and pass without comparing anything.
  EXPECT_GT(compared, 0);
}

TEST(SeparatorTable, ReadsTheCodesetsOfCommonNamesAsQt) {
  for (const char* base : {"de_DE", "en_US", "fr_CH", "ar_DZ", "ar_EG", "pt_BR", "ru_RU", "fa_IR", "C", "POSIX"}) {
    // The empty codeset checks the bare name, which for "C" and "POSIX" the sweep above leaves
    // out.
    for (const char* codeset : {"", ".UTF-8", ".utf8", ".ISO-8859-1", ".ISO-8859-15", ".KOI8-R", ".eucJP"}) {
      const std::string name = std::string(base) + codeset;
      const std::optional<char> fromTable = TableSeparator(name);
      ASSERT_TRUE(fromTable.has_value()) << name << " is not in the table";
      EXPECT_EQ(*fromTable, QtSeparator(name)) << name;
    }
  }
}

// Names the table leaves to the module: nullopt there, Qt's answer through
// the module.
struct OddName {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores; the locale names themselves contain '@', '.' and blanks.
  const char* edge;
  std::string name;
};
const OddName kOddNames[] = {
    {"modifier", "de_DE@euro"},
    {"codeset_and_modifier", "de_DE.UTF-8@euro"},
    {"script_modifier", "sr_RS@latin"},
    {"script_modifier_comma_language", "uz_UZ@cyrillic"},
    {"script", "sr_Latn_RS"},
    {"script_alone", "zh_Hant"},
    {"dash", "de-DE"},
    {"dash_script", "pa-Arab-PK"},
    {"upper_language", "DE_de"},
    {"lower_territory", "de_de"},
    {"unknown_language", "xx"},
    {"unknown_language_territory", "xx_YY"},
    {"unknown_territory", "de_XX"},
    {"number_territory", "es_419"},
    {"territory_alone", "_DE"},
    {"empty_territory", "de_"},
    {"empty_codeset", "de_DE."},
    {"codeset_alone", ".UTF-8"},
    {"two_codesets", "de_DE.UTF-8.x"},
    {"leading_blank", " de_DE"},
    {"trailing_blank", "de_DE "},
    {"latin1_byte", "d\xe9_DE"},
    {"empty", ""},
    {"long_language", "germ_DE"},
    {"lower_c", "c"},
    {"C_with_modifier", "C@x"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OddName; without it a failure would show the raw bytes of the struct.
void PrintTo(const OddName& c, std::ostream* os) { *os << c.edge; }

class OddLocaleName : public ::testing::TestWithParam<OddName> {};

TEST_P(OddLocaleName, TheModuleAnswersAsQt) {
  const OddName& c = GetParam();
  // Without this check, a name that had slipped into the table could pass below without the module
  // being used.
  EXPECT_FALSE(TableSeparator(c.name).has_value()) << "'" << c.name << "' is in the table";
  const NameSeparator found = SeparatorOfLocaleName(c.name, ORVESSA_LOCALE_MODULE);
  // Checked before the separator, because a failed lookup also carries '.', which would match Qt
  // by chance for locales that use a point.
  ASSERT_TRUE(found.known) << found.problem;
  EXPECT_EQ(found.separator, QtSeparator(c.name)) << "'" << c.name << "'";
}

INSTANTIATE_TEST_SUITE_P(Names, OddLocaleName, ::testing::ValuesIn(kOddNames),
                         [](const auto& info) { return std::string(info.param.edge); });

TEST(LocaleModule, MissingIsToldForANameOutsideTheTableOnly) {
  const std::string missing = "/nonexistent/orvessa-locale.so";
  const NameSeparator outside = SeparatorOfLocaleName("sr_RS@latin", missing);
  EXPECT_FALSE(outside.known);
  EXPECT_NE(outside.problem.find(missing), std::string::npos) << outside.problem;
  EXPECT_EQ(outside.separator, '.');

  // The same missing path does no harm here, since the table answers the name first.
  const NameSeparator inside = SeparatorOfLocaleName("de_DE.UTF-8", missing);
  EXPECT_TRUE(inside.known);
  EXPECT_EQ(inside.separator, QtSeparator("de_DE.UTF-8"));
}

// Qt's order: LC_ALL, LC_NUMERIC, LANG; empty counts as unset; else C.
struct Precedence {
  const char* edge;
  // In these three fields nullptr is a variable that is not set and "" one set to nothing; both
  // fall through to the next.
  const char* all;
  const char* numeric;
  const char* lang;
  std::string expected;
};
const Precedence kPrecedence[] = {
    {"all_over_the_others", "de_DE", "fr_FR", "en_US", "de_DE"},
    {"numeric_over_lang", nullptr, "fr_FR", "en_US", "fr_FR"},
    {"empty_all_is_unset", "", "fr_FR", "en_US", "fr_FR"},
    {"lang_last", nullptr, nullptr, "en_US", "en_US"},
    {"empty_numeric_is_unset", nullptr, "", "en_US", "en_US"},
    {"nothing_is_C", nullptr, nullptr, nullptr, "C"},
    {"all_empty_is_C", "", "", "", "C"},
    {"all_C_over_lang", "C", nullptr, "de_DE", "C"},
};

void PrintTo(const Precedence& c, std::ostream* os) { *os << c.edge; }

class NumericLocale : public ::testing::TestWithParam<Precedence> {};

TEST_P(NumericLocale, IsTakenInQtsOrder) {
  const Precedence& c = GetParam();
  // Compares names, not separators: German and French both use a comma, so a separator could not
  // show which variable won.
  EXPECT_EQ(NumericLocaleName(c.all, c.numeric, c.lang), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Variables, NumericLocale, ::testing::ValuesIn(kPrecedence),
                         [](const auto& info) { return std::string(info.param.edge); });

}  // namespace
}  // namespace orvessa
