// The texture command: a Stellarium texture entry from a plate solution
// (--wcs FILE) or from four corners on standard input, written to standard
// output or put into a user's textures.json (--into FILE).
#pragma once

#include <vector>

#include "cli/exit_code.h"
#include "cli/texture_options.h"
#include "core/number_text.h"

namespace orvessa::cli {

class Output;

// With --wcs: the entry of the solution's picture, or the faults, one line
// each naming the file. Without it: four corners from `in`, one a line,
// bottom-left, bottom-right, top-right, top-left, each as pasted
// ("05:34:47.3 +21:56:43.4", "5h34m47.3s +21°56′43.4″", "05 34 47.3 +21 56
// 43.4") or as "H M S SIGN D M S"; the worldCoords and textureCoords
// members alone, or the whole entry when an entry option (--image, --name,
// --credits, --into, ...) is given.
//   --wcs m42.wcs --image m42.jpg -> {"imageUrl" : "m42.jpg", "worldCoords" : ...}
//   --wcs m42.wcs --into textures.json -> nothing written, the file updated
ExitCode RunTextureCommand(const std::vector<TextureOption>& options, NumberOptions numbers, int in, Output& out);

}  // namespace orvessa::cli
