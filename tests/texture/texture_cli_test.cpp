// orvessa-convert texture as users run it: pasted corners in every form the
// panels' numbers come in, a plate solution to a whole entry, --into, and
// the errors, each one line naming the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/program_run.h"
#include "tests/texture/temp_folder.h"

namespace orvessa::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs the converter as a child process and compares its standard output, standard error and exit
// code with exact expected text. Pasted corners go in through standard input, while plate
// solutions, pictures and textures.json files are real files in a folder made for each test.
// Failing runs are also checked for what they must leave alone: no output, and in the file tests
// no changed or new files. The Stellarium tests add a made-up installation and point the program
// at a user folder through the environment, so they depend on their fixture's set-up and clean-up.
// The codes 64, 65 and 74 are those of EX_USAGE, EX_DATAERR and EX_IOERR in sysexits.h.
constexpr int kOk = 0;
constexpr int kRange = 1;
constexpr int kNotANumber = 2;
constexpr int kUsage = 64;
constexpr int kDataError = 65;
constexpr int kInputOutput = 74;

// One whole line of standard error, prefix and newline included. Where the program prints two
// lines, the expected text is two of these joined, as in the usage errors that end with the --help
// hint.
std::string Err(const std::string& message) { return "orvessa-convert: " + message + "\n"; }

// Takes its arguments by value and moves them into the input, so a caller can pass a braced list
// or keep its own vector. Without further arguments the program gets empty standard input and the
// "C" locale, which keeps number parsing independent of the machine's settings.
ProgramRun Convert(std::vector<std::string> arguments, std::string stdinText = "", std::string locale = "C") {
  ProgramInput input;
  input.arguments = std::move(arguments);
  input.stdinText = std::move(stdinText);
  input.locale = std::move(locale);
  return RunProgram(ORVESSA_CONVERT, input);
}

// Four corners of M42's region, counterclockwise (east on the left), as
// the panels read them: 5h 35m 20s = 83.8333, 5h 34m 0s = 83.5000,
// 5° 30' = 5.5000, 5° 0' 36" = 5.0100.
const std::string kMembers =
    "\"worldCoords\" : [[[83.8333, -5.5000], [83.5000, -5.5000], [83.5000, -5.0100], [83.8333, -5.0100]]],\n"
    "\"textureCoords\" : [[[0,0], [1,0], [1,1], [0,1]]]\n";

// One way to write the same four corners. The name becomes the last part of the test's name, so it
// must be unique among the rows and hold only letters, digits and underscores, or GoogleTest
// rejects it.
struct Pasted {
  const char* name;
  std::string corners;
  std::string locale;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Pasted. Without it a failure would show the struct as raw bytes.
void PrintTo(const Pasted& p, std::ostream* os) { *os << p.name; }

class PastedCornersTest : public ::testing::TestWithParam<Pasted> {};
// Each form must give the same bytes. For example 05:35:20 is 5 + 35/60 + 20/3600 = 5.58889 hours,
// times 15 = 83.8333 degrees, and -05:00:36 is -(5 + 36/3600) = -5.0100. The sign covers the
// minutes and seconds too.
TEST_P(PastedCornersTest, GiveThePanelsNumbers) {
  const ProgramRun run = Convert({"texture"}, GetParam().corners, GetParam().locale);
  EXPECT_EQ(run.out, kMembers);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.code, kOk);
}
INSTANTIATE_TEST_SUITE_P(Forms, PastedCornersTest, ::testing::Values(
  Pasted{"colons", "05:35:20 -05:30:00\n05:34:00 -05:30:00\n05:34:00 -05:00:36\n05:35:20 -05:00:36\n", "C"},
  Pasted{"letters_and_primes",
         "5h35m20s \u221205\u00B030\u20320\u2033\n5h34m0s \u22125\u00B030\u20320\u2033\n"
         "5h34m0.0s \u22125\u00B00\u203236\u2033\n5h 35m 20s \u22125\u00B0 0\u2032 36\u2033\n", "C"},
  Pasted{"ascii_marks_and_dashes", "5h35m20s \u20135d30'0\"\n5h34m0s \u20145d30m0s\n5 34 0 -5 0 36\n5:35:20 - 5:0:36\n",
         "C"},
  Pasted{"blanks_and_the_old_form", "05 35 20 -05 30 00\n5 34 0 - 5 30 0\n  05  34  00.0  -05  00  36  \n5 35 20 - 5 0 36\r\n",
         "C"},
  Pasted{"comma_locale", "05:35:20,0 -05:30:00\n05:34:00 -05:30:00,00\n05:34:00 -05:00:36\n05:35:20 -05:00:36\n",
         "de_DE.UTF-8"},
  // A solver's corners have "." whatever the locale.
  Pasted{"solver_points_in_a_comma_locale",
         "05:35:20.0 -05:30:00\n05:34:00 -05:30:00.00\n05:34:00 -05:00:36.0\n05:35:20,0 -05:00:36\n", "de_DE.UTF-8"}),
  [](const ::testing::TestParamInfo<Pasted>& info) { return info.param.name; });

