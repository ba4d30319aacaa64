// orvessa-convert texture: the texture job runs in orvessa-texture, a
// program of its own that alone loads the plate-solution, picture and
// textures.json libraries. The converter starts it with its own words,
// shares its standard input, output and error with it, and returns its
// exit code.
#pragma once

#include <span>
#include <string_view>

#include "cli/exit_code.h"

namespace orvessa::cli {

// Runs orvessa-texture with `arguments` (the converter's, without the word
// "texture"), under limits; `subject` names what it reads, for the one line
// of a child that crashed or was stopped (kSoftware). A helper that is
// missing or cannot start is one line too (kUnavailable).
//   {"--wcs", "m42.wcs"}, "m42.wcs" -> the helper's own exit code
//   the helper dies of SIGSEGV -> "m42.wcs could not be read: its reader stopped (signal 11)", kSoftware
ExitCode RunTextureChild(std::span<const std::string_view> arguments, std::string_view subject);

}  // namespace orvessa::cli
