#include "texture/plate_solution.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <erfa.h>
#include <erfam.h>
#include <fitsio.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

extern "C" {
#include <wcslib/wcs.h>
#include <wcslib/wcserr.h>
#include <wcslib/wcsfix.h>
#include <wcslib/wcshdr.h>
#include <wcslib/wcsmath.h>
}

#include "texture/frame.h"
#include "texture/header_cards.h"
#include "texture/sip_distortion.h"
#include "text/control_escape.h"

namespace orvessa::texture {

namespace {

// A FITS file is a whole number of 2880-byte blocks that starts with SIMPLE.
constexpr std::size_t kFitsBlock = 2880;
constexpr std::string_view kFitsStart = "SIMPLE  =";
// A header as text is a few hundred cards; a larger file is no header.
constexpr std::size_t kLongestTextHeader = 4 * 1024 * 1024;
// The coarsest scale of any picture of the sky: a quarter of a degree a
// pixel is an all-sky camera's 180 degrees across 720 pixels. A header of
// a coarser one (an all-zero CD matrix that wcsfix makes 1 degree a pixel)
// is no solution of a picture.
constexpr double kCoarsestScale = 0.25;
// Stellarium draws nothing, silently, for a texture over its graphics'
// largest side: 16384 in Mesa, 4096 on many cards.
constexpr long kLargestTextureSide = 16384;
constexpr long kCommonTextureSide = 4096;
// What astrometry.net's new-wcs writes into the FITS image of the picture
// it solved (the .new), whose rows are those of that picture.
constexpr std::string_view kSolverImageMark = "--Start of Astrometry.net WCS solution--";

struct Fault {
  SolveError kind;
  std::string message;
};

SolveResult Failure(SolveError kind, std::string error) {
  SolveResult result;
  result.kind = kind;
  result.error = std::move(error);
  return result;
}
SolveResult Failure(Fault fault) { return Failure(fault.kind, std::move(fault.message)); }

std::string Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Changes only ASCII letters, so the result does not depend on the locale.
std::string Upper(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return s;
}

std::string Number(double value, int precision = 3) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(precision);
  text << value;
  return text.str();
}

// The few plain keywords beside the WCS ones, read from the cards
// themselves (wcslib's fitshdr overruns a string that runs past its card).
struct HeaderKeys {
  std::optional<long> imageWidth, imageHeight;  // IMAGEW, IMAGEH
  std::optional<long> naxis1, naxis2;
  std::optional<std::string> rowOrder;  // ROWORDER
};

std::optional<long> WholeValue(const std::optional<CardValue>& value) {
  if (!value || value->kind != CardValue::Kind::kNumber) return std::nullopt;
  if (std::nearbyint(value->number) != value->number || std::fabs(value->number) >= 1e9) return std::nullopt;
  return static_cast<long>(value->number);
}

HeaderKeys ReadKeys(const HeaderCards& cards) {
  HeaderKeys keys;
  keys.imageWidth = WholeValue(cards.ValueOf("IMAGEW"));
  keys.imageHeight = WholeValue(cards.ValueOf("IMAGEH"));
  keys.naxis1 = WholeValue(cards.ValueOf("NAXIS1"));
  keys.naxis2 = WholeValue(cards.ValueOf("NAXIS2"));
  const std::optional<CardValue> rows = cards.ValueOf("ROWORDER");
  if (rows && rows->kind == CardValue::Kind::kString) keys.rowOrder = Upper(Trimmed(rows->text));
  return keys;
}

std::string SizeText(const PixelSize& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

// The picture's size: IMAGEW/IMAGEH (astrometry.net's, the size of the
// solved picture), else NAXIS1/NAXIS2 of an image.
std::optional<PixelSize> SolutionSize(const HeaderKeys& keys) {
  // The two keywords count only as a pair. Their values are not tested here; SolveCards turns away
  // a size that is not positive.
  if (keys.imageWidth && keys.imageHeight) return PixelSize{*keys.imageWidth, *keys.imageHeight};
  // A header without data has no positive NAXIS1 and NAXIS2, so it falls through to the caller's
  // picture size.
  if (keys.naxis1 && keys.naxis2 && *keys.naxis1 > 0 && *keys.naxis2 > 0) return PixelSize{*keys.naxis1, *keys.naxis2};
  return std::nullopt;
}

std::optional<Fault> ReadRowOrder(const HeaderKeys& keys, const SolveOptions& options, RowOrder& rows) {
  if (keys.rowOrder) {
    if (*keys.rowOrder == "TOP-DOWN") {
      rows = RowOrder::kTopDown;
    } else if (*keys.rowOrder == "BOTTOM-UP") {
      rows = RowOrder::kBottomUp;
    } else if (!options.rows) {
      return Fault{SolveError::kRowOrder,
                   "ROWORDER is '" + EscapedControls(*keys.rowOrder) + "', neither 'TOP-DOWN' nor 'BOTTOM-UP'"};
    }
  }
  if (options.rows) rows = *options.rows;
  return std::nullopt;
}

// Whether CTYPE1 and CTYPE2 name a longitude and a latitude ('RA---TAN'
// and 'DEC--TAN', 'GLON-CAR' and 'GLAT-CAR', ...). wcslib is given no
// header without them: with one celestial axis and a distortion it
// corrupts its heap.
bool HasCelestialPair(const HeaderCards& cards) {
  auto kind = [&](std::string_view keyword) -> int {
    const std::optional<CardValue> value = cards.ValueOf(keyword);
    if (!value || value->kind != CardValue::Kind::kString) return 0;
    std::string type = Upper(value->text).substr(0, 4);
    while (!type.empty() && type.back() == '-') type.pop_back();
    if (type == "RA" || (type.size() == 4 && type.ends_with("LN")) || type.ends_with("LON")) return 1;
    if (type == "DEC" || (type.size() == 4 && type.ends_with("LT")) || type.ends_with("LAT")) return 2;
    return 0;
  };
  const int first = kind("CTYPE1"), second = kind("CTYPE2");
  return first != 0 && second != 0 && first != second;
}

constexpr std::string_view kNoCelestialWcs = "the header has no celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')";

// The wcsprm array of wcspih, freed with it.
struct WcsArray {
  int count = 0;
  wcsprm* wcs = nullptr;
  WcsArray() = default;
  WcsArray(const WcsArray&) = delete;
  WcsArray& operator=(const WcsArray&) = delete;
  ~WcsArray() {
    if (wcs == nullptr) return;
    // wcsfree of wcslib 7 frees an error record but not its message, and
    // leaves those of the parts (linear, celestial, projection, spectral)
    // to them; each is cleared here, message and all, first.
    for (int i = 0; i < count; ++i) {
      wcsprm& w = wcs[i];
      wcserr_clear(&w.err);
      wcserr_clear(&w.lin.err);
      wcserr_clear(&w.cel.err);
      wcserr_clear(&w.cel.prj.err);
      wcserr_clear(&w.spc.err);
    }
    wcsvfree(&count, &wcs);
  }
};

std::string WcsMessage(const wcsprm& wcs, std::string_view what) {
  std::string text(what);
  if (wcs.err != nullptr && wcs.err->msg != nullptr && wcs.err->msg[0] != '\0') text += ": " + std::string(wcs.err->msg);
  return text;
}

// Whether a keyword is one of the WCS keywords, whatever its axis numbers
// and alternate letter: "CRVAL1", "CD1_1", "PC2_1A", "RADESYS".
bool IsWcsKeyword(std::string_view key) {
  static constexpr std::string_view kStems[] = {
      "CTYPE", "CRVAL", "CRPIX", "CDELT", "CUNIT", "CROTA", "CRDER", "CSYER", "CNAME", "CD", "PC", "PV", "PS",
      "LONPOLE", "LATPOLE", "EQUINOX", "EPOCH", "RADESYS", "RADECSYS", "MJD-OBS", "MJDOBS", "MJD-AVG", "DATE-OBS",
      "DATE-AVG", "WCSAXES", "WCSNAME", "RESTFRQ", "RESTFREQ", "RESTWAV", "SPECSYS", "SSYSOBS", "SSYSSRC",
      "VELOSYS", "ZSOURCE", "VELANGL", "OBSGEO-X", "OBSGEO-Y", "OBSGEO-Z", "OBSGEO-L", "OBSGEO-B", "OBSGEO-H",
      "CPDIS", "CQDIS", "DP", "DQ", "CPERR", "CQERR", "DVERR", "DATEREF", "MJDREF", "MJDREFI", "MJDREFF", "JDREF",
      "TIMESYS", "TREFPOS", "TIMEUNIT", "DATE-BEG", "MJD-BEG", "DATE-END", "MJD-END", "BEPOCH", "JEPOCH",
      "VSOURCE", "VELREF"};
  while (!key.empty() && ((key.back() >= '0' && key.back() <= '9') || key.back() == '_')) key.remove_suffix(1);
  for (const std::string_view stem : kStems) {
    if (key == stem) return true;
  }
  // An alternate letter after the axis numbers ("CRVAL1A" -> "CRVAL").
  if (key.size() > 1 && key.back() >= 'A' && key.back() <= 'Z') {
    std::string_view bare = key.substr(0, key.size() - 1);
    while (!bare.empty() && ((bare.back() >= '0' && bare.back() <= '9') || bare.back() == '_')) bare.remove_suffix(1);
    for (const std::string_view stem : kStems) {
      if (bare == stem) return true;
    }
  }
  return false;
}

// The cards wcslib is given: the WCS cards alone, each with a number or a
// whole string and nothing after it but a comment; every other card is
// blanked. wcspih's reader was not written for hostile cards (it runs a
// string on into the next card, and dereferences null on others).
std::optional<Fault> KeepWcsCards(HeaderCards& cards) {
  for (int i = 0; i < cards.count(); ++i) {
    const std::string_view card = cards.card(i);
    const std::string_view key = HeaderCards::Keyword(card);
    if (key == "END") break;
    if (!IsWcsKeyword(key)) {
      cards.Blank(i);
      continue;
    }
    const std::optional<CardValue> value = HeaderCards::Value(card);
    if (!value || value->kind == CardValue::Kind::kOther || !value->alone) {
      return Fault{SolveError::kRejectedCard,
                   "the card '" + EscapedControls(Trimmed(card)) + "' cannot be read: its value is no number or string"};
    }
  }
  return std::nullopt;
}

// wcspih over the cards; any card it rejects (a value that is no number,
// NaN, "342,0397") refuses the header, named. wcspih takes out of the
// cards every WCS card it read (ctrl -1; its report of rejected cards
// reads past a hostile header's end): the first WCS card left is the one
// it rejected.
std::optional<Fault> ReadWcs(HeaderCards& cards, WcsArray& all) {
  wcserr_enable(1);
  int rejected = 0;
  const int status = wcspih(cards.text().data(), cards.count(), WCSHDR_all, -1, &rejected, &all.count, &all.wcs);
  if (status != 0) {
    return Fault{SolveError::kUnusableWcs, "the header cannot be read as a WCS header (wcslib status " +
                                               std::to_string(status) + ")"};
  }
  if (rejected == 0) return std::nullopt;
  const std::string_view left(cards.text().c_str());
  for (std::size_t at = 0; at + kCardLength <= left.size(); at += kCardLength) {
    const std::string_view card = left.substr(at, kCardLength);
    if (IsWcsKeyword(HeaderCards::Keyword(card))) {
      return Fault{SolveError::kRejectedCard, "the card '" + EscapedControls(Trimmed(card)) + "' cannot be read"};
    }
  }
  return Fault{SolveError::kRejectedCard, "wcslib cannot read " + std::to_string(rejected) + " of the header's cards"};
}

// An all-zero CD matrix, which wcsfix would make one degree a pixel.
bool HasZeroCd(const wcsprm& wcs) {
  if ((wcs.altlin & 2) == 0) return false;
  const int n = wcs.naxis;
  return std::all_of(wcs.cd, wcs.cd + n * n, [](double v) { return v == 0.0; });
}

// wcsfix's steps one by one, in its order, each step's message cleared
// after it (wcsfixi of wcslib 7 loses some of the messages it copies, and
// every header that a step refuses leaked them), and wcsset; a WCS that
// fails is refused with wcslib's message. celfix and cylfix call wcsset
// themselves, and wcslib 7 leaks the matrices of a wcsset that failed
// when wcsset runs again: after such a failure no step runs.
std::optional<Fault> FixAndSet(wcsprm& wcs, const int* naxis) {
  const auto clear = [&](int) { wcserr_clear(&wcs.err); };
  clear(cdfix(&wcs));
  clear(datfix(&wcs));
  clear(obsfix(0, &wcs));
  clear(unitfix(1, &wcs));
  clear(spcfix(&wcs));
  const auto setting = [&](int status) -> std::optional<Fault> {
    if (status <= 0) return std::nullopt;
    Fault fault{SolveError::kUnusableWcs, WcsMessage(wcs, "the WCS cannot be used")};
    wcserr_clear(&wcs.err);
    return fault;
  };
  if (auto fault = setting(celfix(&wcs))) return fault;
  if (naxis != nullptr) {
    if (auto fault = setting(cylfix(naxis, &wcs))) return fault;
  }
  return setting(wcsset(&wcs));
}

// The first WCS with RA and DEC as its first two axes, fixed and set.
std::optional<Fault> PickCelestial(WcsArray& all, const std::optional<PixelSize>& size, wcsprm*& chosen) {
  Fault fault{SolveError::kNoCelestialWcs, std::string(kNoCelestialWcs)};
  for (int i = 0; i < all.count; ++i) {
    wcsprm& candidate = all.wcs[i];
    if (HasZeroCd(candidate)) {
      fault = {SolveError::kScale, "the CD matrix is all zero: the solution has no scale"};
      continue;
    }
    // wcsfix reads one length per axis of this WCS (its cylfix step only).
    std::vector<int> naxis(static_cast<std::size_t>(std::max(candidate.naxis, 2)), 1);
    if (size) {
      naxis[0] = static_cast<int>(std::clamp(size->width, 0L, 1L << 30));
      naxis[1] = static_cast<int>(std::clamp(size->height, 0L, 1L << 30));
    }
    if (auto unusable = FixAndSet(candidate, size ? naxis.data() : nullptr)) {
      fault = std::move(*unusable);
      continue;
    }
    if (candidate.lng < 0 || candidate.lat < 0) continue;
    if (std::string(candidate.lngtyp) != "RA" || std::string(candidate.lattyp) != "DEC") {
      fault = {SolveError::kUnusableWcs, "the celestial axes are " + std::string(candidate.lngtyp) + " and " +
                                             std::string(candidate.lattyp) + ", not RA and DEC"};
      continue;
    }
    if (std::min(candidate.lng, candidate.lat) != 0 || std::max(candidate.lng, candidate.lat) != 1) {
      fault = {SolveError::kUnusableWcs, "the celestial axes are not the picture's first two"};
      continue;
    }
    chosen = &candidate;
    return std::nullopt;
  }
  return fault;
}

// The degrees on the sky of one pixel at the reference point: the root of
// the determinant of the celestial part of CDELTi times PCi_j (which
// wcsset has made of CDi_j too, with the units taken to degrees).
std::optional<Fault> CheckScale(const wcsprm& wcs) {
  const int n = wcs.naxis;
  auto m = [&](int i, int j) { return wcs.lin.cdelt[i] * wcs.lin.pc[i * n + j]; };
  const double det = m(wcs.lng, 0) * m(wcs.lat, 1) - m(wcs.lng, 1) * m(wcs.lat, 0);
  const double scale = std::sqrt(std::fabs(det));
  if (!std::isfinite(scale) || scale == 0) {
    return Fault{SolveError::kScale, "the pixel-to-sky matrix is singular: the solution has no scale"};
  }
  if (scale > kCoarsestScale) {
    return Fault{SolveError::kScale, "the scale is " + Number(scale) +
                                         " degrees a pixel; no picture of the sky is coarser than " +
                                         Number(kCoarsestScale) + " degrees a pixel"};
  }
  return std::nullopt;
}

// The picture's size against the solution's: equal, or scaled by one
// factor, each side within a pixel of the other's rounding.
//   solution 1608 x 2251, picture 804 x 1126 -> the same sky, scaled by 0.5
std::optional<Fault> CheckPictureSize(const PixelSize& solution, const PixelSize& picture,
                                      std::vector<std::string>& notes) {
  if (picture == solution) return std::nullopt;
  const double sw = static_cast<double>(solution.width), sh = static_cast<double>(solution.height);
  const double pw = static_cast<double>(picture.width), ph = static_cast<double>(picture.height);
  const bool byWidth = std::fabs(ph - sh * pw / sw) < 1.0;
  const bool byHeight = std::fabs(pw - sw * ph / sh) < 1.0;
  if (picture.width > 0 && picture.height > 0 && (byWidth || byHeight)) {
    notes.push_back("the picture is " + SizeText(picture) + " pixels, the solution's " + SizeText(solution) +
                    " scaled by " + Number(byWidth ? pw / sw : ph / sh, 4) + ": the same sky");
    return std::nullopt;
  }
  return Fault{SolveError::kSize,
               "the picture is " + SizeText(picture) + " pixels, the solution is for " + SizeText(solution)};
}

// The corners at the outer edges of the outer pixels, through the SIP
// polynomials and wcsp2s, taken to J2000. Bottom-left, bottom-right,
// top-right, top-left, in FITS pixel coordinates: pixel centres are whole
// numbers, so the outer edges lie at 0.5 and size + 0.5.
std::optional<Fault> CornersOnSky(wcsprm& wcs, const std::optional<SipDistortion>& sip, const PixelSize& size,
                                  RowOrder rows, const Frame& frame, std::array<SkyPoint, 4>& sky) {
  const double left = 0.5;
  const double right = static_cast<double>(size.width) + 0.5;
  const double low = 0.5;
  const double high = static_cast<double>(size.height) + 0.5;
  const double bottom = rows == RowOrder::kTopDown ? high : low;
  const double top = rows == RowOrder::kTopDown ? low : high;
  const std::array<std::array<double, 2>, 4> pixels = {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}};
  const int n = wcs.naxis;
  std::vector<double> pixcrd(4 * n, 1.0), imgcrd(4 * n), world(4 * n);
  std::array<double, 4> phi, theta;
  std::array<int, 4> stat;
  for (int c = 0; c < 4; ++c) {
    std::array<double, 2> p = pixels[c];
    if (sip) p = sip->Undistorted(p[0], p[1], wcs.crpix[0], wcs.crpix[1]);
    pixcrd[c * n + 0] = p[0];
    pixcrd[c * n + 1] = p[1];
  }
  if (wcsp2s(&wcs, 4, n, pixcrd.data(), imgcrd.data(), phi.data(), theta.data(), world.data(), stat.data()) != 0) {
    return Fault{SolveError::kCorners, WcsMessage(wcs, "a corner of the picture lies outside the projection")};
  }
  for (int c = 0; c < 4; ++c) {
    const SkyPoint native{world[c * n + wcs.lng], world[c * n + wcs.lat]};
    if (!std::isfinite(native.ra) || !std::isfinite(native.dec)) {
      return Fault{SolveError::kCorners, "a corner of the picture lies outside the projection"};
    }
    SkyPoint j2000 = ToJ2000(frame, native);
    j2000.ra = std::fmod(j2000.ra, 360.0);
    if (j2000.ra < 0) j2000.ra += 360.0;
    sky[c] = j2000;
  }
  return std::nullopt;
}

// Every point of the picture through the same steps as its corners: the
// SIP polynomials, then wcsp2s on a deep copy of the WCS (wcssub), taken to
// J2000.
class WcsMapping final : public SkyMapping {
 public:
  WcsMapping(const wcsprm& wcs, const std::optional<SipDistortion>& sip, const Frame& frame, RowOrder rows,
             PixelSize size)
      : sip_(sip), frame_(frame), rows_(rows), size_(size) {
    // flag -1: wcssub allocates the copy's arrays itself.
    wcs_.flag = -1;
    ok_ = wcssub(1, &wcs, nullptr, nullptr, &wcs_) == 0 && wcsset(&wcs_) == 0;
  }
  ~WcsMapping() override { wcsfree(&wcs_); }
  WcsMapping(const WcsMapping&) = delete;
  WcsMapping& operator=(const WcsMapping&) = delete;
  bool ok() const { return ok_; }

