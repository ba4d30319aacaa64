/*
 * Derives Stellarium's folders from a FolderEnvironment and prepares the textures.json text that
 * refers to its installed pictures. CurrentEnvironment takes the snapshot that UserFolder and
 * InstallationCandidates work from. FindInstallation then tests the candidates on disk, and the
 * path NebulaFile builds for the folder it picks can go into ReferenceElement and
 * NewUserTexturesFile. Nothing here writes a file: the functions return paths, text or findings.
 */
#include "texture/stellarium_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#if defined(_WIN32)
#include "texture/stellarium_folders_windows.h"
#endif

namespace orvessa::texture {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so an empty STEL_USERDIR falls through to the next
  // choice in UserFolder.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The system's own separator between the names, since these paths are
// shown to the user: a backslash on Windows, where a "/" inside
// "C:\Users\me" reads as a mistake.
#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// `name` is written with "/" between its parts.
std::string Joined(const std::string& folder, std::string name) {
  if constexpr (kSeparator != '/') std::replace(name.begin(), name.end(), '/', kSeparator);
  // No second separator after one that is there: "C:\" and "Stellarium" give "C:\Stellarium". An
  // empty folder gives the name alone, a relative path.
  return folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder + name : folder + kSeparator + name;
}

}  // namespace

FolderEnvironment CurrentEnvironment() {
  return {Variable("STEL_USERDIR"), Variable("HOME"), Variable("APPDATA"), Variable("ProgramFiles")};
}

std::optional<std::string> UserFolder(const FolderEnvironment& environment) {
  // Taken as it stands, with nothing appended, whereas the other variables name a parent folder.
  if (environment.stelUserDir) return environment.stelUserDir;
#if defined(_WIN32)
  if (environment.appData) return Joined(*environment.appData, "Stellarium");
#elif defined(__APPLE__)
  if (environment.home) return Joined(*environment.home, "Library/Application Support/Stellarium");
#else
  if (environment.home) return Joined(*environment.home, ".stellarium");
#endif
  return std::nullopt;
}

std::vector<std::string> InstallationCandidates(const FolderEnvironment& environment) {
  std::vector<std::string> candidates;
  // FindInstallation takes the first that fits, so the order of these pushes is the order of
  // preference.
  if (auto registered = InstallationFromRegistry()) candidates.push_back(std::move(*registered));
#if defined(_WIN32)
  if (environment.programFiles) candidates.push_back(Joined(*environment.programFiles, "Stellarium"));
#else
  (void)environment;
  candidates.push_back("/usr/share/stellarium");
  candidates.push_back("/usr/local/share/stellarium");
#endif
  return candidates;
}

#if defined(_WIN32)
std::optional<std::string> InstallationFromRegistry() {
  std::string registered = RegisteredStellariumFolder();
  // An empty candidate would make NebulaFile a relative path, and FindInstallation would look
  // under the current directory.
  if (registered.empty()) return std::nullopt;
  return registered;
}
#else
std::optional<std::string> InstallationFromRegistry() { return std::nullopt; }
#endif

std::string NebulaFile(const std::string& folder) { return Joined(folder, "nebulae/default/textures.json"); }

std::optional<std::string> FindInstallation(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as no match and the search goes
    // on instead of throwing.
    if (fs::is_regular_file(fs::path(NebulaFile(candidate)), ec)) return candidate;
  }
  return std::nullopt;
}

// "/" between the names on every system: Stellarium reads the path with
// Qt, which takes "C:/Program Files/Stellarium/..." on Windows.
std::string ReferenceElement(const std::string& installedNebulaFile) {
  return "{\"$ref\" : " + nlohmann::json(fs::path(installedNebulaFile).generic_string()).dump() + "}";
}

std::string NewUserTexturesFile(const std::string& installedNebulaFile) {
  // The members Stellarium's own file has; its loader takes the first
  // level's minResolution and alphaBlend for every picture below.
  return "{\n    \"shortName\" : \"Nebulae\",\n    \"minResolution\" : 0.05,\n    \"alphaBlend\" : true,\n"
         "    \"subTiles\" : [\n        " + ReferenceElement(installedNebulaFile) + "\n    ]\n}\n";
}

UserFileCheck CheckUserFile(const TexturesSummary& summary, const std::string& folder) {
  UserFileCheck check;
  for (std::size_t i = 0; i < summary.tiles.size(); ++i) {
    const TileSummary& tile = summary.tiles[i];
    if (!tile.ref.empty()) check.hasReference = true;
    // Entries without a picture and web addresses have nothing on disk to look for.
    if (tile.imageUrl.empty() || tile.imageUrl.find("://") != std::string::npos) continue;
    std::error_code ec;
    const fs::path picture = fs::path(tile.imageUrl);
    // An error from exists also reads as false, so a picture that cannot be looked up is listed as
    // missing.
    if (!fs::exists(picture.is_absolute() ? picture : fs::path(folder) / picture, ec)) check.missingPictures.push_back(i);
  }
  return check;
}

}  // namespace orvessa::texture
