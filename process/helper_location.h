// Where the helpers that the programs run or load lie (orvessa-texture,
// and orvessa-locale.so for the converter): relative to the running
// program, the same in the build tree and in an install, never on PATH.
// No Qt, so that the converter on POSIX starts without it.
#pragma once

#include <string>
#include <string_view>

namespace orvessa::process {

// The environment variable that names another orvessa-texture (the tests' own).
inline constexpr char kTextureToolVariable[] = "ORVESSA_TEXTURE_TOOL";

// The helpers' folder seen from `programFolder`, cleaned:
//   "/usr/bin" -> "/usr/libexec/orvessa"
std::string HelperFolder(std::string_view programFolder);

// ORVESSA_TEXTURE_TOOL when it is set and not empty, else orvessa-texture
// in the helpers' folder: "/usr/bin" -> "/usr/libexec/orvessa/orvessa-texture".
std::string TextureToolPathFrom(std::string_view programFolder);

// The converter's locale module: "/usr/bin" -> "/usr/libexec/orvessa/orvessa-locale.so".
std::string LocaleModulePath(std::string_view programFolder);

#ifndef _WIN32
// The folder of the running program, as the kernel names it
// (/proc/self/exe); empty when it cannot be read.
std::string RunningProgramFolder();
#endif

}  // namespace orvessa::process