  std::optional<SkyPoint> At(double x, double y) const override {
    const int n = wcs_.naxis;
    std::vector<double> pixcrd(n, 1.0), imgcrd(n), world(n);
    double phi = 0, theta = 0;
    int stat = 0;
    // FITS pixel centres are whole numbers: the left edge lies at 0.5.
    std::array<double, 2> p = {x + 0.5,
                               rows_ == RowOrder::kTopDown ? y + 0.5 : static_cast<double>(size_.height) - y + 0.5};
    if (sip_) p = sip_->Undistorted(p[0], p[1], wcs_.crpix[0], wcs_.crpix[1]);
    pixcrd[0] = p[0];
    pixcrd[1] = p[1];
    if (wcsp2s(&wcs_, 1, n, pixcrd.data(), imgcrd.data(), &phi, &theta, world.data(), &stat) != 0) return std::nullopt;
    const SkyPoint native{world[wcs_.lng], world[wcs_.lat]};
    if (!std::isfinite(native.ra) || !std::isfinite(native.dec)) return std::nullopt;
    SkyPoint j2000 = ToJ2000(frame_, native);
    j2000.ra = std::fmod(j2000.ra, 360.0);
    if (j2000.ra < 0) j2000.ra += 360.0;
    return j2000;
  }

 private:
  // wcsp2s takes a non-const wcsprm; once set, it only reads it.
  mutable wcsprm wcs_{};
  std::optional<SipDistortion> sip_;
  Frame frame_;
  RowOrder rows_;
  PixelSize size_;
  bool ok_ = false;
};

// The mean scale along the four sides, in degrees a pixel.
double DegreesPerPixel(const std::array<SkyPoint, 4>& sky, const PixelSize& size) {
  auto arc = [&](int a, int b) {
    return eraSeps(sky[a].ra * ERFA_DD2R, sky[a].dec * ERFA_DD2R, sky[b].ra * ERFA_DD2R, sky[b].dec * ERFA_DD2R) *
           ERFA_DR2D;
  };
  const double across = (arc(0, 1) + arc(3, 2)) / (2.0 * static_cast<double>(size.width));
  const double up = (arc(0, 3) + arc(1, 2)) / (2.0 * static_cast<double>(size.height));
  return (across + up) / 2.0;
}

// Over a graphics card's largest texture Stellarium draws nothing. (A
// picture over a degree, which one quad would bend, is drawn as a mesh of
// quads: sky_mesh.h.)
void AddWarnings(PlateSolution& solution, const PixelSize& picture) {
  const long side = std::max(picture.width, picture.height);
  if (side > kLargestTextureSide) {
    solution.warnings.push_back("the picture is " + SizeText(picture) +
                                " pixels; Stellarium draws no picture with a side over 16384 pixels (the largest "
                                "texture of its graphics): scale it down");
  } else if (side > kCommonTextureSide) {
    solution.warnings.push_back("the picture is " + SizeText(picture) +
                                " pixels; many graphics cards draw no texture with a side over 4096 pixels, and "
                                "Stellarium then shows nothing: scale it down for them");
  }
}

// The header as cards may hold: an END card (what follows it is dropped),
// printable ASCII alone (a FITS file's cards may hold any byte, and
// wcslib's reader loses its place among the cards at a line end), and no
// string without its closing quote (wcslib's readers run it on into the
// next card and overrun).
std::optional<Fault> CheckCardText(HeaderCards& cards) {
  if (!cards.HasEnd()) {
    return Fault{SolveError::kNotAHeader, "the header has no END card: it is cut short, or no header"};
  }
  cards.CutAfterEnd();
  if (std::any_of(cards.text().begin(), cards.text().end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E;
      })) {
    return Fault{SolveError::kNotAHeader,
                 "the header holds a character that no header card may hold (only printable ASCII)"};
  }
  if (const int open = cards.FindOpenString(); open >= 0) {
    return Fault{SolveError::kRejectedCard, "the card '" + EscapedControls(Trimmed(cards.card(open))) +
                                                "' holds a string without its closing quote"};
  }
  return std::nullopt;
}

