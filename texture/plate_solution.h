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
  // The picture's own size (ReadPictureSize): the solution's, or that
  // scaled by one factor (within a pixel of rounding); it stands in for
  // the solution's when the solution gives none.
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
  // The size the solution is for (which a scaled picture shares the sky of).
  PixelSize size;
  RowOrder rows = RowOrder::kTopDown;
  bool mirrored = false;
  // The frame the header declares, e.g. "ICRS", "FK5 J2000", "FK5 J2010",
  // "FK4 B1950". ICRS and FK5 J2000 pass unchanged; FK5 of another equinox
  // and FK4 are converted to FK5 J2000 with ERFA.
  std::string frame;
  // The longest side of the picture on the sky, a great-circle arc.
  double longestSideDegrees = 0;
  // The mean scale along the sides, for the mesh of a large picture.
  double degreesPerPixel = 0;
  // One line each, for the user: what was taken as it is not written (a
  // scaled picture, the solver's FITS image), and what may go wrong (sides
  // over a graphics card's texture limit).
  std::vector<std::string> notes;
  std::vector<std::string> warnings;
  // Every point of the picture on the sky.
  std::shared_ptr<const SkyMapping> mapping;
};

// Why there is no solution. The message says it for people; the kind is
// for the program (which exit code, whether another HDU is tried).
enum class SolveError {
  kNone,
  kUnreadable,         // the file cannot be opened or read (exit code 74)
  kNotAHeader,         // neither a whole FITS file nor header cards as text
  kRejectedCard,       // a card that wcslib or the SIP reader cannot read
  kNoCelestialWcs,     // no pair of celestial axes (an HDU without is passed over)
  kUnusableWcs,        // the WCS is there, but wcslib or the axes refuse it
  kUnsupportedFrame,   // a frame other than ICRS, FK5, FK4 B1950
  kSize,               // no size, or a picture of another size
  kScale,              // no scale, or one that no picture of the sky has
  kRowOrder,           // ROWORDER neither TOP-DOWN nor BOTTOM-UP
  kCorners,            // a corner outside the projection, or no quad
};

// Either a solution or one line saying what is wrong (without the file's
// name: the caller puts it in front).
struct SolveResult {
  std::optional<PlateSolution> solution;
  SolveError kind = SolveError::kNone;
  std::string error;
};

// A FITS file: astrometry.net's header-only .wcs, or a FITS image whose
// first HDU with a celestial WCS is taken; or header cards as text. The
// size comes from IMAGEW and IMAGEH, else NAXIS1 and NAXIS2, else
// options.pictureSize. Rows default to top-down for a header without data
// (a .wcs) and for astrometry.net's own FITS image (a .new, whose rows are
// the solved picture's), and bottom-up for any other image HDU with data.
// Only a regular file is read; a FITS file must be whole (blocks of 2880
// bytes) and every header must end with END.
//   "m42.wcs" (IMAGEW 1024, IMAGEH 768) -> corners of pixels (0.5, 768.5) ...
//   "plain.fits" with no celestial axes -> error "no HDU has a celestial WCS"
SolveResult SolveFile(const std::string& path, const SolveOptions& options);

// The same for a file's bytes already read (standard input).
SolveResult SolveBytes(std::string_view bytes, const SolveOptions& options);

// Header cards as text: 80-character cards one after another, or lines of
// up to 80 characters each ending in "\n" (or "\r\n"), closed by an END
// card. Rows default to top-down, as the solvers that write such text
// solve JPEG and PNG pictures.
SolveResult SolveHeaderText(std::string_view cards, const SolveOptions& options);

// The most bytes SolveBytes is given from standard input.
inline constexpr std::size_t kLongestSolutionInput = 256 * 1024 * 1024;

}  // namespace orvessa::texture
