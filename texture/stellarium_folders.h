// Where Stellarium keeps its files: the user's folder, which it reads first,
// and the installation's, whose nebulae/default/textures.json holds its own
// pictures; and what a user's textures.json must hold to keep those drawn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "texture/textures_file.h"

namespace orvessa::texture {

// The environment the folders come from, passed in so that it can be given.
struct FolderEnvironment {
  std::optional<std::string> stelUserDir;   // STEL_USERDIR
  std::optional<std::string> home;          // HOME
  std::optional<std::string> appData;       // APPDATA (Windows)
  std::optional<std::string> programFiles;  // ProgramFiles (Windows)
};

// This process's environment.
FolderEnvironment CurrentEnvironment();

// The user's folder: STEL_USERDIR, else ~/.stellarium on Linux,
// %APPDATA%\Stellarium on Windows, ~/Library/Application Support/Stellarium
// on macOS. Nothing when the environment names none.
std::optional<std::string> UserFolder(const FolderEnvironment& environment);

// The installation folders to try, in order: the one the registry names
// (Windows), then /usr/share/stellarium and /usr/local/share/stellarium, or
// %ProgramFiles%\Stellarium.
std::vector<std::string> InstallationCandidates(const FolderEnvironment& environment);

// The installation folder that Stellarium's setup recorded in the Windows
// registry; nothing elsewhere. (Its Windows definition lives with the other
// Windows code.)
std::optional<std::string> InstallationFromRegistry();

// "<folder>/nebulae/default/textures.json", with the system's separator
// between ("\\" on Windows), as it is shown to the user.
std::string NebulaFile(const std::string& folder);

// The first candidate whose nebulae/default/textures.json is a file.
std::optional<std::string> FindInstallation(const std::vector<std::string>& candidates);

// A new user textures.json: Stellarium's own file by reference, then the
// user's entries; with the members of Stellarium's own file.
std::string NewUserTexturesFile(const std::string& installedNebulaFile);

// The "$ref" element that stands for Stellarium's own file.
std::string ReferenceElement(const std::string& installedNebulaFile);

// What a user's textures.json lacks: the reference to Stellarium's own
// pictures, and which of its entries' pictures are not beside it (`folder`).
struct UserFileCheck {
  bool hasReference = false;
  std::vector<std::size_t> missingPictures;  // indexes of "subTiles" elements
  bool NeedsRepair() const { return !hasReference && !missingPictures.empty(); }
};
UserFileCheck CheckUserFile(const TexturesSummary& summary, const std::string& folder);

}  // namespace orvessa::texture
