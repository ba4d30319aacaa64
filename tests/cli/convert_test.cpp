// orvessa-convert run as a script runs it: arguments, standard input and a
// locale in; standard output, standard error and the exit code compared.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "tests/cli/program_run.h"

namespace orvessa::testing {
namespace {

// Exit codes, as the manual page states them.
constexpr int kOk = 0;
constexpr int kRange = 1;
constexpr int kNotANumber = 2;
constexpr int kUsage = 64;
constexpr int kInputOutput = 74;

const std::string kTry = "orvessa-convert: try 'orvessa-convert --help' for more information\n";
const std::string kRaDegrees = "out of range: right ascension takes 0 to 360 degrees";
const std::string kDecDegrees = "out of range: declination takes -90 to 90 degrees";
const std::string kHms =
    "out of range: right ascension takes 0 to 24 hours and 0 to 59 minutes and seconds, 24 h only with 0 m 0 s";
const std::string kDms =
    "out of range: declination takes 0 to 90 degrees and 0 to 59 arcminutes and arcseconds, 90 only with 0' 0\"";

std::string Err(const std::string& message) { return "orvessa-convert: " + message + "\n"; }
std::string LineErr(int line, const std::string& message) {
  return "orvessa-convert: line " + std::to_string(line) + ": " + message + "\n";
}

std::string SeparatorErr(const std::string& value) {
  return Err("the separator is one punctuation character other than '+' or '-', not '" + value + "'") + kTry;
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::string stdinText;
  std::string locale;
  std::string out;
  std::string err;
  int code;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConvertTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertTest, WritesThePanelsTexts) {
  const Case& c = GetParam();
  ProgramInput input{c.arguments, c.stdinText, c.locale};
  const ProgramRun run = RunProgram(ORVESSA_CONVERT, input);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.code, c.code);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// One command from the operands: each command, its rounding and carries,
// range failures ("Error" written, code 1) and texts that are not numbers
// (nothing written, the error box's message, code 2).
INSTANTIATE_TEST_SUITE_P(Operands, ConvertTest, ::testing::Values(
  Case{"hms", {"hms", "123.456"}, "", "C", "8h 13m 49s\n", "", kOk},
  Case{"hms_seconds_tie_to_even", {"hms", "0.46875"}, "", "C", "0h 1m 52s\n", "", kOk},
  Case{"hms_seconds_carry_into_minutes", {"hms", "45.5"}, "", "C", "3h 2m 0s\n", "", kOk},
  Case{"hms_carry_into_24_hours", {"hms", "359.99999"}, "", "C", "24h 0m 0s\n", "", kOk},
  Case{"hms_negative_zero_operand", {"hms", "-0"}, "", "C", "0h 0m 0s\n", "", kOk},
  Case{"hms_exponent_form", {"hms", "1e2"}, "", "C", "6h 40m 0s\n", "", kOk},
  Case{"hms_blanks_inside_one_operand", {"hms", " 180 "}, "", "C", "12h 0m 0s\n", "", kOk},
  Case{"hms_above_360", {"hms", "360.0001"}, "", "C", "Error\n", Err(kRaDegrees), kRange},
  Case{"hms_not_a_number", {"hms", "abc"}, "", "C", "", Err("'abc' is not a valid floating point value."),
       kNotANumber},
  Case{"hms_empty_text", {"hms", ""}, "", "C", "", Err("'' is not a valid floating point value."), kNotANumber},
  Case{"hms_text_quoted_with_its_blanks", {"hms", " 12x "}, "", "C", "",
       Err("' 12x ' is not a valid floating point value."), kNotANumber},
  Case{"hms_beyond_a_double", {"hms", "1e400"}, "", "C", "", Err("Floating point overflow."), kNotANumber},
  Case{"dms_negative_operand", {"dms", "-45.5"}, "", "C", "-45\u00B0 30' 0\"\n", "", kOk},
  Case{"dms_zero_degrees_keep_the_sign", {"dms", "-0.5"}, "", "C", "-0\u00B0 30' 0\"\n", "", kOk},
  Case{"dms_carry_away_from_zero", {"dms", "-10.99999"}, "", "C", "-11\u00B0 0' 0\"\n", "", kOk},
  Case{"dms_below_minus_90", {"dms", "-90.0001"}, "", "C", "Error\n", Err(kDecDegrees), kRange},
  Case{"ra", {"ra", "8", "13", "49"}, "", "C", "123.4542\n", "", kOk},
  Case{"ra_tie_away_from_zero", {"ra", "0", "0", "7.5"}, "", "C", "0.0313\n", "", kOk},
  Case{"ra_24_hours_with_seconds", {"ra", "24", "0", "1"}, "", "C", "Error\n", Err(kHms), kRange},
  Case{"ra_range_failure_before_a_bad_text", {"ra", "25", "abc", "0"}, "", "C", "Error\n", Err(kHms), kRange},
  Case{"ra_bad_minutes", {"ra", "12", "abc", "0"}, "", "C", "", Err("'abc' is not a valid floating point value."),
       kNotANumber},
  Case{"dec", {"dec", "-", "45", "30", "0"}, "", "C", "-45.5000\n", "", kOk},
  Case{"dec_north", {"dec", "+", "90", "0", "0"}, "", "C", "90.0000\n", "", kOk},
  Case{"dec_tiny_south_without_minus", {"dec", "-", "0", "0", "0.1"}, "", "C", "0.0000\n", "", kOk},
  Case{"dec_sign_in_the_degrees", {"dec", "+", "-5", "0", "0"}, "", "C", "Error\n", Err(kDms), kRange},
  Case{"corner", {"corner", "8", "13", "49", "-", "45", "30", "0"}, "", "C", "123.4542, -45.5000\n", "", kOk},
  Case{"corner_error_in_the_string", {"corner", "25", "0", "0", "-", "45", "30", "0"}, "", "C",
       "Error, -45.5000\n", Err(kHms), kRange},
  // An echoed text shows its control characters escaped, so that a pasted
  // ESC sequence cannot set the terminal's title or move its cursor.
  Case{"echoed_controls_escaped", {}, "hms \x1B]0;x\x07\n", "C", "\n",
       LineErr(1, "'\\x1B]0;x\\x07' is not a valid floating point value."), kNotANumber},
  Case{"echoed_nul_c1_and_override_escaped", {}, std::string("hms 1\0\xC2\x9B\u202Ex\n", 13), "C", "\n",
       LineErr(1, "'1\\x00\\u009B\\u202Ex' is not a valid floating point value."), kNotANumber},
  Case{"corner_bad_text_writes_nothing", {"corner", "8", "13", "49", "-", "45", "x", "0"}, "", "C", "",
       Err("'x' is not a valid floating point value."), kNotANumber}),
  CaseName);

// The separator of the locale (from Qt's locale data, not the system's),
// and --separator over it; the corner string has "." always.
INSTANTIATE_TEST_SUITE_P(Separator, ConvertTest, ::testing::Values(
  Case{"comma_locale_reads_commas", {"hms", "1,5"}, "", "de_DE.UTF-8", "0h 6m 0s\n", "", kOk},
  Case{"comma_locale_writes_commas", {"ra", "12", "30", "0"}, "", "de_DE.UTF-8", "187,5000\n", "", kOk},
  Case{"comma_locale_refuses_a_point", {"hms", "1.5"}, "", "de_DE.UTF-8", "",
       Err("'1.5' is not a valid floating point value."), kNotANumber},
  Case{"comma_locale_corner_has_points", {"corner", "12,5", "0", "0", "-", "5", "15", "0"}, "", "de_DE.UTF-8",
       "187.5000, -5.2500\n", "", kOk},
  Case{"option_comma_in_C_locale", {"--separator", ",", "ra", "12", "30", "0"}, "", "C", "187,5000\n", "", kOk},
  Case{"option_point_in_comma_locale", {"--separator=.", "ra", "12.5", "0", "0"}, "", "de_DE.UTF-8",
       "187.5000\n", "", kOk},
  Case{"option_after_the_command", {"ra", "12", "30", "0", "--separator=,"}, "", "C", "187,5000\n", "", kOk},
  // Any punctuation serves; "Error" in the corner string stays whole.
  Case{"option_semicolon_corner_keeps_error", {"--separator=;", "corner", "25", "0", "0", "+", "0", "0", "0"}, "",
       "C", "Error, 0.0000\n", Err(kHms), kRange}),
  CaseName);

// What is no conversion: unknown words, wrong operand counts, faulty
// options, and "--".
INSTANTIATE_TEST_SUITE_P(Usage, ConvertTest, ::testing::Values(
  Case{"unknown_command", {"frob", "1"}, "", "C", "", Err("unknown command 'frob'") + kTry, kUsage},
  Case{"number_in_place_of_the_command", {"-45.5"}, "", "C", "", Err("unknown command '-45.5'") + kTry, kUsage},
  Case{"missing_operand", {"hms"}, "", "C", "", Err("hms takes 1 operand, not 0") + kTry, kUsage},
  Case{"extra_operand", {"ra", "1", "2", "3", "4"}, "", "C", "", Err("ra takes 3 operands, not 4") + kTry, kUsage},
  Case{"dec_without_sign", {"dec", "45", "30", "0"}, "", "C", "", Err("dec takes 4 operands, not 3") + kTry,
       kUsage},
  Case{"dec_sign_other_than_plus_or_minus", {"dec", "x", "45", "30", "0"}, "", "C", "",
       Err("the sign is '+' or '-', not 'x'") + kTry, kUsage},
  Case{"unknown_option", {"--frobnicate", "hms", "1"}, "", "C", "", Err("unknown option '--frobnicate'") + kTry,
       kUsage},
  Case{"separator_without_value", {"hms", "1", "--separator"}, "", "C", "",
       Err("option '--separator' needs a character") + kTry, kUsage},
  Case{"separator_digit", {"--separator", "5", "hms", "1"}, "", "C", "", SeparatorErr("5"), kUsage},
  // A letter would be replaced inside "Error" in the corner string.
  Case{"separator_letter_of_error", {"--separator=r", "corner", "25", "0", "0", "+", "0", "0", "0"}, "", "C", "",
       SeparatorErr("r"), kUsage},
  Case{"separator_letter", {"--separator=o", "hms", "1"}, "", "C", "", SeparatorErr("o"), kUsage},
  Case{"separator_blank", {"--separator= ", "hms", "1"}, "", "C", "", SeparatorErr(" "), kUsage},
  Case{"separator_sign", {"--separator=+", "hms", "1"}, "", "C", "", SeparatorErr("+"), kUsage},
  Case{"separator_two_characters", {"--separator=ab", "hms", "1"}, "", "C", "", SeparatorErr("ab"), kUsage},
  Case{"end_of_options_before_a_negative", {"dms", "--", "-45.5"}, "", "C", "-45\u00B0 30' 0\"\n", "", kOk},
  Case{"end_of_options_makes_help_an_operand", {"hms", "--", "--help"}, "", "C", "",
       Err("'--help' is not a valid floating point value."), kNotANumber},
  Case{"texture_with_operands", {"texture", "1"}, "", "C", "",
       Err("texture takes no operands; it reads its corners from standard input") + kTry, kUsage}),
  CaseName);

// Batch: one command a line, one output line for each, a bad line in the
// middle neither stops the run nor shifts the lines after it.
INSTANTIATE_TEST_SUITE_P(Batch, ConvertTest, ::testing::Values(
  Case{"every_kind_of_line", {}, "hms 123.456\nhms abc\ndms 100\nfrob\n\ndec - 45 30 0\n", "C",
       "8h 13m 49s\n\nError\n\n\n-45.5000\n",
       LineErr(2, "'abc' is not a valid floating point value.") + LineErr(3, kDecDegrees) +
           LineErr(4, "unknown command 'frob'"),
       kUsage},
  Case{"range_failure_only", {}, "hms 1\nhms 400\n", "C", "0h 4m 0s\nError\n", LineErr(2, kRaDegrees), kRange},
  Case{"not_a_number_outranks_range", {}, "hms 400\nra 1 x 0\n", "C", "Error\n\n",
       LineErr(1, kRaDegrees) + LineErr(2, "'x' is not a valid floating point value."), kNotANumber},
  Case{"tabs_crlf_and_no_last_newline", {}, "hms\t123.456\r\n  ra 8 13 49", "C", "8h 13m 49s\n123.4542\n", "",
       kOk},
  Case{"negative_operands", {}, "dms -45.5\ndec - 0 30 0\n", "C", "-45\u00B0 30' 0\"\n-0.5000\n", "", kOk},
  Case{"comma_locale", {}, "ra 12 30 0\ncorner 12,5 0 0 + 5 15 0\n", "de_DE.UTF-8",
       "187,5000\n187.5000, 5.2500\n", "", kOk},
  Case{"separator_option", {"--separator=,"}, "hms 1,5\n", "C", "0h 6m 0s\n", "", kOk},
  Case{"texture_is_no_batch_line", {}, "texture\nhms 0\n", "C", "\n0h 0m 0s\n",
       LineErr(1, "texture reads its corners from standard input, not from a batch line"), kUsage},
  Case{"empty_input", {}, "", "C", "", "", kOk},
  Case{"byte_order_mark_skipped", {}, "\xEF\xBB\xBFhms 123.456\nhms 0\n", "C", "8h 13m 49s\n0h 0m 0s\n", "", kOk},
  // Only at the start of the input: elsewhere it is a word's first bytes.
  Case{"byte_order_mark_on_line_two", {}, "hms 0\n\xEF\xBB\xBFhms 0\n", "C", "0h 0m 0s\n\n",
       LineErr(2, "unknown command '\xEF\xBB\xBFhms'"), kUsage},
  // Longer than the reader's 64 KiB block: the line is read whole.
  Case{"line_across_many_blocks", {}, "hms" + std::string(300000, ' ') + "180\nhms 0\n", "C",
       "12h 0m 0s\n0h 0m 0s\n", "", kOk}),
  CaseName);

const std::string kLineTooLong = "the line is longer than 1048576 bytes, the longest read";

// Long texts and long lines: messages quote them elided, a line beyond a
// megabyte is not read but passed over, and the lines after it still count.
// Made only in the test that runs them: a table of the suites above is
// built in every test's process.
std::vector<Case> LongTextCases() {
  // A long text is quoted by its first 499 bytes, "…" and its last 500, as
  // the error box quotes it: here the message "'" + 7s + "x' is not ...
  // value.", of which the last 500 bytes are 461 7s, "x" and the 38 bytes of
  // the tail.
  const std::string tail = "' is not a valid floating point value.";
  const std::string sevensQuoted = std::string("'").append(498, '7').append("\u2026").append(461, '7').append("x").append(tail);
  // After "'a", three-byte characters: byte 499 is inside one, so the head
  // stops before it, at 497 bytes ("'a" and 165 of them); byte 500 from the
  // end begins one.
  std::string euros = "a", eurosHead = "'a", eurosTail;
  for (int i = 0; i < 2000; ++i) euros += "\u20AC";
  for (int i = 0; i < 165; ++i) eurosHead += "\u20AC";
  for (int i = 0; i < 154; ++i) eurosTail += "\u20AC";  // 462 bytes, then the tail's 38
  // The operand's 20,001 characters stay within the 32,767 of a Windows
  // command line.
  return {
      {"operand_quoted_elided", {"hms", std::string(20000, '7') + "x"}, "", "C", "", Err(sevensQuoted),
       kNotANumber},
      {"batch_line_quoted_elided", {}, "hms " + std::string(900000, '7') + "x\nhms 0\n", "C", "\n0h 0m 0s\n",
       LineErr(1, sevensQuoted), kNotANumber},
      {"elided_between_characters", {}, "hms " + euros + "\n", "C", "\n",
       LineErr(1, eurosHead + "\u2026" + eurosTail + tail), kNotANumber},
      {"unknown_command_elided", {}, std::string(5000, 'q') + "\n", "C", "\n",
       LineErr(1, "unknown command '" + std::string(482, 'q') + "\u2026" + std::string(499, 'q') + "'"), kUsage},
      {"line_of_a_megabyte_is_read", {}, "hms" + std::string((1 << 20) - 6, ' ') + "1\n", "C", "0h 4m 0s\n", "",
       kOk},
      {"line_beyond_a_megabyte_is_passed_over", {}, "hms 0\nhms" + std::string(1 << 20, ' ') + "1\nhms 0", "C",
       "0h 0m 0s\n\n0h 0m 0s\n", LineErr(2, kLineTooLong), kUsage},
      {"texture_corner_beyond_a_megabyte", {"texture"},
       "0 0 0 - 10 0 0\n" + std::string(3 << 20, '0') + "\n1 0 0 + 10 0 0\n0 0 0 + 10 0 0\n", "C", "",
       LineErr(2, "bottom-right corner: " + kLineTooLong), kUsage},
  };
}

TEST(ConvertLongText, QuotesElidedAndPassesOverLongLines) {
  for (const Case& c : LongTextCases()) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunProgram(ORVESSA_CONVERT, ProgramInput{c.arguments, c.stdinText, c.locale});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.code, c.code);
  }
}

