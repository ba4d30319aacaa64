// A Stellarium texture entry (an object of textures.json's "subTiles") as
// JSON text: one complete object, valid on its own, with the corners written
// with four decimals by the program's own rule.
#pragma once

#include <optional>
#include <string>

#include "texture/plate_solution.h"
#include "texture/sky_mesh.h"

namespace orvessa::texture {

struct ImageCredits {
  std::string shortText;  // "short"
  std::string full;       // "full"
  std::string infoUrl;    // "infoUrl"
};

struct EntryFields {
  // Relative to the folder of textures.json.
  std::string imageUrl;
  // Empty: the image's file name without its extension.
  std::string shortName;
  // Members left empty are left out; with all three empty, imageCredits is.
  ImageCredits credits;
  // Degrees per screen pixel below which Stellarium draws the picture.
  // Default DefaultMinResolution(corners).
  std::optional<double> minResolution;
  // Sky brightness above which Stellarium hides the picture. Default
  // kDefaultMaxBrightness.
  std::optional<double> maxBrightness;
  // A large picture's quads (MeshFor); empty: the one quad of `corners`.
  std::vector<MeshQuad> mesh;
};

// Stellarium 0.22 draws a picture with 13 (and without the field), dims it
// at 16 and hides it from 17; its own nebula pictures use 13 to 14.5.
inline constexpr double kDefaultMaxBrightness = 13;

// The longest side of the picture in degrees, rounded up to four decimals
// (at least 0.0001): Stellarium then draws the picture once it spans about
// one screen pixel, as its own nebula pictures do (M1's picture, 0.136
// degrees on its longest side, carries 0.1348).
double DefaultMinResolution(const Quad& corners);

struct EntryResult {
  std::string json;   // the object, "{\n  ...\n}", no line end after "}"
  std::string error;  // one line when json is empty (a text that is not UTF-8, ...)
};

// The members in this order: imageUrl, worldCoords, textureCoords,
// minResolution, maxBrightness, imageCredits, shortName. Each corner
// through FormatFixed4 with "." as the point (core/'s corner string rule):
//   "worldCoords" : [[[83.8221, -5.3911], [83.6971, -5.3911], ...]]
// With a mesh, worldCoords holds every quad and textureCoords the matching
// parts of the picture, with up to nine significant digits:
//   "textureCoords" : [[[0,0], [0.5,0], [0.5,0.5], [0,0.5]], [[0.5,0], ...]]
// Strings are escaped as JSON wants: quotes, backslashes, control
// characters; UTF-8 passes as it is.
EntryResult EntryJson(const Quad& corners, const EntryFields& fields);

}  // namespace orvessa::texture