// The SIP polynomials taken out, and the cards wcslib is given: a pair of
// celestial axes, the WCS cards alone.
std::optional<Fault> PrepareForWcslib(HeaderCards& cards, std::optional<SipDistortion>& sip) {
  SipCards taken = SipCards::Take(cards);
  if (!taken.error.empty()) return Fault{SolveError::kRejectedCard, taken.error};
  sip = std::move(taken.sip);
  if (!HasCelestialPair(cards)) return Fault{SolveError::kNoCelestialWcs, std::string(kNoCelestialWcs)};
  return KeepWcsCards(cards);
}

// The size the corners are computed for: the solution's, which a given
// picture must share (scaled or not), else the picture's.
std::optional<Fault> CheckSize(const std::optional<PixelSize>& solutionSize, const SolveOptions& options,
                               std::vector<std::string>& notes) {
  if (solutionSize && options.pictureSize) {
    if (auto fault = CheckPictureSize(*solutionSize, *options.pictureSize, notes)) return fault;
  }
  const std::optional<PixelSize> size = solutionSize ? solutionSize : options.pictureSize;
  if (!size) {
    return Fault{SolveError::kSize,
                 "the solution gives no picture size (IMAGEW and IMAGEH, or NAXIS1 and NAXIS2); name the picture "
                 "with --image"};
  }
  if (size->width <= 0 || size->height <= 0) {
    return Fault{SolveError::kSize, "the picture size " + SizeText(*size) + " is not positive"};
  }
  return std::nullopt;
}

