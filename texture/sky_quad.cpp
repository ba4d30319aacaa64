#include "texture/sky_quad.h"

#include <algorithm>
#include <cmath>
#include <erfa.h>
#include <erfam.h>

namespace orvessa::texture {

namespace {

using Vector = std::array<double, 3>;

constexpr double kDegreesPerRadian = ERFA_DR2D;

Vector UnitVector(const SkyPoint& p) {
  Vector v;
  eraS2c(p.ra / kDegreesPerRadian, p.dec / kDegreesPerRadian, v.data());
  return v;
}

// The turn at b on the way a -> b -> c, seen from the centre of the sphere:
// the sign of ((b - a) x (c - b)) . b. Negative is counterclockwise as seen
// from the earth looking out (north up, east left): the way Stellarium's own
// nebula pictures run, e.g. M1 from (83.6970, 21.9454) to (83.5510, 21.9559)
// to (83.5621, 22.0906).
double Turn(Vector a, Vector b, Vector c) {
  Vector ab, bc, cross;
  eraPmp(b.data(), a.data(), ab.data());
  eraPmp(c.data(), b.data(), bc.data());
  eraPxp(ab.data(), bc.data(), cross.data());
  return eraPdp(cross.data(), b.data());
}

// Texture points of the corners bottom-left, bottom-right, top-right,
// top-left, and the same corners in the other winding.
constexpr std::array<TexturePoint, 4> kUpright = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
constexpr std::array<int, 4> kMirroredOrder = {1, 0, 3, 2};

}  // namespace

QuadResult QuadFromCorners(const std::array<SkyPoint, 4>& bottomLeftFirst) {
  QuadResult result;
  std::array<Vector, 4> v;
  for (std::size_t i = 0; i < 4; ++i) v[i] = UnitVector(bottomLeftFirst[i]);
  int counterclockwise = 0;
  int clockwise = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const double turn = Turn(v[i], v[(i + 1) % 4], v[(i + 2) % 4]);
    if (turn < 0) ++counterclockwise;
    if (turn > 0) ++clockwise;
  }
  if (counterclockwise != 4 && clockwise != 4) {
    result.error = "the four corners do not make a convex quad (bottom-left, bottom-right, top-right, top-left in turn)";
    return result;
  }
  result.mirrored = clockwise == 4;
  Quad quad;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t from = result.mirrored ? static_cast<std::size_t>(kMirroredOrder[i]) : i;
    quad[i] = {bottomLeftFirst[from], kUpright[from]};
  }
  result.corners = quad;
  return result;
}

double LongestSideDegrees(const Quad& corners) {
  double longest = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const SkyPoint& a = corners[i].sky;
    const SkyPoint& b = corners[(i + 1) % 4].sky;
    const double side = eraSeps(a.ra / kDegreesPerRadian, a.dec / kDegreesPerRadian, b.ra / kDegreesPerRadian,
                                b.dec / kDegreesPerRadian);
    longest = std::max(longest, side * kDegreesPerRadian);
  }
  return longest;
}

}  // namespace orvessa::texture