TEST(PastedCorners, ErrorsNameTheCornerAndWriteNothing) {
  // A number the panel refuses: its message, code 2.
  ProgramRun run = Convert({"texture"}, "05:35:2O -05:30:00\n05:34:00 -05:30:00\n05:34:00 -05:00:36\n05:35:20 -05:00:36\n");
  EXPECT_EQ(run.out, "");
  // The seconds end in the letter O, not a zero. The message gives the line, the corner that line
  // stands for and the refused text.
  EXPECT_EQ(run.err, "orvessa-convert: line 1: bottom-left corner: '2O' is not a valid floating point value.\n");
  EXPECT_EQ(run.code, kNotANumber);
  // Out of range: code 1, still nothing written.
  run = Convert({"texture"}, "05:35:20 -05:30:00\n05:34:00 -05:30:00\n05:34:00 -05:00:36\n05:60:20 -05:00:36\n");
  EXPECT_EQ(run.out, "");
  // The minutes of the fourth corner are 60, one past the largest allowed. Only the code and the
  // empty output are checked here, not the wording.
  EXPECT_EQ(run.code, kRange);
  // Clockwise (the picture mirrored): the same sky, the texture mirrored.
  run = Convert({"texture"}, "05:34:00 -05:30:00\n05:35:20 -05:30:00\n05:35:20 -05:00:36\n05:34:00 -05:00:36\n");
  // The sky corners come out in the same order as in kMembers, and each keeps the texture corner
  // it was pasted with. The second pasted line, 05:35:20 -05:30:00, is the bottom-right corner
  // [1,0]; it now comes first, so the list starts with [1,0].
  EXPECT_EQ(run.out,
            "\"worldCoords\" : [[[83.8333, -5.5000], [83.5000, -5.5000], [83.5000, -5.0100], [83.8333, -5.0100]]],\n"
            "\"textureCoords\" : [[[1,0], [0,0], [0,1], [1,1]]]\n");
  // This is a notice: it goes to standard error while the result goes to standard output, and the
  // code stays 0.
  EXPECT_EQ(run.err, Err("the corners run clockwise on the sky, as a mirrored picture's do: the texture coordinates are "
                         "mirrored so that Stellarium draws it"));
  EXPECT_EQ(run.code, kOk);
  // A ':' with no number after it.
  run = Convert({"texture"}, "05:35:20: -05:30:00\n05:34:00 -05:30:00\n05:34:00 -05:00:36\n05:35:20 -05:00:36:\n");
  EXPECT_EQ(run.out, "");
  // Both bad lines are reported in one run, so reading must go on after the first fault. A
  // misplaced mark counts as wrong usage, code 64, unlike a malformed number, which gives 2.
  EXPECT_EQ(run.err,
            "orvessa-convert: line 1: bottom-left corner: a ':' stands between two numbers; a corner is right "
            "ascension and declination, e.g. 05:34:47.3 +21:56:43.4, 5h34m47.3s +21\u00B056\u203243.4\u2033 or "
            "05 34 47.3 +21 56 43.4\n"
            "orvessa-convert: line 4: top-left corner: a ':' stands between two numbers; a corner is right "
            "ascension and declination, e.g. 05:34:47.3 +21:56:43.4, 5h34m47.3s +21\u00B056\u203243.4\u2033 or "
            "05 34 47.3 +21 56 43.4\n");
  EXPECT_EQ(run.code, kUsage);
  // A bow tie.
  run = Convert({"texture"}, "05:35:20 -05:30:00\n05:34:00 -05:00:36\n05:34:00 -05:30:00\n05:35:20 -05:00:36\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Err("the four corners do not make a convex quad (bottom-left, bottom-right, top-right, top-left in turn)"));
  EXPECT_EQ(run.code, kDataError);
}

class TextureFilesTest : public TempFolderTest {};

// This solution is for a picture of 256 x 256 pixels. The sizes of the pictures made in the tests
// below are chosen to match it, differ from it or be a scaling of it.
const std::string kSolution = std::string(ORVESSA_TEXTURE_DATA) + "/irac_sip.hdr";

// The name holds a Unicode minus and double quotes, so the entry parses back to the same text only
// if it is encoded and escaped properly. With no --into, imageUrl is the path as given to --image.
TEST_F(TextureFilesTest, SolutionToAWholeEntry) {
  QImage picture(256, 256, QImage::Format_RGB32);
  picture.fill(Qt::black);
  ASSERT_TRUE(picture.save(QString::fromStdString(In("irac.png"))));
  const ProgramRun run = Convert(
      {"texture", "--wcs", kSolution, "--rows=bottom-up", "--image", In("irac.png"), "--name",
                         "BRI 0021\u221202 \"IRAC\"", "--credits", "NASA/JPL-Caltech", "--info-url",
                         "https://irsa.ipac.caltech.edu/", "--max-brightness", "14"});
  EXPECT_EQ(run.err, "");
  // Stops here on failure, because Json::parse throws on text that is not JSON and would hide the
  // exit code.
  ASSERT_EQ(run.code, kOk);
  ASSERT_TRUE(run.out.ends_with("}\n"));
  const Json entry = Json::parse(run.out);
  EXPECT_EQ(entry["imageUrl"], In("irac.png"));
  EXPECT_EQ(entry["shortName"], "BRI 0021\u221202 \"IRAC\"");
  EXPECT_EQ(entry["imageCredits"]["short"], "NASA/JPL-Caltech");
  EXPECT_EQ(entry["maxBrightness"], 14);
  EXPECT_EQ(entry["textureCoords"], Json::parse("[[[0,0],[1,0],[1,1],[0,1]]]"));
  // astropy's all_pix2world at (256.5, 0.5), the bottom-right corner of a
  // picture counted bottom-up: 6.09741424 -2.05197946.
  EXPECT_EQ(entry["worldCoords"][0][1], Json::parse("[6.0974, -2.0520]"));
  // The parsed comparison cannot tell -2.0520 from -2.052, so the four decimals are checked in the
  // text itself.
  EXPECT_NE(run.out.find("[6.0974, -2.0520]"), std::string::npos);
}

TEST_F(TextureFilesTest, FaultsNameTheFileAndWriteNothing) {
  // One pixel narrower than the solution's 256, so that even the smallest difference in size has
  // to be noticed.
  QImage picture(255, 256, QImage::Format_RGB32);
  picture.fill(Qt::black);
  ASSERT_TRUE(picture.save(QString::fromStdString(In("small.png"))));
  Write(In("gappt.hdr"), "IMAGEW  = 100\nIMAGEH  = 100\nCTYPE1  = 'RA---TAN'\nCTYPE2  = 'DEC--TAN'\n"
                         "CDELT1  = 0.001\nCDELT2  = 0.001\nRADESYS = 'GAPPT'\nEND\n");
  // Serves twice: as the --into target that must stay untouched, and as a file that exists but is
  // not a picture. The blank before the colon makes a rewrite in another layout visible in the
  // check at the end.
  Write(In("textures.json"), "{\"subTiles\" : []}");
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;
    int code;
  };
  // Built inside the test because the paths from In() depend on this test's folder. The rows cover
  // each failing code used here: 74 for a file that cannot be opened, 65 for unusable contents, 64
  // for wrong options and 2 for a malformed number.
  const Row rows[] = {
      {"missing_file", {"texture", "--wcs", In("none.wcs")}, Err(In("none.wcs") + ": cannot open: No such file or directory"),
       kInputOutput},
      {"size_differs", {"texture", "--wcs", kSolution, "--image", In("small.png")},
       Err(kSolution + ": the picture is 255 x 256 pixels, the solution is for 256 x 256"), kDataError},
      {"unknown_frame", {"texture", "--wcs", In("gappt.hdr"), "--into", In("textures.json")},
       Err(In("gappt.hdr") + ": the frame 'GAPPT' is not supported (ICRS, FK5 and FK4 B1950 are); nothing is written"),
       kDataError},
      {"not_a_picture_size", {"texture", "--wcs", kSolution, "--image", In("textures.json")},
       Err(In("textures.json") + ": cannot read the picture's size: Unsupported image format"), kDataError},
      {"rows_misspelt", {"texture", "--wcs", kSolution, "--rows", "upside-down"},
       Err("--rows takes 'top-down' or 'bottom-up', not 'upside-down'") +
           Err("try 'orvessa-convert --help' for more information"),
       kUsage},
      {"option_of_another_command", {"hms", "1", "--wcs", kSolution},
       Err("option '--wcs' belongs to the texture command") + Err("try 'orvessa-convert --help' for more information"),
       kUsage},
      {"brightness_not_a_number", {"texture", "--wcs", kSolution, "--max-brightness", "bright"},
       Err("--max-brightness: 'bright' is not a valid floating point value."), kNotANumber},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramRun run = Convert(row.arguments);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.code, row.code);
  }
  // Compares the bytes, not the parsed JSON, so a file rewritten with equal contents would fail
  // too. A backup would show that the program had started to replace the file.
  EXPECT_EQ(Read(In("textures.json")), "{\"subTiles\" : []}");
  EXPECT_FALSE(fs::exists(In("textures.json.bak")));
}

