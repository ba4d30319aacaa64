// A large picture drawn true: one entry with a mesh of quads, each mapping its
// own part of the picture, from the solution with its distortion, fine enough
// that Stellarium puts every point of the picture within a pixel of its sky.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "texture/plate_solution.h"

namespace orvessa::texture {

// A quad of the mesh: its corners on the sky in Stellarium's winding (as
// QuadFromCorners orders them) and the point of the picture at each, u from
// 0 (left) to 1 (right) and v from 0 (bottom) to 1 (top).
struct MeshQuad {
  std::array<SkyPoint, 4> sky;
  std::array<std::array<double, 2>, 4> texture;
};

struct SkyMesh {
  int columns = 1;
  int rows = 1;
  // Row by row from the picture's bottom, left to right.
  std::vector<MeshQuad> quads;
  // The largest distance, in the picture's own pixels, between where the
  // mesh draws a sampled point and where the solution puts it.
  double worstErrorPixels = 0;
};

// How far the mesh may put a point of the picture from its place: one
// pixel, of which half is left for what the drawing adds (Stellarium cuts
// each quad into two triangles and splits them further on the sphere).
inline constexpr double kMeshTargetPixels = 0.5;
// Pictures over this side (degrees) are meshed when one quad would put a
// point more than kMeshTargetPixels off; smaller ones keep one quad.
inline constexpr double kMeshFromDegrees = kLargePictureDegrees;
// The finest mesh: this many quads on the picture's longer side.
inline constexpr int kMeshMostCells = 64;

// The coarsest mesh within `targetPixels`, from one quad up; one quad (the
// four corners) when that is within it already, as a plain TAN picture
// centred on its tangent point is (Stellarium's drawing is then exact).
// Nothing for a picture of up to kMeshFromDegrees, or when the solution has
// no mapping.
// Corners are taken as the entry writes them, rounded to four decimals.
//   a 5-degree TAN-SIP picture of 3000 x 2000 pixels -> about 12 x 8 quads
std::optional<SkyMesh> MeshFor(const PlateSolution& solution, double targetPixels = kMeshTargetPixels);

// The same error measure for a given mesh (a test, and MeshFor's own).
double WorstErrorPixels(const PlateSolution& solution, const SkyMesh& mesh);

}  // namespace orvessa::texture
