/*
 * Builds the helpers' paths from a program's folder as text, without checking that the files
 * exist, and on Linux finds the running program's own folder.
 */
#include "process/helper_location.h"

#include <cstdlib>
#include <filesystem>

namespace orvessa::process {

namespace {
// ORVESSA_HELPERS_FROM_PROGRAMS ("../libexec/orvessa") comes from the build.
std::string Cleaned(const std::string& path) {
  // Works on the text alone, so ".." does not follow links: "/usr/bin/../libexec/orvessa" becomes
  // "/usr/libexec/orvessa".
  std::string cleaned = std::filesystem::path(path).lexically_normal().generic_string();
  // Normalizing keeps a final slash, and callers add their own; the size test spares the root "/".
  if (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  return cleaned;
}
}  // namespace

std::string HelperFolder(std::string_view programFolder) {
  return Cleaned(std::string(programFolder) + "/" + ORVESSA_HELPERS_FROM_PROGRAMS);
}

std::string TextureToolPathFrom(std::string_view programFolder) {
  const char* named = std::getenv(kTextureToolVariable);
  // Returned as it stands, neither cleaned nor joined to the folder.
  if (named != nullptr && *named != '\0') return named;
#ifdef _WIN32
  return HelperFolder(programFolder) + "/orvessa-texture.exe";
#else
  return HelperFolder(programFolder) + "/orvessa-texture";
#endif
}

std::string LocaleModulePath(std::string_view programFolder) { return HelperFolder(programFolder) + "/orvessa-locale.so"; }

#ifndef _WIN32
std::string RunningProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}
#endif

}  // namespace orvessa::process