// POSIX only: the input is a memory file and the peak memory comes from
// the child's rusage.
#ifndef _WIN32
// However long a line, the converter holds no more than a megabyte or two
// of it: a 64 MiB line costs little more memory than a short one (before,
// it cost five times its length).
TEST(ConvertInformation, MemoryStaysBoundedWhateverTheLineLength) {
  const int shortInput = MemoryFileOf({{"hms 1x\n", 1}});
  const int longInput = MemoryFileOf({{"hms ", 1}, {std::string(1 << 20, '7'), 64}, {"x\nhms 0\n", 1}});
  ProgramInput shortLine, longLine;
  shortLine.stdinFile = shortInput;
  longLine.stdinFile = longInput;
  const ProgramRun base = RunProgram(ORVESSA_CONVERT, shortLine);
  const ProgramRun run = RunProgram(ORVESSA_CONVERT, longLine);
  close(shortInput);
  close(longInput);
  EXPECT_EQ(run.out, "\n0h 0m 0s\n");
  EXPECT_EQ(run.err, LineErr(1, kLineTooLong));
  EXPECT_EQ(run.code, kUsage);
  EXPECT_LT(run.peakKiB - base.peakKiB, 16 * 1024) << run.peakKiB << " KiB against " << base.peakKiB;
}
#endif  // _WIN32

