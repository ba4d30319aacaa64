#include "texture/plate_solution.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <erfa.h>
#include <filesystem>
#include <erfam.h>
#include <fitsio.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

extern "C" {
#include <wcslib/fitshdr.h>
#include <wcslib/wcs.h>
#include <wcslib/wcserr.h>
#include <wcslib/wcsfix.h>
#include <wcslib/wcshdr.h>
#include <wcslib/wcsmath.h>
}

#include "texture/frame.h"

namespace orvessa::texture {

namespace {

constexpr std::size_t kCard = 80;
// A FITS file is a whole number of 2880-byte blocks that starts with SIMPLE.
constexpr std::size_t kFitsBlock = 2880;
constexpr std::string_view kFitsStart = "SIMPLE  =";
// A header as text is a few hundred cards; a larger file is no header.
constexpr std::size_t kLongestTextHeader = 4 * 1024 * 1024;

SolveResult Failure(std::string error, bool unreadable = false) {
  SolveResult result;
  result.error = std::move(error);
  result.unreadable = unreadable;
  return result;
}

std::string Trimmed(const char* text) {
  std::string s(text);
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return s;
}

// The few plain keywords beside the WCS ones, read by wcslib's fitshdr.
struct HeaderKeys {
  std::optional<long> imageWidth, imageHeight;  // IMAGEW, IMAGEH
  std::optional<long> naxis1, naxis2;
  std::optional<std::string> rowOrder;  // ROWORDER
};

std::optional<long> WholeValue(const fitskey& key) {
  if (key.type == 2) return key.keyvalue.i;
  if (key.type == 3) return static_cast<long>(key.keyvalue.k);
  if (key.type == 5 && std::nearbyint(key.keyvalue.f) == key.keyvalue.f && std::fabs(key.keyvalue.f) < 1e9) {
    return static_cast<long>(key.keyvalue.f);
  }
  return std::nullopt;
}

HeaderKeys ReadKeys(std::string& cards, int count) {
  enum { kImageW, kImageH, kNaxis1, kNaxis2, kRowOrder, kKeys };
  fitskeyid ids[kKeys] = {};
  const char* names[kKeys] = {"IMAGEW", "IMAGEH", "NAXIS1", "NAXIS2", "ROWORDER"};
  for (int i = 0; i < kKeys; ++i) std::strncpy(ids[i].name, names[i], sizeof ids[i].name - 1);
  int rejected = 0;
  fitskey* keys = nullptr;
  HeaderKeys found;
  if (fitshdr(cards.data(), count, kKeys, ids, &rejected, &keys) != 0) {
    std::free(keys);
    return found;
  }
  auto whole = [&](int id) -> std::optional<long> {
    if (ids[id].count == 0) return std::nullopt;
    return WholeValue(keys[ids[id].idx[0]]);
  };
  found.imageWidth = whole(kImageW);
  found.imageHeight = whole(kImageH);
  found.naxis1 = whole(kNaxis1);
  found.naxis2 = whole(kNaxis2);
  if (ids[kRowOrder].count > 0 && keys[ids[kRowOrder].idx[0]].type == 8) {
    found.rowOrder = Upper(Trimmed(keys[ids[kRowOrder].idx[0]].keyvalue.s));
  }
  std::free(keys);
  return found;
}

// The wcsprm array of wcspih, freed with it.
struct WcsArray {
  int count = 0;
  wcsprm* wcs = nullptr;
  ~WcsArray() {
    if (wcs != nullptr) wcsvfree(&count, &wcs);
  }
};

std::string WcsMessage(const wcsprm& wcs, std::string_view what) {
  std::string text(what);
  if (wcs.err != nullptr && wcs.err->msg != nullptr && wcs.err->msg[0] != '\0') text += ": " + std::string(wcs.err->msg);
  return text;
}

std::string SizeText(const PixelSize& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

// The picture's size: IMAGEW/IMAGEH (astrometry.net's, the size of the
// solved picture), else NAXIS1/NAXIS2 of an image, else the picture's own.
std::optional<PixelSize> SolutionSize(const HeaderKeys& keys) {
  if (keys.imageWidth && keys.imageHeight) return PixelSize{*keys.imageWidth, *keys.imageHeight};
  if (keys.naxis1 && keys.naxis2 && *keys.naxis1 > 0 && *keys.naxis2 > 0) return PixelSize{*keys.naxis1, *keys.naxis2};
  return std::nullopt;
}

// The mapping of SolveCards' WCS: a deep copy of it (wcssub), the frame to
// take to J2000, and how rows count.
class WcsMapping final : public SkyMapping {
 public:
  WcsMapping(const wcsprm& wcs, const Frame& frame, RowOrder rows, PixelSize size)
      : frame_(frame), rows_(rows), size_(size) {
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
    pixcrd[0] = x + 0.5;
    pixcrd[1] = rows_ == RowOrder::kTopDown ? y + 0.5 : static_cast<double>(size_.height) - y + 0.5;
    if (wcsp2s(&wcs_, 1, n, pixcrd.data(), imgcrd.data(), &phi, &theta, world.data(), &stat) != 0) return std::nullopt;
    SkyPoint j2000 = ToJ2000(frame_, SkyPoint{world[wcs_.lng], world[wcs_.lat]});
    j2000.ra = std::fmod(j2000.ra, 360.0);
    if (j2000.ra < 0) j2000.ra += 360.0;
    return j2000;
  }

 private:
  // wcsp2s takes a non-const wcsprm; once set, it only reads it.
  mutable wcsprm wcs_{};
  Frame frame_;
  RowOrder rows_;
  PixelSize size_;
  bool ok_ = false;
};

// Steps, for header cards already gathered:
// 1. the row order, and the size if the header has one;
// 2. the WCS: wcspih, wcsfix, wcsset; the first one with RA and DEC axes;
//    then the size, which must now be known;
// 3. the frame;
// 4. the corners at the outer edges of the outer pixels through wcsp2s
//    (distortion included), to J2000;
// 5. the winding, the size on the sky, the warnings.
SolveResult SolveCards(std::string cards, int count, RowOrder defaultRows, const SolveOptions& options) {
  // 1.
  const HeaderKeys keys = ReadKeys(cards, count);
  const std::optional<PixelSize> solutionSize = SolutionSize(keys);
  const std::optional<PixelSize> size = solutionSize ? solutionSize : options.pictureSize;
  RowOrder rows = defaultRows;
  if (keys.rowOrder) {
    if (*keys.rowOrder == "TOP-DOWN") {
      rows = RowOrder::kTopDown;
    } else if (*keys.rowOrder == "BOTTOM-UP") {
      rows = RowOrder::kBottomUp;
    } else if (!options.rows) {
      return Failure("ROWORDER is '" + *keys.rowOrder + "', neither 'TOP-DOWN' nor 'BOTTOM-UP'");
    }
  }
  if (options.rows) rows = *options.rows;

  // 2.
  wcserr_enable(1);
  WcsArray all;
  int rejected = 0;
  const int status = wcspih(cards.data(), count, WCSHDR_all, 0, &rejected, &all.count, &all.wcs);
  if (status != 0) return Failure("the header cannot be read as a WCS header (wcslib status " + std::to_string(status) + ")");
  wcsprm* wcs = nullptr;
  std::string problem = "the header has no celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')";
  for (int i = 0; i < all.count && wcs == nullptr; ++i) {
    wcsprm& candidate = all.wcs[i];
    // wcsfix reads one length per axis of this WCS (its cylfix step only).
    std::vector<int> naxis(static_cast<std::size_t>(std::max(candidate.naxis, 2)), 1);
    if (size) {
      naxis[0] = static_cast<int>(std::clamp(size->width, 0L, 1L << 30));
      naxis[1] = static_cast<int>(std::clamp(size->height, 0L, 1L << 30));
    }
    // wcsfixi, not wcsfix: with the messages in our own array, freed here,
    // wcslib 7 leaks nothing.
    int fixes[NWCSFIX];
    wcserr messages[NWCSFIX] = {};
    wcsfixi(1, size ? naxis.data() : nullptr, &candidate, fixes, messages);
    for (wcserr& message : messages) std::free(message.msg);
    if (wcsset(&candidate) != 0) {
      problem = WcsMessage(candidate, "the WCS cannot be used");
      continue;
    }
    if (candidate.lng < 0 || candidate.lat < 0) continue;
    if (std::string(candidate.lngtyp) != "RA" || std::string(candidate.lattyp) != "DEC") {
      problem = "the celestial axes are " + std::string(candidate.lngtyp) + " and " + std::string(candidate.lattyp) +
                ", not RA and DEC";
      continue;
    }
    if (std::min(candidate.lng, candidate.lat) != 0 || std::max(candidate.lng, candidate.lat) != 1) {
      problem = "the celestial axes are not the picture's first two";
      continue;
    }
    wcs = &candidate;
  }
  if (wcs == nullptr) return Failure(problem);
  // The size, now that the header is a solution.
  if (solutionSize && options.pictureSize && *solutionSize != *options.pictureSize) {
    return Failure("the picture is " + SizeText(*options.pictureSize) + " pixels, the solution is for " +
                   SizeText(*solutionSize));
  }
  if (!size) {
    return Failure(
        "the solution gives no picture size (IMAGEW and IMAGEH, or NAXIS1 and NAXIS2); name the picture with --image");
  }
  if (size->width <= 0 || size->height <= 0) return Failure("the picture size " + SizeText(*size) + " is not positive");

  // 3.
  std::string frameError;
  const std::string radesys = Upper(Trimmed(wcs->radesys));
  const std::optional<double> equinox = undefined(wcs->equinox) ? std::nullopt : std::optional(wcs->equinox);
  const std::optional<double> mjd = undefined(wcs->mjdobs) ? std::nullopt : std::optional(wcs->mjdobs);
  const std::optional<Frame> frame = FrameOf(radesys, equinox, mjd, frameError);
  if (!frame) return Failure(frameError + "; nothing is written");

  // 4. Bottom-left, bottom-right, top-right, top-left, in FITS pixel
  // coordinates: pixel centres are whole numbers, so the outer edges lie at
  // 0.5 and size + 0.5.
  const double left = 0.5;
  const double right = static_cast<double>(size->width) + 0.5;
  const double low = 0.5;
  const double high = static_cast<double>(size->height) + 0.5;
  const double bottom = rows == RowOrder::kTopDown ? high : low;
  const double top = rows == RowOrder::kTopDown ? low : high;
  const std::array<std::array<double, 2>, 4> pixels = {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}};
  const int n = wcs->naxis;
  std::vector<double> pixcrd(4 * n, 1.0), imgcrd(4 * n), world(4 * n);
  std::array<double, 4> phi, theta;
  std::array<int, 4> stat;
  for (int c = 0; c < 4; ++c) {
    pixcrd[c * n + 0] = pixels[c][0];
    pixcrd[c * n + 1] = pixels[c][1];
  }
  if (wcsp2s(wcs, 4, n, pixcrd.data(), imgcrd.data(), phi.data(), theta.data(), world.data(), stat.data()) != 0) {
    return Failure(WcsMessage(*wcs, "a corner of the picture lies outside the projection"));
  }
  std::array<SkyPoint, 4> sky;
  for (int c = 0; c < 4; ++c) {
    const SkyPoint native{world[c * n + wcs->lng], world[c * n + wcs->lat]};
    SkyPoint j2000 = ToJ2000(*frame, native);
    j2000.ra = std::fmod(j2000.ra, 360.0);
    if (j2000.ra < 0) j2000.ra += 360.0;
    sky[c] = j2000;
  }

  // 5.
  QuadResult quad = QuadFromCorners(sky);
  if (!quad.corners) return Failure(quad.error);
  PlateSolution solution;
  solution.corners = *quad.corners;
  solution.size = *size;
  solution.rows = rows;
  solution.mirrored = quad.mirrored;
  solution.frame = frame->Name();
  solution.longestSideDegrees = LongestSideDegrees(solution.corners);
  auto arc = [&](int a, int b) {
    return eraSeps(sky[a].ra * ERFA_DD2R, sky[a].dec * ERFA_DD2R, sky[b].ra * ERFA_DD2R, sky[b].dec * ERFA_DD2R) *
           ERFA_DR2D;
  };
  const double across = (arc(0, 1) + arc(3, 2)) / (2.0 * static_cast<double>(size->width));
  const double up = (arc(0, 3) + arc(1, 2)) / (2.0 * static_cast<double>(size->height));
  solution.degreesPerPixel = (across + up) / 2.0;
  auto mapping = std::make_shared<WcsMapping>(*wcs, *frame, rows, *size);
  if (mapping->ok()) solution.mapping = std::move(mapping);
  SolveResult result;
  result.solution = std::move(solution);
  return result;
}

// Header text as cards: lines (each up to 80 characters, "\r\n" or "\n")
// padded to 80, or cards one after another, the last one padded.
std::optional<std::string> CardsOf(std::string_view text, std::string& error) {
  std::string cards;
  if (text.find('\n') != std::string_view::npos) {
    std::size_t number = 0;
    while (!text.empty()) {
      ++number;
      const std::size_t end = std::min(text.find('\n'), text.size());
      std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      if (line.ends_with('\r')) line.remove_suffix(1);
      while (line.size() > kCard && line.back() == ' ') line.remove_suffix(1);
      if (line.size() > kCard) {
        error = "line " + std::to_string(number) + " is longer than a header card's 80 characters";
        return std::nullopt;
      }
      cards += line;
      cards.append(kCard - line.size(), ' ');
    }
  } else {
    cards = text;
    if (cards.size() % kCard != 0) cards.append(kCard - cards.size() % kCard, ' ');
  }
  for (const char c : cards) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
      error = "the header holds a character that no header card may hold (only printable ASCII)";
      return std::nullopt;
    }
  }
  if (cards.empty()) {
    error = "the header is empty";
    return std::nullopt;
  }
  return cards;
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

SolveResult SolveFits(const std::string& path, const SolveOptions& options) {
  fitsfile* raw = nullptr;
  int status = 0;
  // The disk-file form: the name is taken as it stands, never as cfitsio's
  // extended syntax ("file.fits[1]", "-", "http://...").
  if (fits_open_diskfile(&raw, path.c_str(), READONLY, &status) != 0) {
    return Failure("not a FITS file cfitsio can read (" + CfitsioMessage(status) + ")");
  }
  std::unique_ptr<fitsfile, FitsCloser> file(raw);
  int hdus = 0;
  fits_get_num_hdus(file.get(), &hdus, &status);
  std::string firstError;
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
    if (fits_hdr2str(file.get(), 1, nullptr, 0, &header, &count, &status) != 0) break;
    std::string cards(header, static_cast<std::size_t>(count) * kCard);
    fits_free_memory(header, &status);
    SolveResult result =
        SolveCards(std::move(cards), count, hasData ? RowOrder::kBottomUp : RowOrder::kTopDown, options);
    if (result.solution) return result;
    // An HDU without celestial axes is passed over; any other fault of the
    // first HDU that has them is the file's fault.
    if (result.error.starts_with("the header has no celestial WCS")) continue;
    return result;
  }
  if (status != 0) return Failure("the FITS file cannot be read (" + CfitsioMessage(status) + ")");
  return Failure("no HDU of the file has a celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')");
}

}  // namespace

SolveResult SolveHeaderText(std::string_view text, const SolveOptions& options) {
  std::string error;
  std::optional<std::string> cards = CardsOf(text, error);
  if (!cards) return Failure(error);
  const int count = static_cast<int>(cards->size() / kCard);
  return SolveCards(std::move(*cards), count, RowOrder::kTopDown, options);
}

SolveResult SolveFile(const std::string& path, const SolveOptions& options) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Failure(std::string("cannot read: ") + std::strerror(EISDIR), true);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure(std::string("cannot open: ") + std::strerror(errno), true);
  std::string start(kFitsStart.size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  in.clear();
  in.seekg(0, std::ios::end);
  const auto length = static_cast<std::size_t>(in.tellg());
  if (start == kFitsStart && length % kFitsBlock == 0) {
    in.close();
    return SolveFits(path, options);
  }
  if (length > kLongestTextHeader) return Failure("neither a FITS file nor a header as text (too large)");
  std::string text(length, '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(length));
  if (!in) return Failure(std::string("cannot read: ") + std::strerror(errno), true);
  return SolveHeaderText(text, options);
}

}  // namespace orvessa::texture