std::optional<Frame> FrameOfWcs(const wcsprm& wcs, std::string& error) {
  const std::string radesys = Upper(Trimmed(wcs.radesys));
  const std::optional<double> equinox = undefined(wcs.equinox) ? std::nullopt : std::optional(wcs.equinox);
  const std::optional<double> mjd = undefined(wcs.mjdobs) ? std::nullopt : std::optional(wcs.mjdobs);
  return FrameOf(radesys, equinox, mjd, error);
}

// Steps, for header cards already gathered: the cards' text; the row order
// and the size the header gives; the SIP cards and the cards for wcslib;
// the WCS (wcspih, the wcsfix steps, wcsset; the first one with RA and DEC
// axes); the size, the scale and the frame; the corners; the winding, the
// size on the sky, the notes and warnings.
SolveResult SolveCards(HeaderCards cards, RowOrder defaultRows, const SolveOptions& options,
                       std::vector<std::string> notes = {}) {
  if (auto fault = CheckCardText(cards)) return Failure(std::move(*fault));
  const HeaderKeys keys = ReadKeys(cards);
  const std::optional<PixelSize> solutionSize = SolutionSize(keys);
  const std::optional<PixelSize> size = solutionSize ? solutionSize : options.pictureSize;
  RowOrder rows = defaultRows;
  if (auto fault = ReadRowOrder(keys, options, rows)) return Failure(std::move(*fault));

  std::optional<SipDistortion> sip;
  if (auto fault = PrepareForWcslib(cards, sip)) return Failure(std::move(*fault));
  WcsArray all;
  if (auto fault = ReadWcs(cards, all)) return Failure(std::move(*fault));
  wcsprm* wcs = nullptr;
  if (auto fault = PickCelestial(all, size, wcs)) return Failure(std::move(*fault));
  if (auto fault = CheckSize(solutionSize, options, notes)) return Failure(std::move(*fault));
  if (auto fault = CheckScale(*wcs)) return Failure(std::move(*fault));
  std::string frameError;
  const std::optional<Frame> frame = FrameOfWcs(*wcs, frameError);
  if (!frame) return Failure(SolveError::kUnsupportedFrame, frameError + "; nothing is written");

  std::array<SkyPoint, 4> sky;
  if (auto fault = CornersOnSky(*wcs, sip, *size, rows, *frame, sky)) return Failure(std::move(*fault));
  QuadResult quad = QuadFromCorners(sky);
  if (!quad.corners) return Failure(SolveError::kCorners, quad.error);
  PlateSolution solution;
  solution.corners = *quad.corners;
  solution.size = *size;
  solution.rows = rows;
  solution.mirrored = quad.mirrored;
  solution.frame = frame->Name();
  solution.longestSideDegrees = LongestSideDegrees(solution.corners);
  solution.notes = std::move(notes);
  solution.degreesPerPixel = DegreesPerPixel(sky, *size);
  auto mapping = std::make_shared<WcsMapping>(*wcs, sip, *frame, rows, *size);
  if (mapping->ok()) solution.mapping = std::move(mapping);
  AddWarnings(solution, options.pictureSize.value_or(*size));
  SolveResult result;
  result.solution = std::move(solution);
  return result;
}

