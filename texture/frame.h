// The equatorial frame a plate solution declares, and its positions taken
// to the J2000 frame of Stellarium's worldCoords with ERFA.
//
// Stellarium's J2000 is the ICRS (its stars are Hipparcos and Gaia
// positions). FK5 J2000 differs from it by about 20 mas, far below the 0.36"
// that textures.json's single-precision floats keep, so ICRS and FK5 J2000
// positions pass unchanged, and the other FK5 and FK4 positions are taken to
// FK5 J2000.
#pragma once

#include <optional>
#include <string>

#include "texture/sky_quad.h"

namespace orvessa::texture {

struct Frame {
  enum class System { kIcrs, kFk5, kFk4 };
  System system = System::kIcrs;
  // Julian epoch for FK5, Besselian for FK4; unused for ICRS.
  double equinox = 2000;
  // Besselian epoch of the observation, for FK4's fictitious proper motion.
  double observationEpoch = 1950;

  // "ICRS", "FK5 J2000", "FK5 J2010.5", "FK4 B1950".
  std::string Name() const;
};

// The frame from the RADESYS and EQUINOX values of a header (radesys empty
// when the header has none; equinox empty when it has none), with the FITS
// defaults: no RADESYS means ICRS without EQUINOX, FK4 with one before 1984,
// FK5 otherwise; no EQUINOX means 1950 for FK4 and 2000 for FK5. An
// unsupported one (FK4-NO-E, GAPPT, FK4 of another equinox than B1950, an
// unknown name) gives nothing and says why in `error`.
//   ("", none) -> ICRS   ("FK5", 2010) -> FK5 J2010   ("", 1950) -> FK4 B1950
std::optional<Frame> FrameOf(const std::string& radesys, std::optional<double> equinox,
                             std::optional<double> observationMjd, std::string& error);

// The position in Stellarium's J2000 frame. FK5 of another equinox is
// precessed to J2000 with the IAU 2006 precession angles (eraP06e), as
// astropy's FK5 frame does; FK4 B1950 goes to FK5 J2000 by eraFk45z, which
// takes the object to have no proper motion in FK5, as a nebula or a galaxy
// has none.
SkyPoint ToJ2000(const Frame& frame, const SkyPoint& p);

}  // namespace orvessa::texture