#ifndef _WIN32
// "--wcs -" reads standard input, FITS or text; a FIFO or a device given
// by name is refused at once (a FIFO without a writer would block).
TEST_F(TextureFilesTest, StandardInputAndFilesThatAreNone) {
  ProgramRun run = Convert({"texture", "--wcs", "-", "--rows=bottom-up"}, Read(kSolution));
  // Standard input has no path beside which a picture could be looked for, so the program falls
  // back on a placeholder name and says so, still with code 0.
  EXPECT_EQ(run.err, Err("no --image given: imageUrl is 'picture.png'"));
  ASSERT_EQ(run.code, kOk);
  // astropy's corner, as in SolutionToAWholeEntry.
  EXPECT_NE(run.out.find("[6.0974, -2.0520]"), std::string::npos) << run.out;
  ASSERT_EQ(::mkfifo(In("fifo.wcs").c_str(), 0600), 0);
  // Either file could hang a program that simply read it: opening the FIFO waits for a writer, and
  // /dev/zero never ends.
  for (const std::string& path : {In("fifo.wcs"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    run = Convert({"texture", "--wcs", path});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Err(path + ": not a regular file"));
    EXPECT_EQ(run.code, kInputOutput);
  }
}
#endif

// Without --image, the picture beside the solution with its name: its
// size checked (a scaled one noted), its path the imageUrl.
TEST_F(TextureFilesTest, PictureBesideTheSolution) {
  // The solution is copied so that a picture with the same stem can be put beside it without
  // writing to the test data.
  Write(In("irac.hdr"), Read(kSolution));
  QImage picture(128, 128, QImage::Format_RGB32);
  picture.fill(Qt::black);
  ASSERT_TRUE(picture.save(QString::fromStdString(In("irac.jpg"))));
  ProgramRun run = Convert({"texture", "--wcs", In("irac.hdr"), "--rows=bottom-up"});
  // 128/256 is 0.5 in both directions, so the picture covers the same sky and the corner checked
  // below is the same as for the full size.
  EXPECT_EQ(run.err, Err(In("irac.hdr") + ": the picture is 128 x 128 pixels, the solution's 256 x 256 scaled by 0.5: "
                                          "the same sky"));
  ASSERT_EQ(run.code, kOk);
  EXPECT_EQ(Json::parse(run.out)["imageUrl"], In("irac.jpg"));
  EXPECT_NE(run.out.find("[6.0974, -2.0520]"), std::string::npos) << run.out;
  // A PNG comes first; one of another aspect is refused, named.
  QImage wide(200, 128, QImage::Format_RGB32);
  wide.fill(Qt::black);
  ASSERT_TRUE(wide.save(QString::fromStdString(In("irac.png"))));
  // irac.jpg is still there and would be accepted, so the refusal shows that irac.png was chosen.
  // 200/256 is about 0.78 but 128/256 is 0.5, so no single scale fits.
  run = Convert({"texture", "--wcs", In("irac.hdr")});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Err(In("irac.hdr") + ": the picture is 200 x 128 pixels, the solution is for 256 x 256"));
  EXPECT_EQ(run.code, kDataError);
}

