// How messages quote input bytes: every control character written out, so
// that no byte of a hostile file or line acts on the terminal, and every
// printable character, in any script, as it is.
#include <gtest/gtest.h>

#include <string>

#include "text/control_escape.h"

namespace orvessa {
namespace {

struct Escape {
  const char* name;
  std::string text;
  std::string shown;
};

TEST(EscapedControls, WritesOutControlsAndKeepsTheRest) {
  const Escape rows[] = {
      {"plain", "'2O' is not a valid floating point value.", "'2O' is not a valid floating point value."},
      {"terminal_title", "hms \x1B]0;x\x07", "hms \\x1B]0;x\\x07"},
      {"nul_and_line_ends", std::string("a\0b\r\n\t", 6), "a\\x00b\\x0D\\x0A\\x09"},
      {"delete", "x\x7Fy", "x\\x7Fy"},
      {"c1_csi_as_utf8", "\xC2\x9B" "2J", "\\u009B2J"},
      {"c1_csi_as_a_lone_byte", "\x9B" "2J", "\\x9B2J"},
      {"direction_override", "abc\u202Efed", "abc\\u202Efed"},
      {"direction_isolate", "\u2066x\u2069", "\\u2066x\\u2069"},
      {"marks_of_a_corner", "5h34m47.3s \u221221\u00B056\u203243.4\u2033", "5h34m47.3s \u221221\u00B056\u203243.4\u2033"},
      {"other_scripts", "\u05D0\u05D1 \u4E2D \U0001F52D", "\u05D0\u05D1 \u4E2D \U0001F52D"},
      {"backslash_kept", "C:\\pictures\\m42.wcs", "C:\\pictures\\m42.wcs"},
      {"overlong_slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"surrogate_half", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"beyond_unicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"cut_character_at_the_end", "ab\xE2\x82", "ab\\xE2\\x82"},
      {"ellipsis_kept", "abc\u2026xyz", "abc\u2026xyz"},
  };
  for (const Escape& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EscapedControls(row.text), row.shown);
  }
}

}  // namespace
}  // namespace orvessa
