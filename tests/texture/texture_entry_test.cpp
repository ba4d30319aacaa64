// The entry's JSON text, the winding of typed corners, and --into's merge
// into a user's textures.json, read back with nlohmann-json.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "core/number_text.h"
#include "texture/texture_entry.h"
#include "texture/textures_file.h"
#include "tests/texture/temp_folder.h"

namespace orvessa::texture {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Stellarium's own M1 entry (nebulae/default/textures.json of 0.22), which
// it draws: bottom-left, bottom-right, top-right, top-left.
const std::array<SkyPoint, 4> kM1 = {{{83.6970, 21.9454}, {83.5510, 21.9559}, {83.5621, 22.0906}, {83.7082, 22.0803}}};

TEST(Winding, StellariumsOwnEntryIsUprightItsMirrorIsMirrored) {
  const QuadResult upright = QuadFromCorners(kM1);
  ASSERT_TRUE(upright.corners) << upright.error;
  EXPECT_FALSE(upright.mirrored);
  EXPECT_EQ((*upright.corners)[0].texture, (TexturePoint{0, 0}));
  EXPECT_EQ((*upright.corners)[2].texture, (TexturePoint{1, 1}));

  // The same picture mirrored left to right: its bottom-left corner is M1's
  // bottom-right. Stellarium gets the same counterclockwise polygon, with
  // the texture mirrored.
  const QuadResult mirrored = QuadFromCorners({kM1[1], kM1[0], kM1[3], kM1[2]});
  ASSERT_TRUE(mirrored.corners);
  EXPECT_TRUE(mirrored.mirrored);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*mirrored.corners)[i].sky.ra, kM1[i].ra);
    EXPECT_EQ((*mirrored.corners)[i].sky.dec, kM1[i].dec);
  }
  EXPECT_EQ((*mirrored.corners)[0].texture, (TexturePoint{1, 0}));
  EXPECT_EQ((*mirrored.corners)[1].texture, (TexturePoint{0, 0}));
  EXPECT_EQ((*mirrored.corners)[2].texture, (TexturePoint{0, 1}));
  EXPECT_EQ((*mirrored.corners)[3].texture, (TexturePoint{1, 1}));

  // Two corners swapped: a bow tie, no picture.
  const QuadResult twisted = QuadFromCorners({kM1[0], kM1[2], kM1[1], kM1[3]});
  EXPECT_FALSE(twisted.corners);
  EXPECT_FALSE(twisted.error.empty());
}

Quad M1Quad() { return *QuadFromCorners(kM1).corners; }

TEST(Entry, MembersInOrderFourDecimalsAndDefaults) {
  EntryFields fields;
  fields.imageUrl = "m1.png";
  const EntryResult entry = EntryJson(M1Quad(), fields);
  ASSERT_FALSE(entry.json.empty()) << entry.error;
  EXPECT_EQ(entry.json,
            "{\n"
            "  \"imageUrl\" : \"m1.png\",\n"
            "  \"worldCoords\" : [[[83.6970, 21.9454], [83.5510, 21.9559], [83.5621, 22.0906], [83.7082, 22.0803]]],\n"
            "  \"textureCoords\" : [[[0,0], [1,0], [1,1], [0,1]]],\n"
            "  \"minResolution\" : 0.1359,\n"
            "  \"maxBrightness\" : 13,\n"
            "  \"shortName\" : \"m1\"\n"
            "}");
  // minResolution: the longest side rounded up to four decimals; astropy's
  // SkyCoord.separation gives 0.13582236 degrees for the bottom one.
}