TEST_F(TextureFilesTest, IntoAFileTwiceReplacesTheEntry) {
  Write(In("textures.json"), "{\"shortName\" : \"mine\", \"subTiles\" : [{\"imageUrl\" : \"other.png\", \"minResolution\" : 1}]}");
  QImage picture(256, 256, QImage::Format_RGB32);
  picture.fill(Qt::black);
  fs::create_directories(folder_ / "pictures");
  ASSERT_TRUE(picture.save(QString::fromStdString(In("pictures/irac.jpg"))));
  // The picture stays the same and only the name changes, so a second entry would appear if
  // entries were matched by name.
  for (const char* name : {"first", "second"}) {
    const ProgramRun run = Convert({"texture", "--wcs", kSolution, "--image", In("pictures/irac.jpg"), "--name", name, "--into",
                                In("textures.json")});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, kOk);
  }
  const Json file = Json::parse(Read(In("textures.json")));
  // One foreign entry plus one of ours; appending on the second run would give three.
  ASSERT_EQ(file["subTiles"].size(), 2u);
  EXPECT_EQ(file["subTiles"][0], Json::parse("{\"imageUrl\" : \"other.png\", \"minResolution\" : 1}"));
  // imageUrl relative to the folder of textures.json.
  EXPECT_EQ(file["subTiles"][1]["imageUrl"], "pictures/irac.jpg");
  EXPECT_EQ(file["subTiles"][1]["shortName"], "second");
  // The backup holds the file as it was just before the second run, so it has the entry that run
  // replaced.
  EXPECT_EQ(Json::parse(Read(In("textures.json.bak")))["subTiles"][1]["shortName"], "first");
}