// What a corner a word short is told: the texture module also reads corners
// as they are pasted, and says which forms it takes.
#ifdef ORVESSA_HAVE_TEXTURE
const std::string kShortCorner =
    "a corner is right ascension and declination, e.g. 05:34:47.3 +21:56:43.4, "
    "5h34m47.3s +21\u00B056\u203243.4\u2033 or 05 34 47.3 +21 56 43.4";
#else
const std::string kShortCorner = "H M S SIGN D M S takes 7 words, not 5";
#endif

// Counterclockwise on the sky as Stellarium wants it: east (the larger
// right ascension) on the left.
const std::string kCorners = "1 0 0 - 10 0 0\n0 0 0 - 10 0 0\n\n0 0 0 + 10 0 0\n1 0 0 + 10 0 0\n";
const std::string kTextureJson =
    "\"worldCoords\" : [[[15.0000, -10.0000], [0.0000, -10.0000], [0.0000, 10.0000], [15.0000, 10.0000]]],\n"
    "\"textureCoords\" : [[[0,0], [1,0], [1,1], [0,1]]]\n";

// Texture: the JSON members only when all four corners convert.
INSTANTIATE_TEST_SUITE_P(Texture, ConvertTest, ::testing::Values(
  Case{"four_corners_with_a_blank_line", {"texture"}, kCorners, "C", kTextureJson, "", kOk},
  Case{"byte_order_mark_skipped", {"texture"}, "\xEF\xBB\xBF" + kCorners, "C", kTextureJson, "", kOk},
  Case{"comma_locale_json_has_points", {"texture"},
       "1 0 0 - 10 0 0\n0 0 0 - 10 0 0\n0 0 0 + 10 0 0\n1 0 0 + 9,99999 59 59\n", "de_DE.UTF-8",
       "\"worldCoords\" : [[[15.0000, -10.0000], [0.0000, -10.0000], [0.0000, 10.0000], [15.0000, 10.9997]]],\n"
       "\"textureCoords\" : [[[0,0], [1,0], [1,1], [0,1]]]\n",
       "", kOk},
  Case{"range_failure_writes_no_json", {"texture"}, "0 0 0 - 10 0 0\n25 0 0 - 10 0 0\n1 0 0 + 10 0 0\n0 0 0 + 1 0 0\n",
       "C", "", LineErr(2, "bottom-right corner: " + kHms), kRange},
  Case{"bad_text_writes_no_json", {"texture"}, "0 0 0 - 10 0 0\n1 0 0 - 10 0 0\n1 0 0 + 1O 0 0\n0 0 0 + 1 0 0\n",
       "C", "", LineErr(3, "top-right corner: '1O' is not a valid floating point value."), kNotANumber},
  Case{"three_corners", {"texture"}, "0 0 0 - 10 0 0\n1 0 0 - 10 0 0\n1 0 0 + 10 0 0\n", "C", "",
       Err("a texture has four corners; standard input held 3"), kUsage},
  Case{"five_corners", {"texture"}, kCorners + "2 0 0 + 1 0 0\n", "C", "",
       LineErr(6, "a texture has four corners; this would be a fifth"), kUsage},
  Case{"corner_short_of_a_word", {"texture"}, "0 0 0 10 0\n1 0 0 - 10 0 0\n1 0 0 + 10 0 0\n0 0 0 + 1 0 0\n", "C",
       "", LineErr(1, std::string("bottom-left corner: ") + kShortCorner), kUsage}),
  CaseName);

