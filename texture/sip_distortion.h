// The SIP distortion of a TAN-SIP plate solution (astrometry.net's), read
// from its A_ and B_ cards and applied forward, from the picture's pixel to
// the undistorted one. The corners need this direction only, so a solution
// without the inverse (AP_, BP_) works on every wcslib, and wcslib never
// parses a SIP card (one-axis headers with SIP cards corrupt its heap).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "texture/header_cards.h"

namespace orvessa::texture {

class SipDistortion {
 public:
  // The pixel (FITS pixel coordinates) moved by the polynomials about the
  // reference pixel: x + f(x - crpix1, y - crpix2), y + g(...).
  std::array<double, 2> Undistorted(double x, double y, double crpix1, double crpix2) const;

  // The highest order allowed; solvers write 2 to 5.
  static constexpr int kHighestOrder = 20;

 private:
  friend struct SipCards;
  static double Polynomial(const std::vector<double>& terms, int order, double u, double v);
  int aOrder_ = 0, bOrder_ = 0;
  std::vector<double> a_, b_;  // term p, q at p * (order + 1) + q
};

// What TakeSip found: the distortion, or nothing when the header has none;
// or the card that cannot be read.
struct SipCards {
  std::optional<SipDistortion> sip;
  std::string error;
  // Takes every SIP card out of `cards` and "-SIP" off every CTYPE, so
  // that wcslib sees the plain projection. A_ORDER and B_ORDER over 1 make
  // a distortion, as astropy reads them.
  static SipCards Take(HeaderCards& cards);
};

}  // namespace orvessa::texture
