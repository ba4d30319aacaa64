// A user's textures.json as --into changes it: the file's own form kept
// byte for byte around the new entry, files that are no textures.json
// refused and left alone, and the file store's promises (a lock, a
// read-only file, links, owners, leftovers of a killed writer).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "tests/texture/temp_folder.h"
#include "texture/file_store.h"
#include "texture/textures_file.h"

namespace orvessa::texture {
namespace {

namespace fs = std::filesystem;

// An entry as EntryJson writes it: "{", members two blanks in, "}".
const std::string kEntry = "{\n  \"imageUrl\" : \"new.png\",\n  \"worldCoords\" : [[[1, 2], [3, 4]]],\n  \"minResolution\" : 1\n}";

struct FormRow {
  const char* name;
  std::string before;
  std::string after;  // written out by hand from the file's own indentation and line ends
  bool replaced;
};
void PrintTo(const FormRow& row, std::ostream* os) { *os << row.name; }

class KeepsTheFilesForm : public ::testing::TestWithParam<FormRow> {};
TEST_P(KeepsTheFilesForm, AroundTheNewEntry) {
  const MergeResult merged = MergeEntry(GetParam().before, kEntry);
  ASSERT_TRUE(merged.ok) << merged.error;
  EXPECT_EQ(merged.text, GetParam().after);
  EXPECT_EQ(merged.replaced, GetParam().replaced);
}
INSTANTIATE_TEST_SUITE_P(Files, KeepsTheFilesForm, ::testing::Values(
    // Stellarium's own form: CRLF, tabs, coordinate arrays on one line and
    // bare-point numbers, all kept; the new entry indented like M1's.
    FormRow{"stellarium_crlf_tabs",
            "{\r\n\t\"shortName\": \"Nebulae\",\r\n\t\"subTiles\" : [\r\n\t{\r\n\t\t\"imageUrl\" : \"m1.png\",\r\n"
            "\t\t\"worldCoords\" : [[[83.6970, 21.9454], [323.22,-.9794]]]\r\n\t}\r\n\t]\r\n}\r\n",
            "{\r\n\t\"shortName\": \"Nebulae\",\r\n\t\"subTiles\" : [\r\n\t{\r\n\t\t\"imageUrl\" : \"m1.png\",\r\n"
            "\t\t\"worldCoords\" : [[[83.6970, 21.9454], [323.22,-.9794]]]\r\n\t},\r\n\t{\r\n\t\t\"imageUrl\" : \"new.png\",\r\n"
            "\t\t\"worldCoords\" : [[[1, 2], [3, 4]]],\r\n\t\t\"minResolution\" : 1\r\n\t}\r\n\t]\r\n}\r\n",
            false},
    FormRow{"bom_and_one_line_neighbour",
            "\xEF\xBB\xBF{\n  \"subTiles\" : [\n    {\"$ref\" : \"/usr/share/stellarium/nebulae/default/textures.json\"}\n  ]\n}\n",
            "\xEF\xBB\xBF{\n  \"subTiles\" : [\n    {\"$ref\" : \"/usr/share/stellarium/nebulae/default/textures.json\"},\n"
            "    {\n      \"imageUrl\" : \"new.png\",\n      \"worldCoords\" : [[[1, 2], [3, 4]]],\n      \"minResolution\" : 1\n"
            "    }\n  ]\n}\n",
            false},
    FormRow{"same_image_replaced_in_its_place",
            "{\n  \"subTiles\" : [\n    {\n      \"imageUrl\" : \"new.png\"\n    },\n    {\"imageUrl\" : \"b.png\"}\n  ]\n}",
            "{\n  \"subTiles\" : [\n    {\n      \"imageUrl\" : \"new.png\",\n      \"worldCoords\" : [[[1, 2], [3, 4]]],\n"
            "      \"minResolution\" : 1\n    },\n    {\"imageUrl\" : \"b.png\"}\n  ]\n}",
            true},
    FormRow{"empty_list",
            "{\n    \"subTiles\" : [ ]\n}\n",
            "{\n    \"subTiles\" : [\n        {\n            \"imageUrl\" : \"new.png\",\n"
            "            \"worldCoords\" : [[[1, 2], [3, 4]]],\n            \"minResolution\" : 1\n        }\n    ]\n}\n",
            false},
    FormRow{"no_list_yet",
            "{\"shortName\" : \"x\"}",
            "{\"shortName\" : \"x\",\n    \"subTiles\" : [\n        {\n            \"imageUrl\" : \"new.png\",\n"
            "            \"worldCoords\" : [[[1, 2], [3, 4]]],\n            \"minResolution\" : 1\n        }\n    ]}",
            false},
    // An element's own subTiles are another level: their new.png is not the list's.
    FormRow{"nested_list_is_not_the_list",
            "{\"a\" : {\"subTiles\" : [{\"imageUrl\" : \"new.png\"}]}, \"subTiles\" : [{\"imageUrl\" : \"x\", \"subTiles\" : "
            "[{\"imageUrl\" : \"new.png\"}]}]}",
            "{\"a\" : {\"subTiles\" : [{\"imageUrl\" : \"new.png\"}]}, \"subTiles\" : [{\"imageUrl\" : \"x\", \"subTiles\" : "
            "[{\"imageUrl\" : \"new.png\"}]},\n    {\n        \"imageUrl\" : \"new.png\",\n"
            "        \"worldCoords\" : [[[1, 2], [3, 4]]],\n        \"minResolution\" : 1\n    }]}",
            false},
    // Escapes and brackets inside strings are no structure.
    FormRow{"brackets_in_strings",
            "{\"n\\\"]}\" : \"[{\", \"subTiles\" : [\"]\\\\\", {\"imageUrl\" : \"new.png\", \"x\" : \"}]\"}]}",
            "{\"n\\\"]}\" : \"[{\", \"subTiles\" : [\"]\\\\\", {\n        \"imageUrl\" : \"new.png\",\n"
            "        \"worldCoords\" : [[[1, 2], [3, 4]]],\n        \"minResolution\" : 1\n    }]}",
            true}));

struct RefusedRow {
  const char* name;
  std::string text;
  std::string error;  // the reader's own words end a syntax error's: only the start is given
};
void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.name; }

// Nested lists "[[[...]]]" inside the list, `levels` deep in all.
std::string Nested(std::size_t levels) {
  return "{\"subTiles\" : " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

class RefusesWhatIsNoTexturesFile : public ::testing::TestWithParam<RefusedRow> {};
TEST_P(RefusesWhatIsNoTexturesFile, WithOneLine) {
  const MergeResult merged = MergeEntry(GetParam().text, kEntry);
  EXPECT_FALSE(merged.ok);
  if (GetParam().error.ends_with("column 19: ")) {
    EXPECT_TRUE(merged.error.starts_with(GetParam().error)) << merged.error;
    EXPECT_TRUE(merged.error.ends_with("; it is left as it is")) << merged.error;
  } else {
    EXPECT_EQ(merged.error, GetParam().error);
  }
  EXPECT_TRUE(merged.text.empty());
}
INSTANTIATE_TEST_SUITE_P(Files, RefusesWhatIsNoTexturesFile, ::testing::Values(
    RefusedRow{"nested_100000_levels", Nested(100000), "is nested deeper than 512 levels; it is left as it is"},
    RefusedRow{"nested_10000_levels", Nested(10000), "is nested deeper than 512 levels; it is left as it is"},
    RefusedRow{"a_list", "[]", "is not a JSON object; it is left as it is"},
    RefusedRow{"subtiles_twice", "{\"subTiles\" : [], \"subTiles\" : []}",
               "has two \"subTiles\" members; it is left as it is"},
    RefusedRow{"subtiles_an_object", "{\"subTiles\" : {}}", "its \"subTiles\" member is not a list; it is left as it is"},
    RefusedRow{"trailing_text", "{\"subTiles\" : []} x",
               "does not parse as JSON (line 1, column 19: "}));

TEST(TexturesNesting, TheLimitIsAParameterAndStellariumsDepthPasses) {
  // Stellarium's entries are six levels deep: object, list, entry, and the
  // three brackets of worldCoords.
  const std::string six = "{\"subTiles\" : [{\"worldCoords\" : [[[1, 2]]]}]}";
  EXPECT_TRUE(ReadTextures(six, {.maxBytes = 1000, .maxDepth = 6}).ok);
  EXPECT_EQ(ReadTextures(six, {.maxBytes = 1000, .maxDepth = 5}).error, "is nested deeper than 5 levels");
  EXPECT_TRUE(ReadTextures(Nested(512)).ok);
  EXPECT_FALSE(ReadTextures(Nested(513)).ok);
}

TEST(TexturesList, ShowsEachElementsNameAndReference) {
  const TexturesSummary summary = ReadTextures(
      "{\"subTiles\" : [{\"$ref\" : \"/a/b.json\"}, {\"imageUrl\" : \"m\\u0031.png\", \"shortName\" : \"M1\", "
      "\"imageCredits\" : {\"shortName\" : \"no\"}}, 3]}");
  ASSERT_TRUE(summary.ok) << summary.error;
  ASSERT_EQ(summary.tiles.size(), 3u);
  EXPECT_EQ(summary.tiles[0].ref, "/a/b.json");
  EXPECT_EQ(summary.tiles[1].imageUrl, "m1.png");
  EXPECT_EQ(summary.tiles[1].shortName, "M1");
  EXPECT_FALSE(summary.tiles[2].isObject);
}

struct RemoveRow {
  const char* name;
  std::size_t index;
  std::string after;
};
void PrintTo(const RemoveRow& row, std::ostream* os) { *os << row.name; }
class RemovesOneElement : public ::testing::TestWithParam<RemoveRow> {};
TEST_P(RemovesOneElement, AndItsComma) {
  const MergeResult removed = RemoveTile("{\r\n\t\"subTiles\" : [\r\n\t{\"a\" : 1},\r\n\t{\"b\" : 2},\r\n\t{\"c\" : 3}\r\n\t]\r\n}",
                                         GetParam().index);
  ASSERT_TRUE(removed.ok) << removed.error;
  EXPECT_EQ(removed.text, GetParam().after);
}
INSTANTIATE_TEST_SUITE_P(Files, RemovesOneElement, ::testing::Values(
    RemoveRow{"first", 0, "{\r\n\t\"subTiles\" : [\r\n\t{\"b\" : 2},\r\n\t{\"c\" : 3}\r\n\t]\r\n}"},
    RemoveRow{"middle", 1, "{\r\n\t\"subTiles\" : [\r\n\t{\"a\" : 1},\r\n\t{\"c\" : 3}\r\n\t]\r\n}"},
    RemoveRow{"last", 2, "{\r\n\t\"subTiles\" : [\r\n\t{\"a\" : 1},\r\n\t{\"b\" : 2}\r\n\t]\r\n}"}));

TEST(TexturesPrepend, PutsAReferenceFirst) {
  const MergeResult merged =
      PrependElement("{\n\t\"subTiles\" : [\n\t{\"imageUrl\" : \"a\"}\n\t]\n}", "{\"$ref\" : \"/s/textures.json\"}");
  ASSERT_TRUE(merged.ok) << merged.error;
  EXPECT_EQ(merged.text, "{\n\t\"subTiles\" : [\n\t{\"$ref\" : \"/s/textures.json\"},\n\t{\"imageUrl\" : \"a\"}\n\t]\n}");
}

// The file store and the writer around it, in a folder of their own.
class FileStoreTest : public orvessa::testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    path_ = In("textures.json");
  }
  // Names in the folder, but the file and its .bak.
  std::set<std::string> Others() const {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_)) {
      const std::string name = item.path().filename().string();
      if (name != "textures.json" && name != "textures.json.bak") names.insert(name);
    }
    return names;
  }
  static std::string EntryFor(const std::string& url) { return "{\n  \"imageUrl\" : \"" + url + "\"\n}"; }
  std::string path_;
};