struct FitsCloser {
  void operator()(fitsfile* f) const {
    int status = 0;
    fits_close_file(f, &status);
  }
};

std::string CfitsioMessage(int status) {
  char text[FLEN_STATUS] = {};
  fits_get_errstatus(status, text);
  return text;
}

// The first image HDU with a celestial WCS of an open FITS file.
SolveResult SolveFits(std::unique_ptr<fitsfile, FitsCloser> file, const SolveOptions& options) {
  int status = 0;
  int hdus = 0;
  fits_get_num_hdus(file.get(), &hdus, &status);
  for (int hdu = 1; hdu <= hdus && status == 0; ++hdu) {
    int type = 0;
    if (fits_movabs_hdu(file.get(), hdu, &type, &status) != 0) break;
    if (type != IMAGE_HDU) continue;
    int dims = 0;
    long axes[2] = {0, 0};
    fits_get_img_dim(file.get(), &dims, &status);
    if (dims >= 2) fits_get_img_size(file.get(), 2, axes, &status);
    const bool hasData = dims >= 2 && axes[0] > 0 && axes[1] > 0;
    char* header = nullptr;
    int count = 0;
    // With the commentary cards: the solver marks its own image in one.
    if (fits_hdr2str(file.get(), 0, nullptr, 0, &header, &count, &status) != 0) break;
    // The cards, closed by an END card (cfitsio may leave it out).
    std::string text(header, static_cast<std::size_t>(count) * kCardLength);
    fits_free_memory(header, &status);
    text += "END";
    text.append(kCardLength - 3, ' ');
    HeaderCards cards(std::move(text));
    RowOrder rows = hasData ? RowOrder::kBottomUp : RowOrder::kTopDown;
    std::vector<std::string> notes;
    if (hasData && cards.HasComment(kSolverImageMark)) {
      rows = RowOrder::kTopDown;
      notes.push_back(
          "astrometry.net's FITS image of the solved picture: its rows are taken from the top, as that picture's");
    }
    SolveResult result = SolveCards(std::move(cards), rows, options, std::move(notes));
    // An HDU without celestial axes is passed over; any other fault of the
    // first HDU that has them is the file's fault.
    if (result.kind == SolveError::kNoCelestialWcs) continue;
    return result;
  }
  if (status != 0) {
    return Failure(SolveError::kNotAHeader, "the FITS file cannot be read (" + CfitsioMessage(status) + ")");
  }
  return Failure(SolveError::kNoCelestialWcs,
                 "no HDU of the file has a celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')");
}

