#include "texture/sky_mesh.h"

#include <algorithm>
#include <cmath>
#include <erfa.h>
#include <erfam.h>

namespace orvessa::texture {

namespace {

using Vector = std::array<double, 3>;

// Samples per side of each quad, edges included.
constexpr int kSamples = 6;

Vector UnitVector(const SkyPoint& p) {
  Vector v;
  eraS2c(p.ra * ERFA_DD2R, p.dec * ERFA_DD2R, v.data());
  return v;
}

// As the entry writes a corner: four decimals.
SkyPoint Rounded(const SkyPoint& p) {
  return {std::round(p.ra * 1e4) / 1e4, std::round(p.dec * 1e4) / 1e4};
}

double Angle(Vector a, Vector b) {
  Vector cross;
  eraPxp(a.data(), b.data(), cross.data());
  return std::atan2(eraPm(cross.data()), eraPdp(a.data(), b.data()));
}

// The quads of an nx x ny grid, or nothing where the solution has no sky or
// a cell is no convex quad.
std::optional<SkyMesh> Grid(const PlateSolution& solution, int nx, int ny) {
  const double width = static_cast<double>(solution.size.width);
  const double height = static_cast<double>(solution.size.height);
  // Nodes row by row from the bottom: node (i, j) at u = i / nx, v = j / ny.
  std::vector<SkyPoint> nodes;
  nodes.reserve(static_cast<std::size_t>((nx + 1) * (ny + 1)));
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      const std::optional<SkyPoint> p = solution.mapping->At(width * i / nx, height - height * j / ny);
      if (!p) return std::nullopt;
      nodes.push_back(Rounded(*p));
    }
  }
  SkyMesh mesh;
  mesh.columns = nx;
  mesh.rows = ny;
  auto node = [&](int i, int j) { return nodes[static_cast<std::size_t>(j * (nx + 1) + i)]; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const QuadResult quad = QuadFromCorners({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
      if (!quad.corners) return std::nullopt;
      MeshQuad cell;
      for (std::size_t c = 0; c < 4; ++c) {
        const TextureCorner& corner = (*quad.corners)[c];
        cell.sky[c] = corner.sky;
        cell.texture[c] = {static_cast<double>(i + corner.texture.u) / nx, static_cast<double>(j + corner.texture.v) / ny};
      }
      mesh.quads.push_back(cell);
    }
  }
  return mesh;
}

// Where the drawing puts the picture's point (u, v) of a quad: in the
// triangle of the fan (0, 1, 2), (0, 2, 3) that holds it, the corners'
// directions weighted as the point is by the texture corners, normalised.
std::optional<Vector> Drawn(const MeshQuad& quad, double u, double v) {
  for (const std::array<int, 3>& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
    const auto& a = quad.texture[triangle[0]];
    const auto& b = quad.texture[triangle[1]];
    const auto& c = quad.texture[triangle[2]];
    const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (det == 0) continue;
    const double wb = ((u - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (v - a[1])) / det;
    const double wc = ((b[0] - a[0]) * (v - a[1]) - (u - a[0]) * (b[1] - a[1])) / det;
    const double wa = 1 - wb - wc;
    constexpr double kEdge = -1e-9;
    if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
    Vector p{};
    const double weights[3] = {wa, wb, wc};
    for (int k = 0; k < 3; ++k) {
      const Vector corner = UnitVector(quad.sky[triangle[k]]);
      for (int d = 0; d < 3; ++d) p[d] += weights[k] * corner[d];
    }
    Vector unit;
    double length = 0;
    eraPn(p.data(), &length, unit.data());
    return unit;
  }
  return std::nullopt;
}

}  // namespace

double WorstErrorPixels(const PlateSolution& solution, const SkyMesh& mesh) {
  const double width = static_cast<double>(solution.size.width);
  const double height = static_cast<double>(solution.size.height);
  const double pixel = solution.degreesPerPixel * ERFA_DD2R;
  double worst = 0;
  for (const MeshQuad& quad : mesh.quads) {
    double u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (const auto& t : quad.texture) {
      u0 = std::min(u0, t[0]);
      u1 = std::max(u1, t[0]);
      v0 = std::min(v0, t[1]);
      v1 = std::max(v1, t[1]);
    }
    for (int a = 0; a < kSamples; ++a) {
      for (int b = 0; b < kSamples; ++b) {
        const double u = u0 + (u1 - u0) * a / (kSamples - 1);
        const double v = v0 + (v1 - v0) * b / (kSamples - 1);
        const std::optional<SkyPoint> truth = solution.mapping->At(u * width, (1 - v) * height);
        const std::optional<Vector> drawn = Drawn(quad, u, v);
        if (!truth || !drawn) return INFINITY;
        worst = std::max(worst, Angle(UnitVector(*truth), *drawn) / pixel);
      }
    }
  }
  return worst;
}

std::optional<SkyMesh> MeshFor(const PlateSolution& solution, double targetPixels) {
  if (!solution.mapping || solution.degreesPerPixel <= 0) return std::nullopt;
  // A smaller picture keeps its one quad: its bend is at most about a
  // pixel, and its corners' rounding (0.36") is a good part of its pixel.
  if (solution.longestSideDegrees <= kMeshFromDegrees) return std::nullopt;
  const double longer = static_cast<double>(std::max(solution.size.width, solution.size.height));
  const double shorter = static_cast<double>(std::min(solution.size.width, solution.size.height));
  // The corners' rounding to four decimals, which no mesh takes away: up to
  // half a unit of the last decimal in each coordinate, in pixels (0.01 at
  // 24" a pixel, 0.6 at 0.4").
  const double rounding = 0.00005 * std::sqrt(2.0) / solution.degreesPerPixel;
  std::optional<SkyMesh> finest;
  for (int cells = 1; cells <= kMeshMostCells; cells = cells < 4 ? cells + 1 : cells * 5 / 4) {
    const int across = cells;
    const int other = std::max(1, static_cast<int>(std::ceil(cells * shorter / longer)));
    const bool wide = solution.size.width >= solution.size.height;
    std::optional<SkyMesh> mesh = Grid(solution, wide ? across : other, wide ? other : across);
    if (!mesh) continue;
    mesh->worstErrorPixels = WorstErrorPixels(solution, *mesh);
    if (mesh->worstErrorPixels <= targetPixels + rounding) return mesh;
    finest = std::move(mesh);
  }
  // Not within the target even at the finest: the finest, and its error
  // says so.
  return finest;
}

}  // namespace orvessa::texture
