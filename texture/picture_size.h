// The picture of a plate solution: the one beside it with its name, and its
// size in pixels (JPEG, PNG, ...), read from its header by Qt's image
// reader without decoding the picture. Needs Qt Gui, but no application
// object and no display.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "texture/plate_solution.h"

namespace orvessa::texture {

// The size, or nothing when the file cannot be read as a picture; then
// `error` (when given) says why in one line.
std::optional<PixelSize> ReadPictureSize(const std::string& path, std::string* error = nullptr);

// The picture kinds Stellarium reads, in the order one beside a solution
// is looked for.
inline constexpr std::array<std::string_view, 5> kPictureSuffixes = {"png", "jpg", "jpeg", "tif", "tiff"};

// A regular file in the solution's folder with the solution's name and a
// picture's suffix, the first of kPictureSuffixes there; nothing when
// there is none.
//   "sky/m42.wcs" with sky/m42.jpg there (and no m42.png) -> "sky/m42.jpg"
std::optional<std::string> PictureBeside(const std::string& solution);

}  // namespace orvessa::texture