// A FITS file starts with SIMPLE in its first card, and holds no line end
// in it (a header as text that starts with SIMPLE has one).
bool LooksLikeFits(std::string_view start) {
  return start.starts_with(kFitsStart) &&
         start.substr(0, std::min(start.size(), kCardLength)).find('\n') == std::string_view::npos;
}

Fault NotWhole(std::size_t length) {
  return Fault{SolveError::kNotAHeader, "the FITS file is not whole: " + std::to_string(length) +
                                            " bytes, not a whole number of 2880-byte blocks"};
}

// Too large for a header as text: a FITS file cut short, or no header.
Fault TooLarge(bool fits, std::size_t length) {
  if (fits) return NotWhole(length);
  return Fault{SolveError::kNotAHeader, "neither a FITS file nor a header as text (too large)"};
}

// A file that starts as a FITS file but is no whole number of blocks: a
// header as cards without line ends when nothing but blanks follows its
// END card; else a FITS file cut short, which is refused (read as cards,
// a header cut before its CD matrix gave corners a degree off).
std::optional<Fault> CheckNotWhole(std::string_view bytes) {
  for (std::size_t at = 0; at + 3 <= bytes.size(); at += kCardLength) {
    const std::string_view card = bytes.substr(at, kCardLength);
    if (HeaderCards::Keyword(card) != "END") continue;
    if (bytes.substr(at + 3).find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    return NotWhole(bytes.size());
  }
  return Fault{SolveError::kNotAHeader,
               "the FITS file is cut short: " + std::to_string(bytes.size()) + " bytes, and no END card"};
}

}  // namespace

