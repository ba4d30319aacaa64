// The plate solution of a picture, read with cfitsio and wcslib, and the
// picture's four corners on the sky in J2000 degrees, in the order and with
// the texture coordinates that a Stellarium texture entry wants.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texture/sky_quad.h"

namespace orvessa::texture {

// How the rows of the picture map to FITS pixel rows. Top-down: row 1 of the
// solution is the picture's top row (astrometry.net and the other solvers of
// JPEG and PNG pictures); bottom-up: row 1 is the bottom row (FITS images).
enum class RowOrder { kTopDown, kBottomUp };

struct PixelSize {
  long width = 0;
  long height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// What the caller knows beyond the solution.
struct SolveOptions {
  // --rows: overrides the header's ROWORDER and the default of its source.
  std::optional<RowOrder> rows;
  // The picture's own size (ReadPictureSize); it must equal the solution's
  // size, and stands in for it when the solution gives none.
  std::optional<PixelSize> pictureSize;
};

// The solution's own mapping of a point of the picture to the sky, with its
// distortion, in J2000 degrees; for the mesh of a large picture.
class SkyMapping {
 public:
  virtual ~SkyMapping() = default;
  // x from 0 (the left edge) to the width (the right edge), y from 0 (the
  // top edge) to the height (the bottom edge), as the picture is shown;
  // nothing where the projection has no sky.
  virtual std::optional<SkyPoint> At(double x, double y) const = 0;
};

struct PlateSolution {
  Quad corners;
  PixelSize size;
  RowOrder rows = RowOrder::kTopDown;
  bool mirrored = false;
  // The frame the header declares, e.g. "ICRS", "FK5 J2000", "FK5 J2010",
  // "FK4 B1950". ICRS and FK5 J2000 pass unchanged; FK5 of another equinox
  // and FK4 are converted to FK5 J2000 with ERFA.
  std::string frame;
  // The longest side of the picture on the sky, a great-circle arc, and the
  // mean scale along the sides.
  double longestSideDegrees = 0;
  double degreesPerPixel = 0;
  // One line each, for the user.
  std::vector<std::string> warnings;
  // Every point of the picture on the sky.
  std::shared_ptr<const SkyMapping> mapping;
};

// Either a solution or one line saying what is wrong (without the file's
// name: the caller puts it in front). `unreadable` tells a file that could
// not be opened or read (exit code 74) from one that holds no usable
// solution (65).
struct SolveResult {
  std::optional<PlateSolution> solution;
  std::string error;
  bool unreadable = false;
};

// A FITS file: astrometry.net's header-only .wcs, or a FITS image whose
// first HDU with a celestial WCS is taken. The size comes from IMAGEW and
// IMAGEH, else NAXIS1 and NAXIS2, else options.pictureSize. Rows default
// to top-down for a header without data (a .wcs) and bottom-up for an
// image HDU with data.
//   "m42.wcs" (IMAGEW 1024, IMAGEH 768) -> corners of pixels (0.5, 768.5) ...
//   "plain.fits" with no celestial axes -> error "no HDU has a celestial WCS"
SolveResult SolveFile(const std::string& path, const SolveOptions& options);

// Header cards as text: 80-character cards one after another, or lines of
// up to 80 characters each ending in "\n" (or "\r\n"); an END card is
// optional. Rows default to top-down, as the solvers that write such text
// solve JPEG and PNG pictures.
SolveResult SolveHeaderText(std::string_view cards, const SolveOptions& options);

}  // namespace orvessa::texture