TEST(ConvertInformation, HelpAndVersionGoToStandardOutput) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ProgramInput input;
    input.arguments = {"hms", "1", option};
    const ProgramRun run = RunProgram(ORVESSA_CONVERT, input);
    EXPECT_EQ(run.code, kOk);
    EXPECT_EQ(run.err, "");
    if (std::string_view(option) == "--help") {
      EXPECT_TRUE(run.out.starts_with("Usage: orvessa-convert [OPTION]... COMMAND OPERAND...\n")) << run.out;
      for (const char* command : {"\n  hms ", "\n  dms ", "\n  ra ", "\n  dec ", "\n  corner ", "\n  texture "}) {
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
      }
      // Plate solutions only where the texture module is built in.
#ifdef ORVESSA_HAVE_TEXTURE
      constexpr bool kHasTexture = true;
#else
      constexpr bool kHasTexture = false;
#endif
      for (const char* texture_only : {"texture --wcs FILE", "\nTexture options:\n", "--into=FILE"}) {
        EXPECT_EQ(run.out.find(texture_only) != std::string::npos, kHasTexture) << texture_only;
      }
      // Solving runs astrometry.net's solve-field, which Windows lacks:
      // there the help offers no --solve and says where to solve instead.
#ifdef _WIN32
      constexpr bool kSolves = false;
#else
      constexpr bool kSolves = kHasTexture;
#endif
      for (const char* solving : {"texture --solve PICTURE", "--solve=PICTURE", "--field-width=DEG"}) {
        EXPECT_EQ(run.out.find(solving) != std::string::npos, kSolves) << solving;
      }
      EXPECT_EQ(run.out.find("solve-field, which does not run\non Windows") != std::string::npos,
                kHasTexture && !kSolves);
    } else {
      EXPECT_TRUE(run.out.starts_with(std::string("orvessa-convert (Orvessa) ") + ORVESSA_PROJECT_VERSION + "\n"))
          << run.out;
    }
  }
}