SolveResult SolveHeaderText(std::string_view text, const SolveOptions& options) {
  std::string error;
  std::optional<HeaderCards> cards = CardsOfText(text, error);
  if (!cards) return Failure(SolveError::kNotAHeader, error);
  return SolveCards(std::move(*cards), RowOrder::kTopDown, options);
}

SolveResult SolveBytes(std::string_view bytes, const SolveOptions& options) {
  const bool fits = LooksLikeFits(bytes);
  if (!fits || bytes.size() % kFitsBlock != 0) {
    if (bytes.size() > kLongestTextHeader) return Failure(TooLarge(fits, bytes.size()));
    if (fits) {
      if (auto fault = CheckNotWhole(bytes)) return Failure(std::move(*fault));
    }
    return SolveHeaderText(bytes, options);
  }
  // cfitsio reads the bytes in place and never writes them (READONLY).
  void* memory = const_cast<char*>(bytes.data());
  std::size_t size = bytes.size();
  fitsfile* raw = nullptr;
  int status = 0;
  if (fits_open_memfile(&raw, "solution", READONLY, &memory, &size, 0, nullptr, &status) != 0) {
    return Failure(SolveError::kNotAHeader, "not a FITS file cfitsio can read (" + CfitsioMessage(status) + ")");
  }
  return SolveFits(std::unique_ptr<fitsfile, FitsCloser>(raw), options);
}

