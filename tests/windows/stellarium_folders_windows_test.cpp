// Stellarium's folders on Windows: the installation from its uninstall registration (the newest of
// several, with a non-ASCII folder), else the Program Files folder; the user's under the roaming
// application data. The registrations are made here under the current user's Uninstall key and removed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "texture/stellarium_folders_windows.h"

namespace orvessa::texture {
namespace {

constexpr const wchar_t* kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::string Utf8(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

struct Registration {
  const wchar_t* key;
  const wchar_t* displayName;
  const wchar_t* version;
  const wchar_t* valueName;  // InstallLocation, or Inno Setup's own value
  const wchar_t* folder;
};

class StellariumFoldersWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::wstring& key : made_) RegDeleteKeyW(HKEY_CURRENT_USER, (kUninstall + key).c_str());
  }
  void Register(const Registration& r) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kUninstall) + r.key).c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    made_.push_back(r.key);
    auto set = [&](const wchar_t* name, const wchar_t* value) {
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    };
    set(L"DisplayName", r.displayName);
    set(L"DisplayVersion", r.version);
    set(r.valueName, r.folder);
    RegCloseKey(key);
  }
  std::vector<std::wstring> made_;
};

TEST_F(StellariumFoldersWindows, NotRegisteredMeansProgramFiles) {
  EXPECT_EQ(RegisteredStellariumFolder(), "");
  EXPECT_EQ(StellariumInstallFolderWindows(), Utf8(Environment(L"ProgramFiles") + L"\\Stellarium"));
}

TEST_F(StellariumFoldersWindows, TheNewestRegistrationWins) {
  // Inno Setup's keys; 24.10 is newer than 24.9, and the trailing backslash goes.
  Register({L"Stellarium_is1", L"Stellarium 24.9", L"24.9", L"InstallLocation", L"D:\\Old Stellarium\\"});
  Register({L"Stellarium 24.10_is1", L"Stellarium 24.10", L"24.10", L"Inno Setup: App Path",
            L"D:\\Astronomie \u00E9toil\u00E9e\\Stellarium"});
  // Not Stellarium, though its name begins alike.
  Register({L"StellariumScenery_is1", L"StellariumScenery 99", L"99.0", L"InstallLocation", L"D:\\Scenery"});
  EXPECT_EQ(RegisteredStellariumFolder(), "D:\\Astronomie \u00E9toil\u00E9e\\Stellarium");
  EXPECT_EQ(StellariumInstallFolderWindows(), "D:\\Astronomie \u00E9toil\u00E9e\\Stellarium");
}

TEST_F(StellariumFoldersWindows, TheUsersFolderIsUnderAppData) {
  EXPECT_EQ(StellariumUserFolderWindows(), Utf8(Environment(L"APPDATA") + L"\\Stellarium"));
}

}  // namespace
}  // namespace orvessa::texture