TEST_F(FileStoreTest, AReadOnlyFileIsRefusedAndNothingChanges) {
  const std::string text = "{\"subTiles\" : []}";
  Write(path_, text);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const AddResult added = AddToTexturesFile(path_, EntryFor("a.png"));
  EXPECT_FALSE(added.ok);
  EXPECT_EQ(added.error, "is read-only; it is left as it is");
  EXPECT_EQ(Read(path_), text);
  EXPECT_FALSE(fs::exists(path_ + ".bak"));
  EXPECT_EQ(Others(), std::set<std::string>{});
  // Writable again, so that the folder can be removed: Windows refuses to
  // delete a read-only file.
  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
TEST_F(FileStoreTest, ADanglingLinkIsFollowedAndStaysALink) {
  fs::create_directories(In("elsewhere"));
  fs::create_symlink("elsewhere/mine.json", path_);
  const AddResult added = AddToTexturesFile(path_, EntryFor("a.png"));
  ASSERT_TRUE(added.ok) << added.error;
  EXPECT_TRUE(added.created);
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(fs::read_symlink(path_), "elsewhere/mine.json");
  EXPECT_TRUE(ReadTextures(Read(In("elsewhere/mine.json"))).tiles.at(0).imageUrl == "a.png");
}
#endif

#ifndef _WIN32
TEST_F(FileStoreTest, WhatIsNoRegularFileIsRefusedAndNeverRead) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);  // no writer: reading it would block for ever
  std::string bytes;
  for (const std::string& path : {path_, std::string("/dev/zero"), folder_.string()}) {
    const FileStatus read = ReadRegularFile(path, 1000, bytes);
    EXPECT_EQ(read.error, FileError::NotRegular) << path;
    EXPECT_EQ(read.message, "is not a regular file") << path;
  }
  const AddResult added = AddToTexturesFile(path_, EntryFor("a.png"));
  EXPECT_EQ(added.error, "is not a regular file; it is left as it is");
  EXPECT_TRUE(fs::is_fifo(path_));

  Write(In("big.json"), std::string(1001, ' '));
  EXPECT_EQ(ReadRegularFile(In("big.json"), 1000, bytes).error, FileError::TooLarge);
  EXPECT_EQ(ReadRegularFile(In("big.json"), 1001, bytes).error, FileError::None);
  EXPECT_EQ(bytes.size(), 1001u);
}
#endif

