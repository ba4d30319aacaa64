// A picture made ready for Stellarium: a copy no larger than a given side
// (Stellarium draws nothing above its GL's largest texture) and with an
// optional black point, written beside the original with Qt Gui's QImage;
// and the level of the picture's background, which Stellarium adds to the sky.
#pragma once

#include <optional>
#include <string>

#include "texture/plate_solution.h"

namespace orvessa::texture {

struct PictureCopyOptions {
  // The longest side of the copy in pixels; a picture no larger is not
  // scaled.
  std::optional<int> maxSide;
  // This grey level (0..255) and below become black, the levels above it
  // stretched back to 0..255.
  std::optional<int> blackPoint;
};

// Stellarium's guide asks for pictures of this side or less.
inline constexpr int kStellariumMaxSide = 2048;
// The largest decoded picture read, in megabytes (Qt's allocation limit):
// 16384 x 16384 pixels of four bytes.
inline constexpr int kMostPictureMegabytes = 1024;
// A background above this grey level (of 255) veils the sky behind the
// picture visibly: Stellarium adds the picture's light to the sky's.
inline constexpr int kDarkBackgroundLevel = 24;

struct PreparedPicture {
  // The copy, "m42-2048px.jpg" beside "m42.jpg"; empty when none was
  // needed (the picture small enough and no black point) or on an error.
  std::string copyPath;
  PixelSize copySize;
  // The median grey level of the picture (of the copy when there is one):
  // most of a sky picture is background.
  int backgroundLevel = 0;
  std::string error;  // one line when the picture cannot be read or the copy written
};

// Reads the picture (JPEG, PNG, TIFF, ...), measures its background and,
// when `options` ask for it, writes the copy, replaced whole.
PreparedPicture PreparePicture(const std::string& path, const PictureCopyOptions& options);

// The copy's name: the picture's with "-2048px", "-black40" or both before
// its extension.
std::string PictureCopyPath(const std::string& path, const PictureCopyOptions& options);

}  // namespace orvessa::texture
