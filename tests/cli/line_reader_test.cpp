// The words of a batch line: runs of spaces and tabs separate them, and
// nothing else does; a table of lines beside their words.
#include "cli/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvessa::cli {
namespace {

TEST(SplitWords, RunsOfSpacesAndTabsSeparate) {
  const struct {
    const char* note;
    std::string_view line;
    std::vector<std::string_view> words;
  } cases[] = {
      {"empty line", "", {}},
      {"blanks only", " \t \t", {}},
      {"one word", "hms", {"hms"}},
      {"blanks around and between", "  hms \t 123.456\t", {"hms", "123.456"}},
      {"tabs alone", "ra\t12\t30\t0", {"ra", "12", "30", "0"}},
      {"other white space is part of a word", "hms\v1\r", {"hms\v1\r"}},
      {"a NUL byte is part of a word", std::string_view("a\0b c", 5), {std::string_view("a\0b", 3), "c"}},
      {"commas and signs are part of a word", "dec - 45,5 +0", {"dec", "-", "45,5", "+0"}},
  };
  std::vector<std::string_view> words = {"left over"};
  for (const auto& c : cases) {
    SplitWords(c.line, words);
    EXPECT_EQ(words, c.words) << c.note;
  }
}

}  // namespace
}  // namespace orvessa::cli
