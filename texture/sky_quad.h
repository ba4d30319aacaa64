// The four corners of a texture on the sky: which way round they run, whether
// the picture is mirrored, how large it is. Pure geometry on unit vectors
// (ERFA), no files.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace orvessa::texture {

// A position in degrees: ra in [0, 360), dec in [-90, 90].
struct SkyPoint {
  double ra = 0;
  double dec = 0;
};

// A corner of the picture as a texture coordinate: u 0 at the picture's left
// edge and 1 at its right, v 0 at its bottom and 1 at its top.
struct TexturePoint {
  int u = 0;
  int v = 0;
  friend bool operator==(const TexturePoint&, const TexturePoint&) = default;
};

struct TextureCorner {
  SkyPoint sky;          // J2000, unrounded
  TexturePoint texture;  // which corner of the picture lies there
};

// The four corners in Stellarium's order: counterclockwise on the sky as
// seen from the earth (north up, east left), starting at the picture's
// bottom-left corner. For a picture of the usual parity the texture points
// run (0,0) (1,0) (1,1) (0,1); for a mirrored one (the other parity) the
// sky keeps its true corners and the texture points run (1,0) (0,0) (0,1)
// (1,1), so that Stellarium draws the picture the right way round.
using Quad = std::array<TextureCorner, 4>;

// The same ordering for four corners given as positions (the four-corner
// mode): bottom-left, bottom-right, top-right, top-left of the picture, in
// J2000 degrees. A clockwise quad is taken as a mirrored picture (mirrored
// set, texture points mirrored); a quad that is not convex is an error.
struct QuadResult {
  std::optional<Quad> corners;
  bool mirrored = false;
  std::string error;
};
QuadResult QuadFromCorners(const std::array<SkyPoint, 4>& bottomLeftFirst);

// The longest side of a quad on the sky, in degrees (great-circle arcs).
double LongestSideDegrees(const Quad& corners);

// Over this side a single quad may bend the picture visibly: such a picture
// is checked for a mesh (sky_mesh.h).
inline constexpr double kLargePictureDegrees = 1.0;

}  // namespace orvessa::texture
