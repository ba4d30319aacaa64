// Where Stellarium keeps its files on Windows, as Windows itself records them: the user's folder under
// the roaming application data, and the installation's folder from Stellarium's uninstall registration.
// Windows only; every path is UTF-8, without a trailing backslash, and "" when Windows does not know it.
#pragma once

#include <string>

namespace orvessa::texture {

// The folder of the newest Stellarium registered under the Uninstall keys of the current user and of the
// machine (64- and 32-bit views): its InstallLocation, or the folder Inno Setup recorded.
std::string RegisteredStellariumFolder();

// "%APPDATA%\Stellarium": the user's own textures and settings.
std::string StellariumUserFolderWindows();

// RegisteredStellariumFolder(), else "%ProgramFiles%\Stellarium".
std::string StellariumInstallFolderWindows();

}  // namespace orvessa::texture
