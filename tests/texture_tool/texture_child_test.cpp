// orvessa-convert texture runs orvessa-texture as its child: a child that
// crashes or outgrows its limits is one line and exit 70, a missing helper
// one line and exit 69 while every other command works, the child gets the
// converter's words, standard input, output and error and gives back its
// exit code; and a header that crashes the real reader leaves the user's
// textures.json as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <numbers>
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
  // AddressSanitizer reports wcslib's overflow itself and ends the child
  // with a status of its own.
  if (!kAddressSpaceLimited) GTEST_SKIP() << "under AddressSanitizer";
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

// --json: one object on standard output for the window, nothing on
// standard error, the exit code as without it. A TAN solution centred on
// RA 90, DEC 0 whose edges lie 0.5 degrees east and west of the centre and
// tan(0.25 deg) above and below it on the tangent plane: from the gnomonic
// inverse at DEC 0, each corner's RA is 90 +- atan(tan 0.5 deg) = 90 +- 0.5
// and its DEC +-atan(tan 0.25 deg / sqrt(1 + tan^2 0.5 deg)).
class JsonAnswerTest : public TempFolderTest {
 protected:
  static double Degrees(double radians) { return radians * 180 / std::numbers::pi; }
  static double Radians(double degrees) { return degrees * std::numbers::pi / 180; }
  std::string Solution() {
    const double x = Degrees(std::tan(Radians(0.5))) / 120, y = Degrees(std::tan(Radians(0.25))) / 60;
    char cards[1024];
    std::snprintf(cards, sizeof cards,
                  "CTYPE1  = 'RA---TAN'\nCTYPE2  = 'DEC--TAN'\nRADESYS = 'ICRS'\nCRVAL1  = 90.0\nCRVAL2  = 0.0\n"
                  "CRPIX1  = 120.5\nCRPIX2  = 60.5\nCD1_1   = %.17g\nCD1_2   = 0.0\nCD2_1   = 0.0\nCD2_2   = %.17g\n"
                  "IMAGEW  = 240\nIMAGEH  = 120\nEND\n",
                  -x, -y);
    Write(In("tan.hdr"), cards);
    return In("tan.hdr");
  }
  static nlohmann::json Answer(const ProgramRun& run) {
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
    return nlohmann::json::parse(run.out);
  }
};

TEST_F(JsonAnswerTest, ASolutionsCornersAndEntry) {
  const ToolEnvironment tool(ORVESSA_TEXTURE, "");
  const ProgramRun run = Convert({"texture", "--wcs", Solution(), "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.code, kOk);
  const nlohmann::json answer = Answer(run);
  EXPECT_EQ(answer["solution"]["file"], In("tan.hdr"));
  EXPECT_EQ(answer["solution"]["width"], 240);
  EXPECT_EQ(answer["solution"]["height"], 120);
  EXPECT_EQ(answer["solution"]["frame"], "ICRS");
  EXPECT_EQ(answer["mirrored"], false);
  const double dec = Degrees(std::atan(std::tan(Radians(0.25)) / std::hypot(1.0, std::tan(Radians(0.5)))));
  struct Corner {
    const char* name;
    double ra, dec;
    int u, v;
  };
  // Counterclockwise on the sky from the bottom left; east is left.
  const Corner expected[4] = {{"bottom-left", 90.5, -dec, 0, 0},
                              {"bottom-right", 89.5, -dec, 1, 0},
                              {"top-right", 89.5, dec, 1, 1},
                              {"top-left", 90.5, dec, 0, 1}};
  ASSERT_EQ(answer["corners"].size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const nlohmann::json& c = answer["corners"][i];
    EXPECT_EQ(c["corner"], expected[i].name) << i;
    EXPECT_NEAR(c["ra"].get<double>(), expected[i].ra, 1e-9) << i;
    EXPECT_NEAR(c["dec"].get<double>(), expected[i].dec, 1e-9) << i;
    EXPECT_EQ(c["u"], expected[i].u) << i;
    EXPECT_EQ(c["v"], expected[i].v) << i;
  }
  EXPECT_TRUE(answer["picture"].is_null());
  EXPECT_EQ(answer["imageUrl"], "tan.png");
  EXPECT_NE(answer["entry"].get<std::string>().find("\"imageUrl\" : \"tan.png\""), std::string::npos);
  EXPECT_EQ(answer["notes"], nlohmann::json::array({"no --image given: imageUrl is 'tan.png'"}));
  EXPECT_EQ(answer["warnings"], nlohmann::json::array());
  EXPECT_FALSE(answer.contains("error"));
}

TEST_F(JsonAnswerTest, WhatIntoDid) {
  const ToolEnvironment tool(ORVESSA_TEXTURE, "");
  const std::string solution = Solution();
  for (const char* outcome : {"created", "replaced"}) {
    const ProgramRun run = Convert({"texture", "--wcs", solution, "--into", In("textures.json"), "--json"});
    EXPECT_EQ(run.code, kOk);
    const nlohmann::json answer = Answer(run);
    EXPECT_EQ(answer["into"], (nlohmann::json{{"file", In("textures.json")}, {"outcome", outcome}}));
  }
}

TEST_F(JsonAnswerTest, FaultsAreOneErrorObject) {
  const ToolEnvironment tool(ORVESSA_TEXTURE, "");
  Write(In("hello.wcs"), "hello\n");
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    const char* kind;
    std::string messageStart;
    int code;
  };
  const Row rows[] = {
      {"missing_file", {"texture", "--wcs", In("none.wcs"), "--json"}, "input-output", In("none.wcs") + ": ", 74},
      {"no_solution", {"texture", "--wcs", In("hello.wcs"), "--json"}, "data", In("hello.wcs") + ": ", 65},
      {"bad_option_value", {"texture", "--json", "--wcs", In("hello.wcs"), "--rows", "sideways"}, "usage",
       "--rows takes 'top-down' or 'bottom-up', not 'sideways'", 64},
      {"three_corners", {"texture", "--json"}, "usage", "standard input holds no four corners to use", 64},
  };
  for (const Row& row : rows) {
    const ProgramRun run = Convert(row.arguments, row.name == std::string("three_corners") ? "1 2 3 + 4 5 6\n" : "");
    EXPECT_EQ(run.code, row.code) << row.name;
    const nlohmann::json answer = Answer(run);
    EXPECT_EQ(answer["error"]["kind"], row.kind) << row.name;
    EXPECT_EQ(answer["error"]["message"].get<std::string>().rfind(row.messageStart, 0), 0u)
        << row.name << ": " << answer["error"]["message"];
    EXPECT_FALSE(answer.contains("corners")) << row.name;
  }
}

}  // namespace
}  // namespace orvessa::testing
