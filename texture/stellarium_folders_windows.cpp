/*
 * Reads Stellarium's folders from the registry and the shell's known folders.
 * RegisteredStellariumFolder passes one Found through three Search calls, so the newest version
 * over all of them wins, and the install lookup falls back on Program Files only when that finds
 * nothing. Text stays UTF-16 until the public functions convert it with Utf8; a failed lookup
 * becomes an empty string rather than an error.
 */
#include "texture/stellarium_folders_windows.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shlobj.h>

#include <cwchar>
#include <string_view>
#include <vector>

namespace orvessa::texture {

namespace {

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                          nullptr);
  }
  return text;
}

// Stops at three characters so that "C:\" keeps its backslash: "C:" alone would mean the current
// folder of that drive.
std::wstring WithoutTrailingSlash(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

// A REG_SZ or REG_EXPAND_SZ value, expanded; "" when missing.
std::wstring StringValue(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || bytes == 0 || bytes > 64 * 1024) {
    return {};
  }
  // Registry strings may be stored without their terminator; the extra element guarantees one for
  // wcslen below. Eight bytes of "24.4" give five elements, the last zero.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS) {
    return {};
  }
  value.resize(std::wcslen(value.c_str()));
  if (type == REG_EXPAND_SZ) {
    // The size counts the terminator, hence the resize to one less; if the second call disagrees,
    // the unexpanded text is returned.
    const DWORD size = ::ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    std::wstring expanded(size, L'\0');
    if (size > 0 && ::ExpandEnvironmentStringsW(value.c_str(), expanded.data(), size) == size) {
      expanded.resize(size - 1);
      return expanded;
    }
  }
  return value;
}

// "24.4" -> {24, 4}; the parts compare as numbers, so that 24.10 is newer than 24.9.
std::vector<unsigned long> VersionParts(const std::wstring& version) {
  std::vector<unsigned long> parts;
  const wchar_t* at = version.c_str();
  while (*at != L'\0') {
    wchar_t* end = nullptr;
    parts.push_back(std::wcstoul(at, &end, 10));
    // Text that does not start with a number ends here, leaving {0}; empty text gives {}.
    if (end == at) break;
    at = end;
    while (*at != L'\0' && (*at < L'0' || *at > L'9')) ++at;
  }
  return parts;
}

struct Found {
  std::wstring folder;
  std::vector<unsigned long> version;
};

// Stellarium's registrations under one Uninstall key; the newest goes to `best`.
void Search(HKEY root, REGSAM view, Found& best) {
  HKEY uninstall = nullptr;
  if (::RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0, KEY_READ | view,
                      &uninstall) != ERROR_SUCCESS) {
    return;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    // Set anew each round, since the call overwrites it with the length of the name it returned.
    DWORD length = static_cast<DWORD>(std::size(name));
    const LONG status = ::RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    HKEY entry = nullptr;
    if (::RegOpenKeyExW(uninstall, name, 0, KEY_READ | view, &entry) != ERROR_SUCCESS) continue;
    // Its installer names it "Stellarium 24.4" (Inno Setup, "Stellarium_is1").
    const std::wstring display = StringValue(entry, L"DisplayName");
    if (display == L"Stellarium" || display.starts_with(L"Stellarium ")) {
      std::wstring folder = StringValue(entry, L"InstallLocation");
      if (folder.empty()) folder = StringValue(entry, L"Inno Setup: App Path");
      const std::vector<unsigned long> version = VersionParts(StringValue(entry, L"DisplayVersion"));
      // Strictly newer, so on equal versions the earlier find stays. An entry without a version
      // has no parts and compares lowest: {} < {24, 4} < {24, 4, 1}.
      if (!folder.empty() && (best.folder.empty() || version > best.version)) {
        best.folder = WithoutTrailingSlash(folder);
        best.version = version;
      }
    }
    ::RegCloseKey(entry);
  }
  ::RegCloseKey(uninstall);
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  // The shell allocates the path, so it is copied before being freed; the free is due on failure
  // too, and accepts null.
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr) folder = path;
  ::CoTaskMemFree(path);
  return WithoutTrailingSlash(folder);
}

}  // namespace

std::string RegisteredStellariumFolder() {
  Found best;
  Search(HKEY_CURRENT_USER, 0, best);
  // Both views are named, so a 32-bit and a 64-bit build of this program search the same keys.
  Search(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, best);
  Search(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, best);
  return Utf8(best.folder);
}

std::string StellariumUserFolderWindows() {
  const std::wstring roaming = KnownFolder(FOLDERID_RoamingAppData);
  // Without the check an unknown folder would yield "\Stellarium", at the root of the current
  // drive.
  return roaming.empty() ? std::string() : Utf8(roaming + L"\\Stellarium");
}

std::string StellariumInstallFolderWindows() {
  std::string registered = RegisteredStellariumFolder();
  if (!registered.empty()) return registered;
  const std::wstring programs = KnownFolder(FOLDERID_ProgramFiles);
  return programs.empty() ? std::string() : Utf8(programs + L"\\Stellarium");
}

}  // namespace orvessa::texture