TEST(Entry, StringsEscapedAndNumbersWithAPoint) {
  EntryFields fields;
  fields.imageUrl = "pics\\m 42 \"Orion\".jpg";
  fields.shortName = "M42 \xE2\x80\x94 Orion\tNebula\x01";
  fields.credits = {"J. Doe", "Jane \"JD\" Doe, \xC3\x85sa", "https://example.org/?a=1&b=\\"};
  fields.minResolution = 0.25;
  fields.maxBrightness = 14.5;
  const EntryResult entry = EntryJson(M1Quad(), fields);
  ASSERT_FALSE(entry.json.empty()) << entry.error;
  const Json parsed = Json::parse(entry.json);  // valid JSON on its own
  EXPECT_EQ(parsed["imageUrl"], fields.imageUrl);
  EXPECT_EQ(parsed["shortName"], fields.shortName);
  EXPECT_EQ(parsed["imageCredits"]["short"], "J. Doe");
  EXPECT_EQ(parsed["imageCredits"]["full"], fields.credits.full);
  EXPECT_EQ(parsed["imageCredits"]["infoUrl"], fields.credits.infoUrl);
  EXPECT_EQ(parsed["minResolution"], 0.25);
  EXPECT_EQ(parsed["maxBrightness"], 14.5);
  EXPECT_EQ(parsed["worldCoords"][0][0][0], 83.697);
  EXPECT_NE(entry.json.find("[83.6970, 21.9454]"), std::string::npos);
  std::vector<std::string> keys;
  for (const auto& [key, value] : parsed.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"imageUrl", "worldCoords", "textureCoords", "minResolution",
                                            "maxBrightness", "imageCredits", "shortName"}));
}

TEST(Entry, TextThatIsNotUtf8IsRefused) {
  EntryFields fields;
  fields.imageUrl = "m1.png";
  fields.credits.shortText = "Caf\xE9";  // Latin-1
  const EntryResult entry = EntryJson(M1Quad(), fields);
  EXPECT_TRUE(entry.json.empty());
  EXPECT_EQ(entry.error, "the short credits is not UTF-8 text");
}

// A file as Stellarium reads it, whose numbers may start with a bare point
// ("-.9794"), which --into keeps as they are.
Json ParseAsStellarium(const std::string& text) {
  return Json::parse(std::regex_replace(text, std::regex(R"(([\[,:\s-])\.([0-9]))"), "$010.$2"));
}

// --into, in a folder of its own.
class TexturesFileTest : public orvessa::testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    path_ = In("textures.json");
  }
  static std::string Entry(const std::string& url) {
    EntryFields fields;
    fields.imageUrl = url;
    return EntryJson(M1Quad(), fields).json;
  }

  std::string path_;
};

// A user's file: members of its own, entries of every kind, and numbers
// written as Stellarium's own file writes them (".9794").
const std::string kUserFile = R"({
	"shortName": "My pictures",
	"description": "Kept as it is",
	"minResolution" : 0.05,
	"alphaBlend" : true,
	"subTiles" : [
	{
		"imageCredits": {"short" : "A. B."},
		"imageUrl" : "m2.png",
		"worldCoords" : [[[323.4989,-.9794], [323.22,-.9794], [323.2201,-.6994], [323.499,-.6994]]],
		"textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]],
		"minResolution" : 0.266023154,
		"maxBrightness" : 13.9,
		"birthJD": 2106215.0
	},
	{
		"imageUrl" : "m1.png",
		"worldCoords" : [[[1,2], [3,4], [5,6], [7,8]]],
		"textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]],
		"minResolution" : 1
	},
	{"imageUrl" : "m3.png", "custom" : {"z" : 1, "a" : [true, null, "\u00e9"]}, "minResolution" : 0.2}
	]
}
)";

