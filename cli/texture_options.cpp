/*
 * Holds the table of the texture command's option names and answers, for a word on the command
 * line, which option it is and whether and how many values it takes.
 */
#include "cli/texture_options.h"

#include <array>

namespace orvessa::cli {

namespace {
// The size is written out, so it must grow with the list: a size too large would leave empty names
// at the end, which a word such as "=x" would match.
constexpr std::array<std::string_view, 28> kNames = {
    "--wcs",      "--image",         "--name",        "--credits",     "--credits-full", "--info-url",
    "--rows",     "--into",          "--min-resolution", "--max-brightness",
    // Stellarium's own folders.
    "--install",  "--list",          "--remove",      "--repair",      "--stellarium",
    // Solving a picture.
    "--solve",    "--field-width",   "--scale",       "--focal-length", "--pixel-size",  "--near",
    "--radius",   "--time-limit",    "--solver",      "--solver-config",
    // The picture made ready for Stellarium.
    "--max-side", "--black-point",
    "--json",
};
// The options that stand alone, without a value.
constexpr std::array<std::string_view, 4> kFlags = {"--install", "--list", "--repair", "--json"};
}  // namespace

// Only the first '=' separates, so "--into=a=b" is "--into". The view returned points into the
// table and not into `word`, so it stays valid after `word` is gone.
std::optional<std::string_view> TextureOptionName(std::string_view word) {
  const std::string_view name = word.substr(0, word.find('='));
  for (const std::string_view known : kNames) {
    if (name == known) return known;
  }
  return std::nullopt;
}

bool TextureOptionIsFlag(std::string_view name) {
  for (const std::string_view flag : kFlags) {
    if (name == flag) return true;
  }
  return false;
}

// Flags also get 1 here, so a caller has to ask TextureOptionIsFlag first.
int TextureOptionValues(std::string_view name) { return name == "--near" ? 2 : 1; }

}  // namespace orvessa::cli
