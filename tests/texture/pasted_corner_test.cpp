// Corners as users paste them, split into the panels' texts: the shapes
// solvers and catalogues write, with "." whatever the panels' separator,
// and the lines that are no corner.
#include <gtest/gtest.h>

#include <string>

#include "texture/pasted_corner.h"

namespace orvessa::texture {
namespace {

struct Split {
  const char* name;
  std::string line;
  char separator;
  // "h m s sign d m s" joined by "|", or "" when the line is refused.
  std::string texts;
};

std::string Joined(const CornerTexts& c) {
  return c.hours + "|" + c.minutes + "|" + c.seconds + "|" + c.sign + "|" + c.degrees + "|" + c.arcminutes + "|" +
         c.arcseconds;
}

TEST(SplitPastedCorner, ReadsTheShapesAndRefusesTheRest) {
  const Split rows[] = {
      {"colons", "05:34:47.3 +21:56:43.4", '.', "05|34|47.3|+|21|56|43.4"},
      {"solver_points_under_a_comma", "05:34:47.3 +21:56:43.4", ',', "05|34|47,3|+|21|56|43,4"},
      {"comma_under_a_comma", "05:34:47,3 -21:56:43,4", ',', "05|34|47,3|-|21|56|43,4"},
      {"both_in_one_number", "05:34:47.3,1 +21:56:43.4", ',', ""},
      {"letters_and_primes", "5h34m47.3s \u221221\u00B056\u203243.4\u2033", '.', "5|34|47.3|-|21|56|43.4"},
      {"old_form", "5 34 47.3 + 21 56 43.4", '.', "5|34|47.3|+|21|56|43.4"},
      {"blanks_around_colons", "05 : 34 : 47.3 +21:56:43.4", '.', "05|34|47.3|+|21|56|43.4"},
      {"trailing_colon", "05:34:47.3 +21:56:43.4:", '.', ""},
      {"colon_after_the_seconds", "05:34:47.3: +21:56:43.4", '.', ""},
      {"leading_colon", ":05:34:47.3 +21:56:43.4", '.', ""},
      {"double_colon", "05::34:47.3 +21:56:43.4", '.', ""},
      {"five_words", "05 34 47.3 +21 56", '.', ""},
      {"sign_alone", "05 34 47.3 + 56 43.4", '.', ""},
  };
  for (const Split& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    const auto corner = SplitPastedCorner(row.line, row.separator, &error);
    if (row.texts.empty()) {
      EXPECT_FALSE(corner) << Joined(*corner);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(corner) << error;
      EXPECT_EQ(Joined(*corner), row.texts);
    }
  }
}

}  // namespace
}  // namespace orvessa::texture