SolveResult SolveFile(const std::string& path, const SolveOptions& options) {
  // Only a regular file: a FIFO would block, /dev/zero never end.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return Failure(SolveError::kUnreadable, std::string("cannot open: ") + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    return Failure(SolveError::kUnreadable, S_ISDIR(info.st_mode) ? std::string("cannot read: ") + std::strerror(EISDIR)
                                                                  : std::string("not a regular file"));
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure(SolveError::kUnreadable, std::string("cannot open: ") + std::strerror(errno));
  std::string start(kCardLength, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  in.clear();
  in.seekg(0, std::ios::end);
  const auto length = static_cast<std::size_t>(in.tellg());
  if (LooksLikeFits(start) && length % kFitsBlock == 0) {
    // A FITS image may be large: cfitsio reads its headers from the file.
    in.close();
    fitsfile* raw = nullptr;
    int status = 0;
    // The disk-file form: the name is taken as it stands, never as cfitsio's
    // extended syntax ("file.fits[1]", "-", "http://...").
    if (fits_open_diskfile(&raw, path.c_str(), READONLY, &status) != 0) {
      return Failure(SolveError::kNotAHeader, "not a FITS file cfitsio can read (" + CfitsioMessage(status) + ")");
    }
    return SolveFits(std::unique_ptr<fitsfile, FitsCloser>(raw), options);
  }
  if (length > kLongestTextHeader) return Failure(TooLarge(LooksLikeFits(start), length));
  std::string bytes(length, '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  if (!in) return Failure(SolveError::kUnreadable, std::string("cannot read: ") + std::strerror(errno));
  return SolveBytes(bytes, options);
}

}  // namespace orvessa::texture
