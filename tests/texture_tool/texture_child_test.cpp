// orvessa-convert texture runs orvessa-texture as its child: a child that
// crashes or outgrows its limits is one line and exit 70, a missing helper
// one line and exit 69 while every other command works, the child gets the
// converter's words, standard input, output and error and gives back its
// exit code; and a header that crashes the real reader leaves the user's
// textures.json as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/texture/temp_folder.h"

namespace orvessa::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kUnavailable = 69;
constexpr int kSoftware = 70;

std::string Err(const std::string& message) { return "orvessa-convert: " + message + "\n"; }

// The helper (and what the stand-in does) for the runs of one test.
class ToolEnvironment {
 public:
  ToolEnvironment(const std::string& tool, const std::string& does) {
    setenv("ORVESSA_TEXTURE_TOOL", tool.c_str(), 1);
    setenv("ORVESSA_FAKE_TOOL", does.c_str(), 1);
  }
  ~ToolEnvironment() {
    unsetenv("ORVESSA_TEXTURE_TOOL");
    unsetenv("ORVESSA_FAKE_TOOL");
  }
  ToolEnvironment(const ToolEnvironment&) = delete;
  ToolEnvironment& operator=(const ToolEnvironment&) = delete;
};

ProgramRun Convert(std::vector<std::string> arguments, std::string stdinText = "") {
  ProgramInput input;
  input.arguments = std::move(arguments);
  input.stdinText = std::move(stdinText);
  return RunProgram(ORVESSA_CONVERT, input);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;  // see process/child_limits_posix.cpp
#else
constexpr bool kAddressSpaceLimited = true;
#endif

struct ChildCase {
  const char* name;
  const char* does;  // ORVESSA_FAKE_TOOL
  std::vector<std::string> arguments;
  std::string stdinText;
  std::string out;
  std::string err;
  int code;
};
void PrintTo(const ChildCase& c, std::ostream* os) { *os << c.name; }

class ChildTest : public ::testing::TestWithParam<ChildCase> {};
TEST_P(ChildTest, EndsAsTheConverterSays) {
  const ChildCase& c = GetParam();
  if (std::string(c.does) == "allocate" && !kAddressSpaceLimited) GTEST_SKIP() << "no address space limit under ASan";
  const ToolEnvironment tool(ORVESSA_FAKE_TEXTURE, c.does);
  const ProgramRun run = Convert(c.arguments, c.stdinText);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.code, c.code);
}
// Linux's signal numbers: SIGABRT 6, SIGSEGV 11. std::bad_alloc that no one
// catches ends a program with SIGABRT.
INSTANTIATE_TEST_SUITE_P(Ends, ChildTest, ::testing::Values(
  ChildCase{"crash_names_the_solution", "segv", {"texture", "--wcs", "m42.wcs"}, "", "",
            Err("m42.wcs could not be read: its reader stopped (signal 11)"), kSoftware},
  ChildCase{"abort_on_pasted_corners", "abort", {"texture"}, "1 2 3 + 4 5 6\n", "",
            Err("the corners on standard input could not be read: its reader stopped (signal 6)"), kSoftware},
  ChildCase{"address_space_beyond_the_limit", "allocate", {"texture", "--wcs=huge.fits"}, "", "",
            Err("huge.fits could not be read: its reader stopped (signal 6)"), kSoftware},
  // Every word but the command "texture" (an option's value "texture" stays),
  // in order; the streams are the converter's own.
  ChildCase{"words_streams_and_exit_code_passed_through", "echo",
            {"--separator", ",", "--image", "texture", "texture", "--wcs=x y.wcs", "--json"}, "corner\n",
            "--separator\n,\n--image\ntexture\n--wcs=x y.wcs\n--json\ncorner\n", "fake: progress\n", 65}),
  [](const ::testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.name); });

class MissingHelperTest : public TempFolderTest {};

TEST_F(MissingHelperTest, TextureSaysSoAndTheRestWorks) {
  const std::string missing = In("libexec/orvessa-texture");
  const ToolEnvironment tool(missing, "");
  const ProgramRun texture = Convert({"texture", "--wcs", "m42.wcs"});
  EXPECT_EQ(texture.out, "");
  EXPECT_EQ(texture.err, Err("the texture job cannot run: " + missing + " is missing"));
  EXPECT_EQ(texture.code, kUnavailable);

  const ProgramRun hms = Convert({"hms", "123.456"});
  EXPECT_EQ(hms.out, "8h 13m 49s\n");
  EXPECT_EQ(hms.err, "");
  EXPECT_EQ(hms.code, kOk);
  const ProgramRun batch = Convert({}, "dms -45.5\nra 8 13 49\n");
  EXPECT_EQ(batch.out, "-45\u00B0 30' 0\"\n123.4542\n");
  EXPECT_EQ(batch.code, kOk);
}

TEST_F(MissingHelperTest, AFileThatCannotRunIsOneLine) {
  const std::string notAProgram = In("orvessa-texture");
  Write(notAProgram, "#!/bin/sh\necho never\n");
  ASSERT_EQ(chmod(notAProgram.c_str(), 0644), 0);
  const ToolEnvironment tool(notAProgram, "");
  const ProgramRun run = Convert({"texture"}, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Err("the texture job cannot run: " + notAProgram + " is not a program that can run"));
  EXPECT_EQ(run.code, kUnavailable);
}

// Headers that crashed wcslib 7.12 inside the reader (a string value across
// the card's end; a SIP card on a one-axis WCS). Whether this wcslib
// refuses them (65) or crashes in the child (70), the converter lives, says
// it in its last line, and the user's textures.json and its folder stay as
// they were: nothing written, no file left beside it.
class HostileHeaderTest : public TempFolderTest, public ::testing::WithParamInterface<const char*> {};
TEST_P(HostileHeaderTest, LeavesTheUsersFileWhole) {
  const std::string header = In("hostile.hdr");
  Write(header, GetParam());
  const std::string textures = In("textures.json");
  const std::string mine = "{\"shortName\": \"mine\", \"subTiles\": [{\"imageUrl\": \"old.png\"}]}\n";
  Write(textures, mine);
  std::set<fs::path> before;
  for (const auto& entry : fs::directory_iterator(folder_)) before.insert(entry.path());

  const ToolEnvironment tool(ORVESSA_TEXTURE, "");
  const ProgramRun run = Convert({"texture", "--wcs", header, "--into", textures});
  EXPECT_TRUE(run.code == 65 || run.code == kSoftware) << run.code;
  const std::string lastLine = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
  EXPECT_EQ(lastLine.rfind("orvessa-convert: " + header, 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Read(textures), mine);
  std::set<fs::path> after;
  for (const auto& entry : fs::directory_iterator(folder_)) after.insert(entry.path());
  EXPECT_EQ(after, before);
}
INSTANTIATE_TEST_SUITE_P(Headers, HostileHeaderTest,
                         ::testing::Values("OBJECT  = '\n '", "A_2_0   = 1e-5\nCTYPE1  = 'RA---TAN'\n",
                                           "A_2_0\nCTYPE1  = ''"));

}  // namespace
}  // namespace orvessa::testing