TEST_F(TexturesFileTest, ReplacesTheSameImageUrlAndKeepsEverythingElse) {
  Write(path_, kUserFile);
  const AddResult added = AddToTexturesFile(path_, Entry("m1.png"));
  ASSERT_TRUE(added.ok) << added.error;
  EXPECT_TRUE(added.replaced);
  EXPECT_EQ(Read(path_ + ".bak"), kUserFile);
  const Json after = ParseAsStellarium(Read(path_));
  ASSERT_EQ(after["subTiles"].size(), 3u);
  EXPECT_EQ(after["shortName"], "My pictures");
  EXPECT_EQ(after["description"], "Kept as it is");
  // The others as they were, byte for byte (".9794" too).
  EXPECT_NE(Read(path_).find("[[[323.4989,-.9794], [323.22,-.9794], [323.2201,-.6994], [323.499,-.6994]]]"),
            std::string::npos);
  EXPECT_EQ(after["subTiles"][0]["worldCoords"][0][0][1], -0.9794);
  EXPECT_EQ(after["subTiles"][0]["birthJD"], 2106215.0);
  EXPECT_EQ(after["subTiles"][2].dump(), R"({"imageUrl":"m3.png","custom":{"z":1,"a":[true,null,"é"]},"minResolution":0.2})");
  // The new one in the old one's place, written exactly as EntryJson wrote it.
  EXPECT_EQ(after["subTiles"][1], Json::parse(Entry("m1.png")));
  EXPECT_NE(Read(path_).find("[83.6970, 21.9454], [83.5510, 21.9559]"), std::string::npos);
  std::vector<std::string> keys;
  for (const auto& [key, value] : after.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"shortName", "description", "minResolution", "alphaBlend", "subTiles"}));
}

TEST_F(TexturesFileTest, AddsANewImageUrlAtTheEndAndMakesAMissingFile) {
  Write(path_, kUserFile);
  const AddResult added = AddToTexturesFile(path_, Entry("m42.jpg"));
  ASSERT_TRUE(added.ok) << added.error;
  EXPECT_FALSE(added.replaced);
  const Json after = ParseAsStellarium(Read(path_));
  ASSERT_EQ(after["subTiles"].size(), 4u);
  EXPECT_EQ(after["subTiles"][3]["imageUrl"], "m42.jpg");

  const std::string fresh = (folder_ / "new.json").string();
  const AddResult created = AddToTexturesFile(fresh, Entry("m42.jpg"));
  ASSERT_TRUE(created.ok) << created.error;
  EXPECT_TRUE(created.created);
  EXPECT_FALSE(fs::exists(fresh + ".bak"));
  const Json made = Json::parse(Read(fresh));
  EXPECT_EQ(made["subTiles"].size(), 1u);
  EXPECT_TRUE(made.contains("minResolution"));
}

// A textures.json that is a link to the real one (kept elsewhere): the
// real one is replaced, its mode kept, and the link stays a link.
TEST_F(TexturesFileTest, ALinkKeepsPointingAtTheFileItNames) {
#ifdef _WIN32
  // MinGW's std::filesystem makes no symbolic links (and Windows lets only
  // an administrator or a developer-mode user make them).
  GTEST_SKIP() << "no symbolic links here";
#endif
  fs::create_directories(In("real"));
  const std::string real = In("real/textures.json");
  Write(real, kUserFile);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, path_);
  const AddResult added = AddToTexturesFile(path_, Entry("m42.jpg"));
  ASSERT_TRUE(added.ok) << added.error;
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(ParseAsStellarium(Read(real))["subTiles"].size(), 4u);
  EXPECT_EQ(Read(real + ".bak"), kUserFile);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(TexturesFileTest, AFileThatDoesNotParseIsLeftByteForByte) {
  const std::string broken = std::string(kUserFile).replace(kUserFile.find("\"m3.png\","), 9, "\"m3.png\" ");
  Write(path_, broken);
  const AddResult added = AddToTexturesFile(path_, Entry("m42.jpg"));
  EXPECT_FALSE(added.ok);
  EXPECT_FALSE(added.unreadable);
  EXPECT_TRUE(added.error.starts_with("does not parse as JSON (line 22, column ")) << added.error;
  EXPECT_TRUE(added.error.ends_with("); it is left as it is")) << added.error;
  EXPECT_EQ(Read(path_), broken);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no .bak, no temporary
}

TEST_F(TexturesFileTest, SubTilesThatAreNoListAreRefused) {
  Write(path_, R"({"subTiles" : {"imageUrl" : "m1.png"}})");
  const AddResult added = AddToTexturesFile(path_, Entry("m42.jpg"));
  EXPECT_FALSE(added.ok);
  EXPECT_EQ(added.error, "its \"subTiles\" member is not a list; it is left as it is");
  EXPECT_EQ(Read(path_), R"({"subTiles" : {"imageUrl" : "m1.png"}})");
}

}  // namespace
}  // namespace orvessa::texture