// An environment variable for the programs this test starts; "" removes it.
void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  // On Windows an empty value removes the variable, so no separate branch is needed here.
  _putenv_s(name, value.c_str());
#else
  // setenv with "" would leave the variable set but empty, which is not the same as unset.
  if (value.empty()) {
    ::unsetenv(name);
  } else {
    ::setenv(name, value.c_str(), 1);
  }
#endif
}

// Stellarium's folders, made up here: an installation with a file of its
// own and one picture, and the user's folder (STEL_USERDIR) beside it.
class StellariumFoldersTest : public TempFolderTest {
 protected:
  // The base class must run first, since it sets folder_, on which In() depends. The "user" folder
  // is only named, not made, so tests can see whether the program creates it. The picture's name
  // has a blank in it to exercise the renaming on installation.
  void SetUp() override {
    TempFolderTest::SetUp();
    fs::create_directories(folder_ / "share/nebulae/default");
    Write(In("share/nebulae/default/textures.json"), kInstalled);
    Write(In("share/nebulae/default/m1.png"), "Stellarium's M1");
    SetVariable("STEL_USERDIR", In("user"));
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(In("my m42.png"))));
  }
  // Clears the variable so that later tests do not inherit it. The installation is read before the
  // base class deletes the folder, which makes "never changed" a check on every test of this
  // fixture.
  void TearDown() override {
    SetVariable("STEL_USERDIR", "");
    EXPECT_EQ(Read(In("share/nebulae/default/textures.json")), kInstalled);  // never touched
    EXPECT_EQ(Read(In("share/nebulae/default/m1.png")), "Stellarium's M1");
    TempFolderTest::TearDown();
  }
  // A complete --install command; options in `more` go at the end, such as --json for the second
  // run.
  ProgramRun Install(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"texture", "--wcs", kSolution, "--image", In("my m42.png"), "--install",
                                          "--stellarium", In("share")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Convert(arguments);
  }
  std::string UserFile() const { return Shown(In("user/nebulae/default/textures.json")); }
  // A path as the program shows it: the system's own separators ("\\" on
  // Windows; "/" elsewhere, where this changes nothing).
  static std::string Shown(const std::string& path) { return fs::path(path).make_preferred().string(); }
  // A path as a "$ref" holds it: "/" between the names on every system, as
  // Stellarium (Qt) reads it on Windows too.
  static std::string Referred(const std::string& path) { return fs::path(path).generic_string(); }

  // The CRLF line ends, tabs and uneven blanks around colons are deliberate input: the repair test
  // compares bytes, so it can tell whether the file's own layout survives an edit.
  const std::string kInstalled =
      "{\r\n\t\"shortName\": \"Nebulae\",\r\n\t\"subTiles\" : [\r\n\t{\r\n\t\t\"imageUrl\" : \"m1.png\",\r\n"
      "\t\t\"worldCoords\" : [[[83.6970, 21.9454], [83.5510, 21.9559], [83.5621, 22.0906], [83.7082, 22.0803]]],\r\n"
      "\t\t\"textureCoords\" : [[[0,0], [1,0], [1,1], [0,1]]],\r\n\t\t\"minResolution\" : 0.1347774682\r\n\t}\r\n\t]\r\n}\r\n";
};

