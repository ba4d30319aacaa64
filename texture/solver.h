// Plate solving a picture on the user's machine: astrometry.net's solve-field
// run as a program of its own (an argument list, no shell) in a temporary
// folder with a time limit, its .wcs kept beside the picture.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "texture/sky_quad.h"

namespace orvessa::texture {

// What the user knows of the picture; the solver is blind without a scale
// and takes minutes, so every hint counts.
struct SolveHints {
  // The picture's width on the sky, or its scale; at most one of the two.
  std::optional<double> fieldWidthDegrees;
  std::optional<double> arcsecondsPerPixel;
  // Roughly where it is, and how far from there it may be.
  std::optional<SkyPoint> near;
  double radiusDegrees = kDefaultSearchRadiusDegrees;
  // How far off the width or scale may be, either way (0.2: 20 %).
  double scaleTolerance = 0.2;
  static constexpr double kDefaultSearchRadiusDegrees = 10;
};

struct SolverSetup {
  // solve-field, looked up on PATH unless it holds a '/'.
  std::string program = "solve-field";
  // The solver's configuration (which index folders); empty: its own,
  // kSystemConfig.
  std::string config;
  // Wall-clock seconds; then the solver and its helpers are killed.
  double timeLimitSeconds = kDefaultTimeLimitSeconds;
  // One plain line per step ("finding the stars", ...), as it happens.
  std::function<void(const std::string&)> progress;

  static constexpr double kDefaultTimeLimitSeconds = 120;
  static constexpr const char* kSystemConfig = "/etc/astrometry.cfg";
};

// Why there is no solution; each kind has its own sentence in `error`.
enum class SolverFault {
  kNone,
  kSolverMissing,      // solve-field not installed (or not where named)
  kIndexMissing,       // no index file in the solver's index folders
  kNoIndexForScale,    // the hinted field is outside what the indexes solve
  kUnreadablePicture,  // not a picture this program or the solver reads
  kTimeLimit,          // killed at the time limit
  kNoSolution,         // the solver ran to its end and found none
  kSolverStopped,      // killed by a signal that was not ours
  kSolverFailed,       // ended with an error of its own
};

// The name used in the window's JSON: "solver-missing", "time-limit", ...
const char* SolverFaultName(SolverFault fault);

struct SolverResult {
  // The solution beside the picture ("m42.wcs" for "m42.jpg"), when solved.
  std::string wcsPath;
  SolverFault fault = SolverFault::kNone;
  std::string error;  // one line, without the picture's name
  // The solver's own wall time.
  double solverSeconds = 0;
  // A FITS picture counts its rows from the bottom, as its solution does.
  bool fitsPicture = false;
};

// Solves `picture` (JPEG, PNG, TIFF, FITS). Writes nothing beside the
// picture unless solved; then only the .wcs, replaced whole.
SolverResult SolvePicture(const std::string& picture, const SolveHints& hints, const SolverSetup& setup);

// The scale in arcseconds per pixel of a camera: pixel size in micrometres
// at a focal length in millimetres (206.265 * um / mm).
double ArcsecondsPerPixel(double focalLengthMm, double pixelSizeUm);

}  // namespace orvessa::texture