// Writers at once, each with a picture of its own: every entry is there at
// the end, as each one waits for the lock and reads what the one before
// wrote.
TEST_F(FileStoreTest, WritersAtOnceNeverLoseAnEntry) {
  Write(path_, "{\"subTiles\" : []}");
  constexpr int kWriters = 8, kEach = 5;
  std::vector<std::future<bool>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::async(std::launch::async, [this, w] {
      bool ok = true;
      AddOptions options;
      options.lockWaitSeconds = 600;
      for (int i = 0; i < kEach; ++i) {
        ok = AddToTexturesFile(path_, EntryFor(std::to_string(w) + "-" + std::to_string(i) + ".png"), options).ok && ok;
      }
      return ok;
    }));
  }
  for (auto& writer : writers) EXPECT_TRUE(writer.get());
  std::set<std::string> urls;
  for (const TileSummary& tile : ReadTextures(Read(path_)).tiles) urls.insert(tile.imageUrl);
  EXPECT_EQ(urls.size(), static_cast<std::size_t>(kWriters * kEach));
  EXPECT_EQ(Others(), std::set<std::string>{});  // the lock file goes with its writer
}

TEST_F(FileStoreTest, ASecondWriterThatMayNotWaitFailsAsBusy) {
  Write(path_, "{\"subTiles\" : []}");
  std::unique_ptr<FileLock> held;
  ASSERT_TRUE(LockForWriting(path_, 0, held).ok());
  AddOptions options;
  options.lockWaitSeconds = 0;
  const AddResult added = AddToTexturesFile(path_, EntryFor("a.png"), options);
  EXPECT_FALSE(added.ok);
  EXPECT_EQ(added.error, "another program is writing it; it is left as it is");
  EXPECT_EQ(Read(path_), "{\"subTiles\" : []}");
  held.reset();
  EXPECT_TRUE(AddToTexturesFile(path_, EntryFor("a.png"), options).ok);
}