TEST_F(StellariumFoldersTest, InstallCopiesThePictureAndKeepsStellariumsOwnByReference) {
  const ProgramRun run = Install();
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.code, kOk);
  // The copy gets the prefix "orvessa-" and an underscore for the blank: "my m42.png" becomes
  // "orvessa-my_m42.png". The removal test relies on this name to tell installed pictures from the
  // user's own.
  const std::string picture = Shown(In("user/nebulae/default/orvessa-my_m42.png"));
  EXPECT_EQ(run.out, "picture: " + picture + "\nentry: " + UserFile() +
                         " (made, with Stellarium's own pictures by reference)\n"
                         "Stellarium shows it when it next starts, or at once after Ctrl+I in its window (which reloads its pictures and yours)\n");
  EXPECT_EQ(Read(picture), Read(In("my m42.png")));
  const std::string file = Read(UserFile());
  // The members Stellarium's own file has, its file first, then ours.
  EXPECT_TRUE(file.starts_with("{\n    \"shortName\" : \"Nebulae\",\n    \"minResolution\" : 0.05,\n    \"alphaBlend\" : true,\n"
                               "    \"subTiles\" : [\n        {\"$ref\" : \"" + Referred(In("share/nebulae/default/textures.json")) +
                               "\"},\n        {\n            \"imageUrl\" : \"orvessa-my_m42.png\",\n"))
      << file;
  // Without --name the entry is named after the original picture file without its extension, so
  // the blank stays here although the copied file has an underscore.
  EXPECT_EQ(Json::parse(file)["subTiles"][1]["shortName"], "my m42");

  // Once more, for the window (--json): the same picture is there, its
  // entry replaced, no second copy.
  const ProgramRun again = Install({"--json"});
  EXPECT_EQ(again.err, "");
  ASSERT_EQ(again.code, kOk);
  const Json said = Json::parse(again.out)["install"];
  EXPECT_EQ(said["picture"], picture);
  EXPECT_EQ(said["imageUrl"], "orvessa-my_m42.png");
  EXPECT_EQ(said["texturesFile"], UserFile());
  // The first run made the file, so this one reports it as not created but its entry as replaced.
  // The two subTiles counted below are the reference and that single entry.
  EXPECT_EQ(said["created"], false);
  EXPECT_EQ(said["replaced"], true);
  EXPECT_EQ(said["reference"], Shown(In("share/nebulae/default/textures.json")));
  EXPECT_EQ(Json::parse(Read(UserFile()))["subTiles"].size(), 2u);
  EXPECT_FALSE(fs::exists(In("user/nebulae/default/orvessa-my_m42-2.png")));
}