// POSIX only: Windows has no full device, and the dialogue below runs
// through fork and poll.
#ifndef _WIN32
TEST(ConvertInformation, FailedWriteIsReported) {
  ProgramInput input{{"hms", "123.456"}, "", "C", true};
  const ProgramRun run = RunProgram(ORVESSA_CONVERT, input);
  EXPECT_EQ(run.err, Err("cannot write standard output: No space left on device"));
  EXPECT_EQ(run.code, kInputOutput);
}

// A batch whose output cannot be written stops at the first failed write:
// one message, and the rest of a long input left unread.
TEST(ConvertInformation, BatchStopsAtTheFirstFailedWrite) {
  std::string lines;
  for (int i = 0; i < 200000; ++i) lines += "hms 1\n";  // 1.2 MB, 1.8 MB of results
  ProgramInput input{{}, lines, "C", true};
  const ProgramRun run = RunProgram(ORVESSA_CONVERT, input);
  EXPECT_EQ(run.err, Err("cannot write standard output: No space left on device"));
  EXPECT_EQ(run.code, kInputOutput);
  // Results are written each 64 KiB, and input read in blocks of 64 KiB: the
  // first write fails before the third block is read.
  EXPECT_LE(run.inputRead, 3u * 64 * 1024) << "of " << lines.size();
}

// A script that talks to the converter through two pipes, a line at a
// time, gets each result while the converter still waits for the next line.
TEST(ConvertInformation, BatchAnswersEachLineBeforeTheInputEnds) {
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    close(toChild[1]);
    close(fromChild[0]);
    execl(ORVESSA_CONVERT, ORVESSA_CONVERT, "--separator=.", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  // Not a time limit on the converter: only what keeps a broken one from
  // hanging the suite.
  constexpr int kHangMs = 10000;
  for (const auto& [line, result] : {std::pair{"hms 123.456\n", "8h 13m 49s\n"}, {"ra 8 13 49\n", "123.4542\n"}}) {
    ASSERT_EQ(write(toChild[1], line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
    std::string got;
    while (got.size() < std::strlen(result)) {
      pollfd ready{fromChild[0], POLLIN, 0};
      ASSERT_EQ(poll(&ready, 1, kHangMs), 1) << "no answer to " << line << " while the input stays open";
      char block[64];
      const ssize_t n = read(fromChild[0], block, sizeof block);
      ASSERT_GT(n, 0);
      got.append(block, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, result);
  }
  close(toChild[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(fromChild[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kOk);
}
#endif  // _WIN32

}  // namespace
}  // namespace orvessa::testing