// What a writer killed between making its temporaries and renaming them
// leaves: the next writer removes them, and nothing else.
TEST_F(FileStoreTest, AKilledWritersTemporariesAreRemovedByTheNext) {
  Write(path_, "{\"subTiles\" : []}");
  Write(In(".textures.json.orvessa-Ab12Cd"), "half");
  Write(In(".textures.json.orvessa-bak"), "{}");
  Write(In("textures.json.lock"), "");  // its lock file, no longer held
  Write(In(".other.json.orvessa-Ab12Cd"), "not this file's");
  Write(In("textures.json.backup"), "the user's own");
  ASSERT_TRUE(AddToTexturesFile(path_, EntryFor("a.png")).ok);
  EXPECT_EQ(Others(), (std::set<std::string>{".other.json.orvessa-Ab12Cd", "textures.json.backup"}));
}

#ifndef _WIN32
// Run by root on a user's file: the new file and its .bak stay the user's.
TEST_F(FileStoreTest, TheOwnerIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  Write(path_, "{\"subTiles\" : []}");
  ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  ASSERT_TRUE(AddToTexturesFile(path_, EntryFor("a.png")).ok);
  for (const std::string& file : {path_, path_ + ".bak"}) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u) << file;
    EXPECT_EQ(info.st_gid, 65534u) << file;
    EXPECT_EQ(info.st_mode & 07777, 0640u) << file;
  }
}
#endif

TEST_F(FileStoreTest, ACopyNeverReplacesAFile) {
  Write(In("picture.png"), "picture");
  Write(In("there.png"), "Stellarium's");
  EXPECT_EQ(CopyNewFile(In("picture.png"), In("there.png")).error, FileError::Exists);
  EXPECT_EQ(Read(In("there.png")), "Stellarium's");
  ASSERT_TRUE(CopyNewFile(In("picture.png"), In("new.png")).ok());
  EXPECT_EQ(Read(In("new.png")), "picture");
  EXPECT_EQ(Others(), (std::set<std::string>{"picture.png", "there.png", "new.png"}));
}

}  // namespace
}  // namespace orvessa::texture