TEST_F(StellariumFoldersTest, ListAndRemoveTouchOnlyTheUsersOwn) {
  ASSERT_EQ(Install().code, kOk);
  // A picture of the user's own, put there by hand: its entry may go, the picture stays.
  Write(In("user/nebulae/default/hand.png"), "by hand");
  const std::string file = Read(UserFile());
  // Cuts the file before the last bracket indented by four blanks, which closes subTiles, then
  // adds an entry and closes the file again. This depends on the layout the program writes;
  // brackets inside entries are indented further.
  Write(UserFile(), file.substr(0, file.rfind("\n    ]")) +
                        ",\n        {\"imageUrl\" : \"hand.png\", \"shortName\" : \"Hand\", \"worldCoords\" : [[[1, 1], [2, 1], "
                        "[2, 2], [1, 2]]], \"textureCoords\" : [[[0,0], [1,0], [1,1], [0,1]]]}\n    ]\n}\n");
  // No --stellarium is given: the user's file is found through STEL_USERDIR alone. Each line of
  // the list has the name, a tab and the picture, with "$ref" in the place of a name for the
  // reference.
  const ProgramRun list = Convert({"texture", "--list"});
  EXPECT_EQ(list.err, "");
  EXPECT_EQ(list.out, "$ref\t" + Referred(In("share/nebulae/default/textures.json")) + "\nmy m42\torvessa-my_m42.png\nHand\thand.png\n");

  const ProgramRun removed = Convert({"texture", "--remove", "my m42"});
  EXPECT_EQ(removed.err, "");
  EXPECT_EQ(removed.out, "removed 'my m42' from " + UserFile() + "\nremoved " +
                             Shown(In("user/nebulae/default/orvessa-my_m42.png")) + "\n");
  // Only the picture copied by --install goes with its entry; hand.png, checked below, outlives
  // the removal of its own.
  EXPECT_FALSE(fs::exists(In("user/nebulae/default/orvessa-my_m42.png")));
  ASSERT_EQ(Convert({"texture", "--remove", "Hand"}).code, kOk);
  EXPECT_EQ(Read(In("user/nebulae/default/hand.png")), "by hand");
  EXPECT_EQ(Read(UserFile()), "{\n    \"shortName\" : \"Nebulae\",\n    \"minResolution\" : 0.05,\n    \"alphaBlend\" : true,\n"
                              "    \"subTiles\" : [\n        {\"$ref\" : \"" + Referred(In("share/nebulae/default/textures.json")) +
                              "\"}\n    ]\n}\n");
  // Only the reference is left by now. The pictures it brings in are not entries of the user's
  // file, so they cannot be removed by name.
  const ProgramRun none = Convert({"texture", "--remove", "M1"});
  EXPECT_EQ(none.err, Err(UserFile() + ": has no entry named 'M1'"));
  EXPECT_EQ(none.code, kDataError);
}

