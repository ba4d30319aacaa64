// orvessa-convert texture --max-side and --black-point: the copy beside the
// picture, its size, its levels, the entry that names it with the same sky,
// and the word on a grey background.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/cli/program_run.h"
#include "tests/texture/temp_folder.h"

namespace orvessa::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const std::string kSolution = std::string(ORVESSA_TEXTURE_DATA) + "/irac_sip.hdr";

ProgramRun Convert(std::vector<std::string> arguments) {
  ProgramInput input;
  input.arguments = std::move(arguments);
  input.locale = "C";
  return RunProgram(ORVESSA_CONVERT, input);
}

class PictureCopyTest : public TempFolderTest {
 protected:
  // The solution's 256 x 256 picture at one grey level, with a lighter square
  // (a "star") so that a copy keeps something above the background.
  void MakePicture(const std::string& name, int level) {
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(QColor(level, level, level));
    for (int y = 100; y < 110; ++y) {
      for (int x = 100; x < 110; ++x) picture.setPixelColor(x, y, QColor(200, 200, 200));
    }
    ASSERT_TRUE(picture.save(QString::fromStdString(In(name))));
  }
  Json Entry(const ProgramRun& run) { return Json::parse(run.out); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(folder_)) names.push_back(file.path().filename().string());
    return names;
  }
};

struct CopyCase {
  const char* name;
  std::vector<std::string> options;
  int level;                // the picture's background
  const char* copy;         // the copy's name, "" for none
  int width, height;        // the copy's size
  int copiedLevel;          // its background's level
  bool noteOnBackground;    // a word on a grey background
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyCaseTest : public PictureCopyTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyCaseTest, TheCopyAndItsEntry) {
  const CopyCase& c = GetParam();
  MakePicture("irac.png", c.level);
  std::vector<std::string> arguments = {"texture", "--wcs", kSolution, "--rows=bottom-up", "--image", In("irac.png")};
  const ProgramRun plain = Convert(arguments);
  ASSERT_EQ(plain.code, 0) << plain.err;
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const ProgramRun run = Convert(arguments);
  ASSERT_EQ(run.code, 0) << run.err;
  const Json entry = Entry(run);
  // The same sky: one factor for both sides keeps every corner in place.
  EXPECT_EQ(entry["worldCoords"], Entry(plain)["worldCoords"]);
  EXPECT_EQ(entry["textureCoords"], Entry(plain)["textureCoords"]);
  EXPECT_EQ(run.err.find("the background is grey") != std::string::npos, c.noteOnBackground) << run.err;
  if (std::string(c.copy).empty()) {
    EXPECT_EQ(entry["imageUrl"], In("irac.png"));
    EXPECT_EQ(Files(), std::vector<std::string>{"irac.png"});
    return;
  }
  EXPECT_EQ(entry["imageUrl"], In(c.copy));
  const QImage copy(QString::fromStdString(In(c.copy)));
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.width(), c.width);
  EXPECT_EQ(copy.height(), c.height);
  EXPECT_EQ(qGray(copy.pixel(2, 2)), c.copiedLevel);
  EXPECT_NE(run.err.find("wrote " + std::string(c.copy) + " (" + std::to_string(c.width) + " x " +
                         std::to_string(c.height) + " pixels)"),
            std::string::npos)
      << run.err;
}

// Black point L: a level v becomes (v - L) * 255 / (255 - L), rounded; 0 at
// or below L. 60 with L 30: 30 * 255 / 225 = 34.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyCaseTest,
    ::testing::Values(CopyCase{"scaled_to_a_quarter", {"--max-side", "64"}, 0, "irac-64px.png", 64, 64, 0, false},
                      CopyCase{"no_larger_than_the_side", {"--max-side", "256"}, 0, "", 0, 0, 0, false},
                      CopyCase{"grey_background_said", {"--max-side", "128"}, 60, "irac-128px.png", 128, 128, 60, true},
                      CopyCase{"black_point_darkens", {"--black-point", "30"}, 60, "irac-black30.png", 256, 256, 34,
                               true},
                      CopyCase{"black_point_makes_black", {"--black-point", "60"}, 60, "irac-black60.png", 256, 256,
                               0, false},
                      CopyCase{"both", {"--max-side", "32", "--black-point", "60"}, 60, "irac-32px-black60.png", 32,
                               32, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// 6000 x 6000 pixels decode to 144 MB, over Qt's own limit of 128 MB:
// such a picture, the kind --max-side is for, is still read and scaled.
TEST_F(PictureCopyTest, PictureOverQtsDefaultLimitIsScaled) {
  QImage picture(6000, 6000, QImage::Format_RGB32);
  picture.fill(QColor(10, 10, 10));
  ASSERT_TRUE(picture.save(QString::fromStdString(In("mosaic.png"))));
  Write(In("mosaic.hdr"), "IMAGEW  = 6000\nIMAGEH  = 6000\nCTYPE1  = 'RA---TAN'\nCTYPE2  = 'DEC--TAN'\n"
                          "CRVAL1  = 83.0\nCRVAL2  = 20.0\nCRPIX1  = 3000.5\nCRPIX2  = 3000.5\n"
                          "CDELT1  = -0.00001\nCDELT2  = 0.00001\nRADESYS = 'ICRS'\nEND\n");
  const ProgramRun run = Convert({"texture", "--wcs", In("mosaic.hdr"), "--image", In("mosaic.png"), "--max-side", "600"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Entry(run)["imageUrl"], In("mosaic-600px.png"));
  const QImage copy(QString::fromStdString(In("mosaic-600px.png")));
  EXPECT_EQ(copy.size(), QSize(600, 600));
  EXPECT_EQ(qGray(copy.pixel(300, 300)), 10);
}

TEST_F(PictureCopyTest, FaultsWriteNothing) {
  MakePicture("irac.png", 0);
  struct Row {
    const char* name;
    std::vector<std::string> options;
    const char* words;
  };
  const Row rows[] = {
      {"side_not_whole", {"--max-side", "64.5"}, "--max-side is a whole number from 16 to 65536, not 64.5"},
      {"side_too_small", {"--max-side", "8"}, "--max-side is a whole number from 16 to 65536, not 8"},
      {"black_point_too_high", {"--black-point", "255"}, "--black-point is a whole number from 0 to 254, not 255"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"texture", "--wcs", kSolution, "--image", In("irac.png")};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    const ProgramRun run = Convert(arguments);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(row.words), std::string::npos) << run.err;
    EXPECT_EQ(run.code, 64);
  }
  const ProgramRun noPicture = Convert({"texture", "--wcs", kSolution, "--max-side", "64"});
  EXPECT_NE(noPicture.err.find("--max-side and --black-point apply to a picture (--solve or --image)"),
            std::string::npos);
  EXPECT_EQ(noPicture.code, 64);
  EXPECT_EQ(Files(), std::vector<std::string>{"irac.png"});
}

}  // namespace
}  // namespace orvessa::testing
