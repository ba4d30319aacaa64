/*
 * Settles which equatorial frame a header means and takes positions from it to J2000 with ERFA.
 * FrameOf applies the defaults and turns away what cannot be converted; ToJ2000 relies on that,
 * since for FK4 it never looks at the equinox. Positions come and go in degrees, while the ERFA
 * calls between work in radians.
 */
#include "texture/frame.h"

#include <charconv>
#include <cmath>
#include <erfa.h>
#include <erfam.h>

namespace orvessa::texture {

namespace {

constexpr double kRadiansPerDegree = ERFA_DD2R;
// Before this equinox a header without RADESYS is FK4, from it on FK5
// (the FITS WCS convention, Calabretta & Greisen 2002, section 3.1).
constexpr double kLastFk4Equinox = 1984.0;

std::string EpochText(double year) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, year).ptr;
  return std::string(text, end);
}

// Rotates v from the mean equator and equinox of Julian epoch `equinox` to
// J2000: the IAU 2006 angles zeta, z, theta of J2000 -> equinox, the matrix
// Rz(-z) Ry(theta) Rz(-zeta) built as eraPmat76 builds it, applied
// transposed.
void PrecessToJ2000(double equinox, double v[3]) {
  // ERFA takes a date in two parts: J2000 itself, then the days from it. Equinox 2010 gives 10 *
  // 365.25 = 3652.5 days.
  double date1 = ERFA_DJ00;
  double date2 = (equinox - 2000.0) * ERFA_DJY;
  double eps0, psia, oma, bpa, bqa, pia, bpia, epsa, chia, za, zetaa, thetaa, pa, gam, phi, psi;
  eraP06e(date1, date2, &eps0, &psia, &oma, &bpa, &bqa, &pia, &bpia, &epsa, &chia, &za, &zetaa, &thetaa, &pa, &gam,
          &phi, &psi);
  double r[3][3];
  eraIr(r);
  eraRz(-zetaa, r);
  eraRy(thetaa, r);
  eraRz(-za, r);
  double out[3];
  // The transpose of a rotation matrix is its inverse, so this turns the J2000 -> equinox matrix
  // round.
  eraTrxp(r, v, out);
  eraCp(out, v);
}

}  // namespace

std::string Frame::Name() const {
  switch (system) {
    case System::kIcrs:
      return "ICRS";
    case System::kFk5:
      return "FK5 J" + EpochText(equinox);
    case System::kFk4:
      return "FK4 B" + EpochText(equinox);
  }
  return {};
}

std::optional<Frame> FrameOf(const std::string& radesys, std::optional<double> equinox,
                             std::optional<double> observationMjd, std::string& error) {
  Frame frame;
  std::string name = radesys;
  // The equinox 1984.0 itself already counts as FK5, because the comparison is strict.
  if (name.empty()) name = !equinox ? "ICRS" : (*equinox < kLastFk4Equinox ? "FK4" : "FK5");
  if (name == "ICRS") {
    frame.system = Frame::System::kIcrs;
    return frame;
  }
  if (name == "FK5") {
    frame.system = Frame::System::kFk5;
    frame.equinox = equinox.value_or(2000.0);
    return frame;
  }
  if (name == "FK4") {
    frame.system = Frame::System::kFk4;
    frame.equinox = equinox.value_or(1950.0);
    if (frame.equinox != 1950.0) {
      error = "the frame FK4 B" + EpochText(frame.equinox) + " is not supported (FK4 B1950, FK5 and ICRS are)";
      return std::nullopt;
    }
    // Without an observation date the epoch keeps its default of 1950.
    if (observationMjd) frame.observationEpoch = eraEpb(ERFA_DJM0, *observationMjd);
    return frame;
  }
  error = "the frame '" + name + "' is not supported (ICRS, FK5 and FK4 B1950 are)";
  return std::nullopt;
}

SkyPoint ToJ2000(const Frame& frame, const SkyPoint& p) {
  const double ra = p.ra * kRadiansPerDegree;
  const double dec = p.dec * kRadiansPerDegree;
  double ra2000 = ra;
  double dec2000 = dec;
  switch (frame.system) {
    case Frame::System::kIcrs:
      return p;
    case Frame::System::kFk5: {
      if (frame.equinox == 2000.0) return p;
      double v[3];
      eraS2c(ra, dec, v);
      PrecessToJ2000(frame.equinox, v);
      eraC2s(v, &ra2000, &dec2000);
      break;
    }
    case Frame::System::kFk4:
      eraFk45z(ra, dec, frame.observationEpoch, &ra2000, &dec2000);
      break;
  }
  // eraC2s gives right ascensions from -pi to pi; eraAnp brings them into 0 to 2 pi before the
  // change to degrees.
  return {eraAnp(ra2000) / kRadiansPerDegree, dec2000 / kRadiansPerDegree};
}

}  // namespace orvessa::texture