// The old advice: Stellarium's file copied into the user's folder, without
// its pictures. Said so, and mended by --repair.
TEST_F(StellariumFoldersTest, ACopiedStellariumFileIsFoundAndRepaired) {
  fs::create_directories(In("user/nebulae/default"));
  Write(In("user/nebulae/default/mine.png"), "mine");
  std::string copied = kInstalled;
  // Inserts before the last bracket indented by one tab, the end of subTiles. The file now names
  // m1.png, which is not in the user's folder, and mine.png, which is; hence the count of 1 in the
  // warning.
  copied.insert(copied.rfind("\r\n\t]"), ",\r\n\t{\"imageUrl\" : \"mine.png\"}");
  Write(UserFile(), copied);
  const ProgramRun list = Convert({"texture", "--list", "--stellarium", In("share")});
  EXPECT_EQ(list.err, Err(UserFile() + ": warning: it does not include Stellarium's own textures.json, and 1 of its "
                                       "pictures are not beside it, so Stellarium draws none of its own pictures; "
                                       "'orvessa-convert texture --repair' mends it"));
  const ProgramRun repaired = Convert({"texture", "--repair", "--stellarium", In("share")});
  EXPECT_EQ(repaired.err, "");
  ASSERT_EQ(repaired.code, kOk);
  // The entry for m1.png is gone because the reference now supplies it, and the user's own entry
  // stays. Line ends, tabs and the spelling of the other members are as before.
  EXPECT_EQ(Read(UserFile()), "{\r\n\t\"shortName\": \"Nebulae\",\r\n\t\"subTiles\" : [\r\n\t{\"$ref\" : \"" +
                                  Referred(In("share/nebulae/default/textures.json")) + "\"},\r\n\t{\"imageUrl\" : \"mine.png\"}\r\n\t]\r\n}\r\n");
  EXPECT_EQ(Read(UserFile() + ".bak"), copied);
  // A second look must find nothing more to warn about, which shows that the repair settles the
  // state the warning is about.
  EXPECT_EQ(Convert({"texture", "--list", "--stellarium", In("share")}).err, "");
}

// --into the user's own Stellarium file: made with the reference, and a
// file that hides Stellarium's pictures is said to.
TEST_F(StellariumFoldersTest, IntoTheUsersFileKeepsStellariumsOwnToo) {
  fs::create_directories(In("user/nebulae/default"));
  // The test makes no mine.png, so this run also shows that the path is written as given and that
  // a picture that is not there is no error here.
  const ProgramRun made = Convert({"texture", "--wcs", kSolution, "--image", "mine.png", "--into", UserFile(),
                                   "--stellarium", In("share")});
  EXPECT_EQ(made.err, "");
  ASSERT_EQ(made.code, kOk);
  EXPECT_TRUE(Read(UserFile()).find("\"subTiles\" : [\n        {\"$ref\" : \"" + Referred(In("share/nebulae/default/textures.json")) +
                                    "\"},\n        {\n            \"imageUrl\" : \"mine.png\"") != std::string::npos)
      << Read(UserFile());

  Write(UserFile(), kInstalled);  // the old advice: Stellarium's file copied
  const ProgramRun hiding = Convert({"texture", "--wcs", kSolution, "--image", "mine.png", "--into", UserFile()});
  // Counts 2 because neither Stellarium's m1.png nor the newly added mine.png is in the user's
  // folder. The entry is written all the same, so this is a warning with code 0.
  EXPECT_EQ(hiding.err, Err(UserFile() + ": warning: it does not include Stellarium's own textures.json, and 2 of its "
                                         "pictures are not beside it, so Stellarium draws none of its own pictures; "
                                         "'orvessa-convert texture --repair' mends it"));
  EXPECT_EQ(hiding.code, kOk);
}

TEST_F(StellariumFoldersTest, WithoutAnInstallationNoFileIsMade) {
  fs::create_directories(In("empty"));
  const ProgramRun run = Convert({"texture", "--wcs", kSolution, "--image", In("my m42.png"), "--install", "--stellarium", In("empty")});
  EXPECT_EQ(run.err, Err("--stellarium: " + In("empty") + " has no nebulae/default/textures.json"));
  EXPECT_EQ(run.code, kUsage);
  // Set-up only names this folder, so its absence shows that the program refused before creating
  // anything, folders included.
  EXPECT_FALSE(fs::exists(In("user")));
}

}  // namespace
}  // namespace orvessa::testing
