// The size in pixels of a picture file (JPEG, PNG, ...), read from its
// header by Qt's image reader without decoding the picture. Needs Qt Gui,
// but no application object and no display.
#pragma once

#include <optional>
#include <string>

#include "texture/plate_solution.h"

namespace orvessa::texture {

// The size, or nothing when the file cannot be read as a picture; then
// `error` (when given) says why in one line.
std::optional<PixelSize> ReadPictureSize(const std::string& path, std::string* error = nullptr);

}  // namespace orvessa::texture
