// The Windows file operations of the textures.json writer, in a folder whose name has spaces and letters
// outside ASCII (as a user's "C:\Users\Zoë Müller\AppData\Roaming" has): the replacement keeps the old
// file whole and as .bak, leaves no temporary file, refuses a read-only target, a folder and a device, and
// the lock keeps a second writer out. Files are made and read here with the -W functions directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// <windows.h> defines ReplaceFile as ReplaceFileW; the store's own is meant.
#undef ReplaceFile
#include "texture/file_store.h"

namespace orvessa::texture {
namespace {

std::string Utf8(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

class FileStoreWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::wstring(temp) + L"Orvessa t\u00E9st \u2604 " + std::to_wstring(GetCurrentProcessId()) + L" " +
              std::wstring(info->name(), info->name() + std::strlen(info->name()));
    RemoveAll();
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr)) << GetLastError();
    target_ = folder_ + L"\\textures \u00E9toiles.json";
  }
  void TearDown() override { RemoveAll(); }

  void RemoveAll() {
    for (const std::wstring& name : Names()) {
      const std::wstring path = folder_ + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }

  // The folder's entries, sorted by FindFirstFile's order (alphabetical on NTFS and under Wine).
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  static void Write(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD wrote = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
    CloseHandle(file);
    ASSERT_EQ(wrote, bytes.size());
  }

  static std::string Read(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
  }

  std::wstring folder_;
  std::wstring target_;
};

TEST_F(FileStoreWindows, ReplacesAnExistingFileKeepingTheOldAsBak) {
  Write(target_, "old\r\n");
  const FileStatus status = ReplaceFile(Utf8(target_), "new\n");
  ASSERT_TRUE(status.ok()) << status.message;
  EXPECT_EQ(Read(target_), "new\n");
  EXPECT_EQ(Read(target_ + L".bak"), "old\r\n");
  // Nothing else: no temporary file is left.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"textures \u00E9toiles.json", L"textures \u00E9toiles.json.bak"}));
  // Again: the .bak that exists is replaced as well.
  ASSERT_TRUE(ReplaceFile(Utf8(target_), "newer\n").ok());
  EXPECT_EQ(Read(target_), "newer\n");
  EXPECT_EQ(Read(target_ + L".bak"), "new\n");
}

TEST_F(FileStoreWindows, MakesANewFileWithoutBak) {
  ASSERT_TRUE(ReplaceFile(Utf8(target_), "{}\n").ok());
  EXPECT_EQ(Read(target_), "{}\n");
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"textures \u00E9toiles.json"}));
}

// Each way the replacement is refused or fails: the old file whole, no .bak made, nothing left beside it.
TEST_F(FileStoreWindows, FailuresLeaveTheOldFileWhole) {
  struct Row {
    const char* edge;
    FileError expected;
    bool readOnly;       // the target has FILE_ATTRIBUTE_READONLY
    bool heldOpen;       // another program holds the target open without FILE_SHARE_DELETE
  };
  const Row rows[] = {
      {"read_only_target", FileError::ReadOnly, true, false},
      {"target_open_in_another_program", FileError::Busy, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    Write(target_, "old\n");
    if (row.readOnly) SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (row.heldOpen) {
      held = CreateFileW(target_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    const FileStatus status = ReplaceFile(Utf8(target_), "new\n");
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(status.error, row.expected) << status.message;
    EXPECT_FALSE(status.message.empty());
    EXPECT_EQ(Read(target_), "old\n");
    // The .bak may hold the old text (it is taken first); no temporary file may stay.
    for (const std::wstring& name : Names()) {
      EXPECT_TRUE(name == L"textures \u00E9toiles.json" || name == L"textures \u00E9toiles.json.bak") << Utf8(name);
    }
    SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((target_ + L".bak").c_str());
  }
}

TEST_F(FileStoreWindows, ReadsOnlyRegularFilesWithinTheCap) {
  Write(target_, "0123456789");
  ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\a folder").c_str(), nullptr));
  struct Row {
    const char* edge;
    std::string path;
    std::uint64_t cap;
    FileError expected;
    std::string bytes;
  };
  const Row rows[] = {
      {"whole_file", Utf8(target_), 10, FileError::None, "0123456789"},
      {"one_byte_over_the_cap", Utf8(target_), 9, FileError::TooLarge, ""},
      {"missing", Utf8(folder_ + L"\\none.json"), 10, FileError::Missing, ""},
      {"folder", Utf8(folder_ + L"\\a folder"), 10, FileError::NotRegular, ""},
      {"device", "NUL", 10, FileError::NotRegular, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    std::string bytes;
    const FileStatus status = ReadRegularFile(row.path, row.cap, bytes);
    EXPECT_EQ(status.error, row.expected) << status.message;
    if (row.expected == FileError::None) {
      EXPECT_EQ(bytes, row.bytes);
    }
  }
}

TEST_F(FileStoreWindows, TheLockKeepsASecondWriterOut) {
  std::unique_ptr<FileLock> first;
  ASSERT_TRUE(LockForWriting(Utf8(target_), 0, first).ok());
  std::unique_ptr<FileLock> second;
  const FileStatus busy = LockForWriting(Utf8(target_), 0, second);
  EXPECT_EQ(busy.error, FileError::Busy) << busy.message;
  EXPECT_EQ(second, nullptr);
  first.reset();
  EXPECT_TRUE(LockForWriting(Utf8(target_), 0, second).ok());
}

// The temporaries are named as on POSIX (".NAME.orvessa-" and six letters,
// or "bak" for the .bak's link), so that either system's writer finds them.
TEST_F(FileStoreWindows, RemovesOnlyTemporariesOfThisFile) {
  for (const wchar_t* name : {L".textures \u00E9toiles.json.orvessa-Ab12Cd", L".textures \u00E9toiles.json.orvessa-bak",
                              L"textures \u00E9toiles.json.notes", L"textures \u00E9toiles.json.bak",
                              L".other.json.orvessa-Ab12Cd"}) {
    Write(folder_ + L"\\" + name, "x");
  }
  RemoveStaleTemporaries(Utf8(target_));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L".other.json.orvessa-Ab12Cd", L"textures \u00E9toiles.json.bak",
                                                L"textures \u00E9toiles.json.notes"}));
}

TEST_F(FileStoreWindows, CopyNeverOverwrites) {
  const std::wstring picture = folder_ + L"\\M42 \u00E9t\u00E9.png";
  Write(picture, "picture");
  const std::wstring copy = folder_ + L"\\copie \u2604.png";
  ASSERT_TRUE(CopyNewFile(Utf8(picture), Utf8(copy)).ok());
  EXPECT_EQ(Read(copy), "picture");
  Write(copy, "theirs");
  EXPECT_FALSE(CopyNewFile(Utf8(picture), Utf8(copy)).ok());
  EXPECT_EQ(Read(copy), "theirs");
}

}  // namespace
}  // namespace orvessa::texture
