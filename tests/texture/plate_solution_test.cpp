// The corners of plate solutions against astropy: for a table of headers
// written here (TAN and TAN-SIP; CD, PC with CDELT, CROTA2; both parities,
// rotations all round; the poles and RA 0h; ICRS, FK5 J2000, FK5 J2010,
// FK4 B1950; text, .wcs and FITS images) each corner lies within 1e-7
// degrees of astropy's all_pix2world at the same pixel, in the same J2000
// frame, before rounding. astropy runs once for the whole table.
#include <fitsio.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "texture/plate_solution.h"

namespace orvessa::texture {
namespace {

namespace fs = std::filesystem;

constexpr double kTolerance = 1e-7;        // degrees, before rounding to 1e-4
constexpr double kFk4ModelTolerance = 5e-6;  // astropy's FK4 model against ERFA's

enum class Form { kCd, kPcCdelt, kCrota2 };
enum class Container { kLines, kCards, kWcsFile, kImageFile, kSecondHdu, kSolverImage };

struct HeaderCase {
  const char* name;
  Form form;
  bool sip;
  double ra, dec;   // CRVAL, at the picture's centre
  double scale;     // degrees per pixel
  double rotation;  // degrees
  int parity;       // the sign of the CD matrix's determinant
  const char* radesys;
  const char* equinox;
  long width, height;
  const char* rowOrder;  // ROWORDER, "" for none
  Container container;
  const char* dateObs;  // DATE-OBS, "" for none
};

// A card "KEYWORD = value" of 80 characters.
std::string Card(const std::string& key, const std::string& value) {
  char text[81];
  std::snprintf(text, sizeof text, "%-8.8s= %-70.70s", key.c_str(), value.c_str());
  return text;
}
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The WCS cards of a case: the same linear map in each form, a rotation by
// `rotation` with the determinant's sign `parity`. Parity +1 is the sky as
// seen (east left of north) in a picture whose row 1 is the top, as
// astrometry.net solves a JPEG; -1 is that of a FITS image counted from the
// bottom.
std::vector<std::string> WcsCards(const HeaderCase& c) {
  const double t = c.rotation * std::numbers::pi / 180.0;
  const double sx = -c.scale * c.parity;
  const double sy = c.scale;
  std::vector<std::string> cards;
  // One row keeps the SIP cards under a plain 'RA---TAN', as some writers do.
  const bool sipSuffix = c.sip && std::string_view(c.name) != "sip_without_sip_suffix";
  const std::string projection = sipSuffix ? "TAN-SIP" : "TAN";
  cards.push_back(Card("CTYPE1", Quoted("RA---" + projection)));
  cards.push_back(Card("CTYPE2", Quoted("DEC--" + projection)));
  cards.push_back(Card("CRVAL1", Number(c.ra)));
  cards.push_back(Card("CRVAL2", Number(c.dec)));
  cards.push_back(Card("CRPIX1", Number(static_cast<double>(c.width) / 2 + 0.5 + 3.25)));
  cards.push_back(Card("CRPIX2", Number(static_cast<double>(c.height) / 2 + 0.5 - 7.5)));
  cards.push_back(Card("CUNIT1", Quoted("deg")));
  cards.push_back(Card("CUNIT2", Quoted("deg")));
  switch (c.form) {
    case Form::kCd:
      cards.push_back(Card("CD1_1", Number(-sx * std::cos(t))));
      cards.push_back(Card("CD1_2", Number(sy * std::sin(t))));
      cards.push_back(Card("CD2_1", Number(sx * std::sin(t))));
      cards.push_back(Card("CD2_2", Number(sy * std::cos(t))));
      break;
    case Form::kPcCdelt:
      cards.push_back(Card("CDELT1", Number(-sx)));
      cards.push_back(Card("CDELT2", Number(sy)));
      cards.push_back(Card("PC1_1", Number(std::cos(t))));
      cards.push_back(Card("PC1_2", Number(-std::sin(t) * sy / sx)));
      cards.push_back(Card("PC2_1", Number(std::sin(t) * sx / sy)));
      cards.push_back(Card("PC2_2", Number(std::cos(t))));
      break;
    case Form::kCrota2:
      cards.push_back(Card("CDELT1", Number(-sx)));
      cards.push_back(Card("CDELT2", Number(sy)));
      cards.push_back(Card("CROTA2", Number(c.rotation)));
      break;
  }
  if (c.sip) {
    // A few pixels of barrel distortion at the corners, as a lens gives.
    const double k = 2e-7;
    cards.push_back(Card("A_ORDER", "3"));
    cards.push_back(Card("B_ORDER", "3"));
    cards.push_back(Card("A_2_0", Number(1.5e-6)));
    cards.push_back(Card("A_1_1", Number(-0.8e-6)));
    cards.push_back(Card("A_0_2", Number(0.6e-6)));
    cards.push_back(Card("A_3_0", Number(k * 1e-2)));
    cards.push_back(Card("A_1_2", Number(k * 1e-2)));
    cards.push_back(Card("B_2_0", Number(-0.4e-6)));
    cards.push_back(Card("B_1_1", Number(1.1e-6)));
    cards.push_back(Card("B_0_2", Number(-0.9e-6)));
    cards.push_back(Card("B_2_1", Number(k * 1e-2)));
    cards.push_back(Card("B_0_3", Number(k * 1e-2)));
  }
  if (*c.radesys) cards.push_back(Card("RADESYS", Quoted(c.radesys)));
  if (*c.equinox) cards.push_back(Card("EQUINOX", c.equinox));
  if (*c.rowOrder) cards.push_back(Card("ROWORDER", Quoted(c.rowOrder)));
  if (*c.dateObs) cards.push_back(Card("DATE-OBS", Quoted(c.dateObs)));
  return cards;
}

bool HasData(Container c) {
  return c == Container::kImageFile || c == Container::kSecondHdu || c == Container::kSolverImage;
}

// The size cards as the source would write them: IMAGEW and IMAGEH for
// astrometry.net's header-only files and texts, NAXIS for images.
std::vector<std::string> SizeCards(const HeaderCase& c) {
  if (c.container == Container::kSolverImage) {
    return {Card("NAXIS", "2"), Card("NAXIS1", std::to_string(c.width)), Card("NAXIS2", std::to_string(c.height)),
            Card("IMAGEW", std::to_string(c.width)), Card("IMAGEH", std::to_string(c.height))};
  }
  if (HasData(c.container)) {
    return {Card("NAXIS", "2"), Card("NAXIS1", std::to_string(c.width)), Card("NAXIS2", std::to_string(c.height))};
  }
  return {Card("IMAGEW", std::to_string(c.width)), Card("IMAGEH", std::to_string(c.height))};
}

void Check(int status) {
  if (status != 0) {
    char text[FLEN_STATUS];
    fits_get_errstatus(status, text);
    FAIL() << "cfitsio: " << text;
  }
}

// Writes the case's solution where the program reads it, and the same
// cards as text for astropy; returns the first path.
std::string WriteCase(const HeaderCase& c, const fs::path& folder, fs::path& peerText) {
  std::vector<std::string> wcs = WcsCards(c);
  std::vector<std::string> all = SizeCards(c);
  all.insert(all.end(), wcs.begin(), wcs.end());
  peerText = folder / (std::string(c.name) + ".peer.hdr");
  {
    std::ofstream peer(peerText);
    for (const auto& card : all) peer << card << '\n';
  }
  const fs::path path = folder / (std::string(c.name) + (c.container == Container::kLines || c.container == Container::kCards ? ".hdr" : ".fits"));
  if (c.container == Container::kLines || c.container == Container::kCards) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& card : all) out << card << (c.container == Container::kLines ? "\n" : "");
    out << (c.container == Container::kLines ? "END\n" : "END" + std::string(77, ' '));
    return path.string();
  }
  fitsfile* f = nullptr;
  int status = 0;
  fits_create_diskfile(&f, path.string().c_str(), &status);
  long axes[2] = {c.width, c.height};
  if (c.container == Container::kSecondHdu) {
    // A first HDU without any WCS, as a camera's preview might be.
    fits_create_img(f, BYTE_IMG, 2, axes, &status);
    fits_write_record(f, Card("OBJECT", "'preview'").c_str(), &status);
  }
  if (c.container == Container::kWcsFile) {
    fits_create_img(f, BYTE_IMG, 0, nullptr, &status);
    for (const auto& card : SizeCards(c)) fits_write_record(f, card.c_str(), &status);
  } else {
    fits_create_img(f, BYTE_IMG, 2, axes, &status);
  }
  if (c.container == Container::kSolverImage) {
    // As astrometry.net's new-wcs writes the solution into the FITS image
    // it made of the solved picture (the .new), rows in that picture's order.
    fits_write_record(f, "COMMENT --Start of Astrometry.net WCS solution--", &status);
    fits_write_record(f, "COMMENT --Put in by the new-wcs program--", &status);
    fits_write_record(f, Card("IMAGEW", std::to_string(c.width)).c_str(), &status);
    fits_write_record(f, Card("IMAGEH", std::to_string(c.height)).c_str(), &status);
  }
  for (const auto& card : wcs) fits_write_record(f, card.c_str(), &status);
  fits_close_file(f, &status);
  Check(status);
  return path.string();
}

struct PeerCorner {
  double x, y, ra, dec;
};
using PeerTable = std::map<std::string, std::map<std::string, std::vector<PeerCorner>>>;  // file -> model -> corners

PeerTable RunPeer(const std::vector<fs::path>& files) {
  std::string command = std::string(ORVESSA_PYTHON) + " " + ORVESSA_PEER_SCRIPT;
  for (const auto& f : files) command += " '" + f.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  PeerTable table;
  if (pipe == nullptr) return table;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string file, model;
    PeerCorner c{};
    std::getline(fields, file, '\t');
    std::getline(fields, model, '\t');
    fields >> c.x >> c.y >> c.ra >> c.dec;
    table[file][model].push_back(c);
  }
  EXPECT_EQ(pclose(pipe), 0) << "astropy peer failed: " << command;
  return table;
}


// FITS pixel of a texture corner: x 0.5 at the left edge; y 0.5 at the top
// edge for top-down rows and at the bottom edge for bottom-up ones.
std::pair<double, double> PixelOf(const TexturePoint& t, const PixelSize& size, RowOrder rows) {
  const double x = t.u == 0 ? 0.5 : static_cast<double>(size.width) + 0.5;
  const bool topEdge = t.v == 1;
  const bool lowRow = (rows == RowOrder::kTopDown) == topEdge;
  const double y = lowRow ? 0.5 : static_cast<double>(size.height) + 0.5;
  return {x, y};
}

// Each of the program's corners against the peer's corner at the same
// pixel; RA differences in degrees of the sky (times cos dec), across 0h.
void ExpectCornersMatch(const PlateSolution& s, const std::vector<PeerCorner>& peer, double tolerance) {
  ASSERT_EQ(peer.size(), 4u);
  for (const TextureCorner& corner : s.corners) {
    const auto [x, y] = PixelOf(corner.texture, s.size, s.rows);
    const auto match = std::find_if(peer.begin(), peer.end(), [&](const PeerCorner& p) { return p.x == x && p.y == y; });
    ASSERT_NE(match, peer.end()) << "no peer corner at pixel " << x << ", " << y;
    double dra = std::remainder(corner.sky.ra - match->ra, 360.0);
    EXPECT_LE(std::fabs(dra * std::cos(match->dec * std::numbers::pi / 180)), tolerance) << "RA at pixel " << x << ", " << y;
    EXPECT_LE(std::fabs(corner.sky.dec - match->dec), tolerance) << "Dec at pixel " << x << ", " << y;
    EXPECT_GE(corner.sky.ra, 0.0);
    EXPECT_LT(corner.sky.ra, 360.0);
  }
}

// A solution counted top-down shows the sky as seen at parity +1, one
// counted bottom-up at -1; the other parity is a mirrored picture.
bool ExpectMirrored(const HeaderCase& c, RowOrder rows) { return (rows == RowOrder::kTopDown) == (c.parity < 0); }

const HeaderCase kCases[] = {
    // name, form, sip, ra, dec, scale, rotation, parity, radesys, equinox, w, h, rows, container, date
    {"cd_north_up", Form::kCd, false, 83.82, -5.39, 1.1e-3, 0, +1, "ICRS", "", 1024, 768, "", Container::kLines, ""},
    {"cd_mirrored", Form::kCd, false, 83.82, -5.39, 1.1e-3, 0, -1, "ICRS", "", 1024, 768, "", Container::kLines, ""},
    {"cd_rotated_30", Form::kCd, false, 10.68, 41.27, 8e-4, 30, +1, "ICRS", "", 900, 600, "", Container::kCards, ""},
    {"cd_rotated_135_mirrored", Form::kCd, false, 10.68, 41.27, 8e-4, 135, -1, "ICRS", "", 900, 600, "",
     Container::kLines, ""},
    {"cd_rotated_225", Form::kCd, false, 201.37, -43.02, 5e-4, 225, +1, "ICRS", "", 640, 480, "", Container::kLines, ""},
    {"pc_cdelt_rotated_60", Form::kPcCdelt, false, 148.97, 69.68, 6e-4, 60, +1, "ICRS", "", 800, 800, "",
     Container::kLines, ""},
    {"pc_cdelt_rotated_300_mirrored", Form::kPcCdelt, false, 148.97, 69.68, 6e-4, 300, -1, "ICRS", "", 800, 600, "",
     Container::kLines, ""},
    {"crota2_rotated_90", Form::kCrota2, false, 299.9, 22.72, 7e-4, 90, +1, "ICRS", "", 700, 500, "",
     Container::kLines, ""},
    {"crota2_rotated_200_mirrored", Form::kCrota2, false, 299.9, 22.72, 7e-4, 200, -1, "ICRS", "", 700, 500, "",
     Container::kLines, ""},
    {"crota2_rotated_minus_20", Form::kCrota2, false, 56.75, 24.12, 1e-3, -20, +1, "ICRS", "", 600, 900, "",
     Container::kLines, ""},
    // astrometry.net's own form: a header-only FITS file, EQUINOX 2000
    // without RADESYS (FK5), IMAGEW and IMAGEH, SIP.
    {"sip_astrometry_net_wcs", Form::kCd, true, 83.82, -5.39, 1.2e-3, 15, +1, "", "2000.0", 1024, 768, "",
     Container::kWcsFile, ""},
    {"sip_mirrored_rotated_250", Form::kCd, true, 250.42, 36.46, 9e-4, 250, -1, "ICRS", "", 1200, 800, "",
     Container::kLines, ""},
    {"north_pole_inside", Form::kCd, false, 10.0, 89.9, 6e-4, 40, +1, "ICRS", "", 600, 500, "", Container::kLines, ""},
    {"south_pole_inside_sip", Form::kCd, true, 200.0, -89.95, 5e-4, 160, -1, "ICRS", "", 500, 500, "",
     Container::kLines, ""},
    {"straddles_ra_0h", Form::kCd, false, 0.05, 30.0, 8e-4, 10, +1, "ICRS", "", 800, 600, "", Container::kLines, ""},
    {"fk5_j2000", Form::kCd, false, 83.82, -5.39, 1e-3, 0, +1, "FK5", "2000.0", 800, 600, "", Container::kLines, ""},
    {"fk5_j2010", Form::kPcCdelt, false, 83.82, -5.39, 1e-3, 70, +1, "FK5", "2010.0", 800, 600, "",
     Container::kLines, ""},
    {"fk4_b1950", Form::kCd, false, 83.14, -5.41, 1e-3, 20, +1, "FK4", "1950.0", 800, 600, "", Container::kLines, ""},
    // Observed in 1985: FK4's fictitious proper motion over 35 years moves
    // the corners by some 1e-5 degrees.
    {"fk4_b1950_observed_1985", Form::kCd, false, 83.14, -5.41, 1e-3, 20, +1, "FK4", "1950.0", 800, 600, "",
     Container::kLines, "1985-03-04T21:30:00"},
    {"fk4_b1950_by_equinox_alone", Form::kCrota2, false, 201.5, -42.8, 1e-3, 100, -1, "", "1950.0", 800, 600, "",
     Container::kLines, ""},
    // A FITS image counts its rows from the bottom: parity -1 is its sky
    // as seen.
    {"fits_image_bottom_up", Form::kCd, false, 83.82, -5.39, 2e-2, 5, -1, "ICRS", "", 64, 48, "",
     Container::kImageFile, ""},
    {"fits_second_hdu", Form::kCd, true, 83.82, -5.39, 2e-2, 185, -1, "ICRS", "", 64, 48, "", Container::kSecondHdu, ""},
    {"roworder_bottom_up_in_text", Form::kCd, false, 83.82, -5.39, 1e-3, 45, -1, "ICRS", "", 800, 600, "BOTTOM-UP",
     Container::kLines, ""},
 // astrometry.net's .new: a FITS image of the solved JPEG, counted from
    // its top as the JPEG is.
    {"solver_image_new", Form::kCd, true, 83.82, -5.39, 2e-2, 25, +1, "", "2000.0", 64, 48, "",
     Container::kSolverImage, ""},
    // SIP cards under a plain TAN, which astropy applies all the same.
    {"sip_without_sip_suffix", Form::kCd, true, 250.42, 36.46, 9e-4, 40, +1, "ICRS", "", 1200, 800, "",
     Container::kCards, ""},
    {"roworder_top_down_in_image", Form::kCd, false, 83.82, -5.39, 2e-2, 315, +1, "ICRS", "", 64, 48, "TOP-DOWN",
     Container::kImageFile, ""},
};

// One astropy run for the whole table (its start-up is most of the time),
// a trace with each row's name.
TEST(PeerCorners, EveryHeaderMatchesAstropy) {
#ifdef _WIN32
  // astropy is the build host's Python; under Wine the Windows build's
  // entries are held against the Linux build's byte for byte instead.
  GTEST_SKIP() << "the astropy peer runs on the build host only";
#endif
  const fs::path folder = fs::temp_directory_path() / ("orvessa-plate-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::map<std::string, std::string> programFiles, peerTexts;
  std::vector<fs::path> peerFiles;
  for (const HeaderCase& c : kCases) {
    fs::path peerText;
    programFiles[c.name] = WriteCase(c, folder, peerText);
    peerTexts[c.name] = peerText.string();
    peerFiles.push_back(peerText);
  }
  PeerTable peer = RunPeer(peerFiles);
  for (const HeaderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const SolveResult result = SolveFile(programFiles[c.name], {});
    ASSERT_TRUE(result.solution) << result.error;
    const PlateSolution& s = *result.solution;
    EXPECT_EQ(s.size, (PixelSize{c.width, c.height}));
    const RowOrder expectedRows =
        *c.rowOrder ? (std::string(c.rowOrder) == "TOP-DOWN" ? RowOrder::kTopDown : RowOrder::kBottomUp)
                    : (HasData(c.container) && c.container != Container::kSolverImage ? RowOrder::kBottomUp
                                                                                      : RowOrder::kTopDown);
    EXPECT_EQ(s.rows, expectedRows);
    EXPECT_EQ(s.mirrored, ExpectMirrored(c, expectedRows));
    const auto& models = peer[peerTexts[c.name]];
    ASSERT_TRUE(models.contains("peer")) << "astropy gave nothing";
    ExpectCornersMatch(s, models.at("peer"), kTolerance);
    if (models.contains("astropy-fk4")) ExpectCornersMatch(s, models.at("astropy-fk4"), kFk4ModelTolerance);
    // The same file's bytes, as standard input gives them.
    std::ifstream in(programFiles[c.name], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const SolveResult fromBytes = SolveBytes(bytes, {});
    ASSERT_TRUE(fromBytes.solution) << fromBytes.error;
    EXPECT_EQ(fromBytes.solution->rows, expectedRows);
    ExpectCornersMatch(*fromBytes.solution, models.at("peer"), kTolerance);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace orvessa::texture

namespace orvessa::texture {
namespace {

// The real solution (tests/texture/data/irac_sip.hdr, a Spitzer frame's
// header as cards without line ends): a FITS image's header, so its rows
// count from the bottom.
TEST(RealSolution, SpitzerIracSipMatchesAstropy) {
#ifdef _WIN32
  // astropy is the build host's Python; under Wine the Windows build's
  // entries are held against the Linux build's byte for byte instead.
  GTEST_SKIP() << "the astropy peer runs on the build host only";
#endif
  const std::string path = std::string(ORVESSA_TEXTURE_DATA) + "/irac_sip.hdr";
  SolveOptions options;
  options.rows = RowOrder::kBottomUp;
  const SolveResult result = SolveFile(path, options);
  ASSERT_TRUE(result.solution) << result.error;
  EXPECT_EQ(result.solution->size, (PixelSize{256, 256}));
  EXPECT_FALSE(result.solution->mirrored);
  EXPECT_EQ(result.solution->frame, "ICRS");
  PeerTable peer = RunPeer({path});
  ASSERT_TRUE(peer[path].contains("peer"));
  ExpectCornersMatch(*result.solution, peer[path]["peer"], kTolerance);
  // Its text without --rows is taken top-down: the same corners, mirrored.
  const SolveResult topDown = SolveFile(path, {});
  ASSERT_TRUE(topDown.solution);
  EXPECT_TRUE(topDown.solution->mirrored);
  ExpectCornersMatch(*topDown.solution, peer[path]["peer"], kTolerance);
}

// Headers that must give no corners, and say why: a message for people
// and a kind for the program. An expected message ending in "*" is the
// start of the message (the rest is wcslib's own reason).
struct Refusal {
  const char* name;
  std::string cards;
  SolveOptions options;
  SolveError kind;
  std::string error;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

void ExpectMessage(const std::string& got, const std::string& expected) {
  if (expected.ends_with('*')) {
    EXPECT_TRUE(got.starts_with(expected.substr(0, expected.size() - 1))) << got;
  } else {
    EXPECT_EQ(got, expected);
  }
}

std::string Cards(std::initializer_list<std::string> cards) {
  std::string text;
  for (const auto& c : cards) text += c + "\n";
  return text;
}
const std::string kEnd = "END\n";
const std::string kTan = Cards({Card("CTYPE1", "'RA---TAN'"), Card("CTYPE2", "'DEC--TAN'"), Card("CRVAL1", "83.8"),
                                Card("CRVAL2", "-5.4"), Card("CRPIX1", "512"), Card("CRPIX2", "384"),
                                Card("CD1_1", "1e-3"), Card("CD2_2", "1e-3"), Card("CD1_2", "0"), Card("CD2_1", "0")});
const std::string kSize = Cards({Card("IMAGEW", "1024"), Card("IMAGEH", "768")});
// kTan with one card's value replaced.
std::string TanWith(const std::string& key, const std::string& value) {
  std::string text = kTan;
  const std::string card = Card(key, "");
  const auto at = text.find(card.substr(0, 10));
  text.replace(at, 80, Card(key, value));
  return text;
}

// kTan at another scale (CD1_1 and CD2_2).
std::string TanScaled(const std::string& scale) {
  std::string text = TanWith("CD1_1", scale);
  text.replace(text.find(Card("CD2_2", "1e-3")), 80, Card("CD2_2", scale));
  return text;
}

// A whole FITS file (blocks of 2880 bytes) holding these lines as cards.
std::string FitsFileOfCards(std::string cards) {
  std::string file = Card("SIMPLE", "T") + Card("BITPIX", "8") + Card("NAXIS", "0") + std::move(cards);
  file.append(2880 - file.size() % 2880, ' ');
  return file;
}
std::string FitsFileOf(const std::string& lines) {
  std::string cards;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) cards += line + std::string(80 - std::min<std::size_t>(line.size(), 80), ' ');
  return FitsFileOfCards(cards);
}

class RefusalTest : public ::testing::TestWithParam<Refusal> {};
TEST_P(RefusalTest, SaysWhy) {
  const Refusal& r = GetParam();
  const SolveResult result = SolveBytes(r.cards, r.options);
  EXPECT_FALSE(result.solution);
  ExpectMessage(result.error, r.error);
  EXPECT_EQ(result.kind, r.kind);
}
INSTANTIATE_TEST_SUITE_P(Headers, RefusalTest, ::testing::Values(
  Refusal{"unknown_frame", kSize + kTan + Cards({Card("RADESYS", "'GAPPT'")}) + kEnd, {}, SolveError::kUnsupportedFrame,
          "the frame 'GAPPT' is not supported (ICRS, FK5 and FK4 B1950 are); nothing is written"},
  Refusal{"fk4_of_another_equinox", kSize + kTan + Cards({Card("RADESYS", "'FK4'"), Card("EQUINOX", "1900.0")}) + kEnd,
          {}, SolveError::kUnsupportedFrame,
          "the frame FK4 B1900 is not supported (FK4 B1950, FK5 and ICRS are); nothing is written"},
  Refusal{"galactic_axes", kSize + Cards({Card("CTYPE1", "'GLON-TAN'"), Card("CTYPE2", "'GLAT-TAN'"),
                                          Card("CRPIX1", "1"), Card("CRPIX2", "1"), Card("CDELT1", "1e-3"),
                                          Card("CDELT2", "1e-3")}) + kEnd, {}, SolveError::kUnusableWcs,
          "the celestial axes are GLON and GLAT, not RA and DEC"},
  Refusal{"no_celestial_wcs", kSize + Cards({Card("OBJECT", "'M42'")}) + kEnd, {}, SolveError::kNoCelestialWcs,
          "the header has no celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')"},
  Refusal{"no_size", kTan + kEnd, {}, SolveError::kSize,
          "the solution gives no picture size (IMAGEW and IMAGEH, or NAXIS1 and NAXIS2); name the picture with --image"},
  Refusal{"picture_of_another_size", kSize + kTan + kEnd, {std::nullopt, PixelSize{1024, 767}}, SolveError::kSize,
          "the picture is 1024 x 767 pixels, the solution is for 1024 x 768"},
  Refusal{"picture_of_another_aspect", kSize + kTan + kEnd, {std::nullopt, PixelSize{512, 390}}, SolveError::kSize,
          "the picture is 512 x 390 pixels, the solution is for 1024 x 768"},
  Refusal{"faulty_roworder", kSize + kTan + Cards({Card("ROWORDER", "'SIDEWAYS'")}) + kEnd, {}, SolveError::kRowOrder,
          "ROWORDER is 'SIDEWAYS', neither 'TOP-DOWN' nor 'BOTTOM-UP'"},
  Refusal{"card_too_long", kSize + std::string(81, 'X') + "\n", {}, SolveError::kNotAHeader,
          "line 3 is longer than a header card's 80 characters"},
  // A header cut short: no END card.
  Refusal{"no_end_card", kSize + kTan, {}, SolveError::kNotAHeader,
          "the header has no END card: it is cut short, or no header"},
  // A FITS file cut before its END card, or in its data, is refused; a
  // header as cards without line ends may start with SIMPLE too.
  Refusal{"fits_file_cut_before_end", FitsFileOf(kSize + kTan + kEnd).substr(0, 1040), {}, SolveError::kNotAHeader,
          "the FITS file is cut short: 1040 bytes, and no END card"},
  Refusal{"fits_file_cut_in_its_data", FitsFileOf(kSize + kTan + kEnd) + std::string(100, '\x7F'), {},
          SolveError::kNotAHeader, "the FITS file is not whole: 2980 bytes, not a whole number of 2880-byte blocks"},
  // Cards that wcslib rejects refuse the header, named.
  Refusal{"crval_with_a_comma", kSize + TanWith("CRVAL1", "342,039742009") + kEnd, {}, SolveError::kRejectedCard,
          "the card 'CRVAL1  = 342,039742009' cannot be read*"},
  Refusal{"cd_nan", kSize + TanWith("CD1_1", "NaN") + kEnd, {}, SolveError::kRejectedCard,
          "the card 'CD1_1   = NaN' cannot be read*"},
  Refusal{"cd_inf", kSize + TanWith("CD1_1", "Inf") + kEnd, {}, SolveError::kRejectedCard,
          "the card 'CD1_1   = Inf' cannot be read*"},
  Refusal{"cd_string", kSize + TanWith("CD2_2", "'x'") + kEnd, {}, SolveError::kRejectedCard,
          "the card 'CD2_2   = 'x'' cannot be read*"},
  Refusal{"sip_term_not_a_number", kSize + kTan + Cards({Card("A_ORDER", "2"), Card("B_ORDER", "2"),
                                                         Card("A_2_0", "'x'")}) + kEnd,
          {}, SolveError::kRejectedCard, "the card 'A_2_0   = 'x'' holds no number"},
  Refusal{"sip_order_not_whole", kSize + kTan + Cards({Card("A_ORDER", "2.5"), Card("B_ORDER", "2")}) + kEnd, {},
          SolveError::kRejectedCard, "the card 'A_ORDER = 2.5' is not a SIP order (a whole number from 0 to 20)"},
  Refusal{"sip_a_without_b", kSize + kTan + Cards({Card("A_ORDER", "2"), Card("A_2_0", "1e-5")}) + kEnd, {},
          SolveError::kRejectedCard, "A_ORDER is given without B_ORDER: the SIP distortion is incomplete"},
  // Scales that no picture of the sky has.
  Refusal{"cd_all_zero", kSize + TanScaled("0") + kEnd, {}, SolveError::kScale,
          "the CD matrix is all zero: the solution has no scale"},
  Refusal{"half_a_degree_a_pixel", kSize + TanScaled("0.5") + kEnd, {}, SolveError::kScale,
          "the scale is 0.5 degrees a pixel; no picture of the sky is coarser than 0.25 degrees a pixel"},
  // Bytes that crashed wcslib: a string value run past its card (fitshdr),
  // one celestial axis with a SIP card (wcspih), as text and in a FITS file.
  Refusal{"string_past_its_card", "OBJECT  = '\n '", {}, SolveError::kNotAHeader,
          "the header has no END card: it is cut short, or no header"},
  Refusal{"string_past_its_card_closed", "OBJECT  = '\n '\nEND\n", {}, SolveError::kRejectedCard,
          "the card 'OBJECT  = '' holds a string without its closing quote"},
  Refusal{"string_past_its_card_in_fits", FitsFileOf("OBJECT  = '\n '\nEND\n"), {}, SolveError::kRejectedCard,
          "the card 'OBJECT  = '' holds a string without its closing quote"},
  // Found by fuzzing: wcspih's reader ran a string on into the next card,
  // lost its place at a line end inside a FITS file's card, and leaked
  // when wcsset ran again after a failure.
  Refusal{"ctype_past_its_card", "CTYPE1  = 'RA'\nCTYPE2  = 'DEC'\nCTYPE2  = '\nY'\nEND\n", {},
          SolveError::kRejectedCard, "the card 'CTYPE2  = '' holds a string without its closing quote"},
  Refusal{"line_end_inside_a_fits_card", FitsFileOfCards(Card("OBJECT", "'M42' / a line end \x0A in a card") + FitsFileOf(kSize + kTan + kEnd).substr(240)), {},
          SolveError::kNotAHeader, "the header holds a character that no header card may hold (only printable ASCII)"},
  Refusal{"axis_four_without_types", "CTYPE1  = 'RA'\nCTYPE2  = 'DEC'\nCD2_4   = 1\nEND\n", {},
          SolveError::kUnusableWcs, "the WCS cannot be used*"},
  Refusal{"junk_after_a_string", "IMAGEW  = 1024\nIMAGEH  = 768\nCTYPE1  = 'RA---TAN-SIP'\nCTYPE2  = 'DEC---TAN'2\n"
          "CNPIX2  = 1_2   =-6\nEND\n", {}, SolveError::kRejectedCard,
          "the card 'CTYPE2  = 'DEC---TAN'2' cannot be read: its value is no number or string"},
  Refusal{"end_card_with_more_on_it", "CTYPE1  = 'RA'\nCTYPE2  = 'DEC'\nEND     '\nA_3_0\nEND\n", {}, SolveError::kSize,
          "the solution gives no picture size (IMAGEW and IMAGEH, or NAXIS1 and NAXIS2); name the picture with --image"},
  Refusal{"sip_suffix_outside_a_string", "CTYPE1  = 'RA'\nCTYPE2  = -SIP'\nP'\nEND\n", {},
          SolveError::kNoCelestialWcs, "the header has no celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')"},
  Refusal{"one_axis_with_sip", "A_2_0   = 1e-5\nCTYPE1  = 'RA---TAN'\nEND\n", {}, SolveError::kNoCelestialWcs,
          "the header has no celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')"},
  Refusal{"one_axis_with_sip_no_end", "A_2_0   = 1e-5\nCTYPE1  = 'RA---TAN'\n", {}, SolveError::kNotAHeader,
          "the header has no END card: it is cut short, or no header"},
  Refusal{"sip_keyword_alone", "A_2_0\nCTYPE1  = ''\nEND\n", {}, SolveError::kNoCelestialWcs,
          "the header has no celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')"},
  Refusal{"one_axis_with_sip_in_fits", FitsFileOf("A_2_0   = 1e-5\nCTYPE1  = 'RA---TAN'\nEND\n"), {},
          SolveError::kNoCelestialWcs, "no HDU of the file has a celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')"}),
  [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The size of the picture stands in for a solution without one; a
// picture over a degree gets no warning (a mesh draws it true, sky_mesh.h),
// and the mapping that the mesh needs.
TEST(SolutionSize, PictureSizeFillsInAndLargePicturesMap) {
  SolveOptions options;
  options.pictureSize = PixelSize{2000, 1500};
  const SolveResult result = SolveHeaderText(kTan + kEnd, options);
  ASSERT_TRUE(result.solution) << result.error;
  EXPECT_EQ(result.solution->size, (PixelSize{2000, 1500}));
  EXPECT_GT(result.solution->longestSideDegrees, 1.99);
  EXPECT_TRUE(result.solution->warnings.empty());
  ASSERT_TRUE(result.solution->mapping);
  // The mapping's point at a corner of the picture is that corner.
  const std::optional<SkyPoint> corner = result.solution->mapping->At(0, 1500);
  ASSERT_TRUE(corner);
  const TextureCorner& bottomLeft = result.solution->corners[result.solution->mirrored ? 1 : 0];
  EXPECT_NEAR(corner->ra, bottomLeft.sky.ra, 1e-9);
  EXPECT_NEAR(corner->dec, bottomLeft.sky.dec, 1e-9);
}

// A picture scaled for Stellarium shows the same sky: its corners are the
// solution's, and a note says so. Each side is within a pixel of the
// other's rounding: 2251 x 804 / 1608 = 1125.5, so 1125 and 1126 both pass.
TEST(SolutionSize, ScaledPictureHasTheSameSky) {
  const std::string header = Cards({Card("IMAGEW", "1608"), Card("IMAGEH", "2251")}) + kTan + kEnd;
  const SolveResult full = SolveHeaderText(header, {});
  ASSERT_TRUE(full.solution) << full.error;
  EXPECT_TRUE(full.solution->notes.empty());
  for (const PixelSize picture : {PixelSize{804, 1126}, PixelSize{804, 1125}, PixelSize{402, 563}, PixelSize{3216, 4502}}) {
    SCOPED_TRACE(std::to_string(picture.width) + " x " + std::to_string(picture.height));
    const SolveResult scaled = SolveHeaderText(header, {std::nullopt, picture});
    ASSERT_TRUE(scaled.solution) << scaled.error;
    for (std::size_t c = 0; c < 4; ++c) {
      EXPECT_EQ(scaled.solution->corners[c].sky.ra, full.solution->corners[c].sky.ra);
      EXPECT_EQ(scaled.solution->corners[c].sky.dec, full.solution->corners[c].sky.dec);
    }
    ASSERT_EQ(scaled.solution->notes.size(), 1u);
    EXPECT_TRUE(scaled.solution->notes[0].starts_with("the picture is " + std::to_string(picture.width) + " x " +
                                                      std::to_string(picture.height) +
                                                      " pixels, the solution's 1608 x 2251 scaled by "))
        << scaled.solution->notes[0];
  }
  // 804 x 1124 is 1.5 pixels off the scaled height.
  EXPECT_FALSE(SolveHeaderText(header, {std::nullopt, PixelSize{804, 1124}}).solution);
}

// Sides over a graphics card's largest texture: over 4096 many cards draw
// nothing, over 16384 none of Stellarium's do.
TEST(SolutionSize, WarnsOverTextureLimits) {
  const std::string header = TanScaled("1e-6");
  struct Row {
    PixelSize picture;
    std::string warning;  // the start of the one warning, "" for none
  } rows[] = {
      {{4096, 4096}, ""},
      {{4097, 100}, "the picture is 4097 x 100 pixels; many graphics cards draw no texture with a side over 4096"},
      {{16384, 9000}, "the picture is 16384 x 9000 pixels; many graphics cards draw no texture with a side over 4096"},
      {{200, 16385}, "the picture is 200 x 16385 pixels; Stellarium draws no picture with a side over 16384"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.warning);
    const SolveResult result = SolveHeaderText(header + kEnd, {std::nullopt, row.picture});
    ASSERT_TRUE(result.solution) << result.error;
    if (row.warning.empty()) {
      EXPECT_TRUE(result.solution->warnings.empty());
    } else {
      ASSERT_EQ(result.solution->warnings.size(), 1u);
      EXPECT_TRUE(result.solution->warnings[0].starts_with(row.warning)) << result.solution->warnings[0];
    }
  }
}

#if defined(ORVESSA_NEW_WCS) && defined(ORVESSA_PNMTOFITS)
// astrometry.net's .new, made by its own tools as solve-field makes it from
// a picture: the picture as FITS (an-pnmtofits keeps the picture's first
// row as the FITS file's first), the .wcs merged into it (new-wcs). Read,
// it is the same solution as the .wcs, counted from the top.
TEST(SolverImage, NewFileMatchesItsWcs) {
  const fs::path folder = fs::temp_directory_path() / ("orvessa-plate-new-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const HeaderCase c = {"new", Form::kCd, true, 83.82, -5.39, 1e-3, 25, +1, "", "2000.0", 64, 48, "",
                        Container::kWcsFile, ""};
  fs::path peerText;
  const std::string wcs = WriteCase(c, folder, peerText);
  {
    std::ofstream pgm(folder / "picture.pgm", std::ios::binary);
    pgm << "P5 64 48 255\n" << std::string(64 * 48, '\x40');
  }
  const std::string command = std::string(ORVESSA_PNMTOFITS) + " -q '" + (folder / "picture.pgm").string() + "' '" +
                              (folder / "picture.fits").string() + "' && " + ORVESSA_NEW_WCS + " -d -i '" +
                              (folder / "picture.fits").string() + "' -w '" + wcs + "' -o '" +
                              (folder / "picture.new").string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const SolveResult fromWcs = SolveFile(wcs, {});
  const SolveResult fromNew = SolveFile((folder / "picture.new").string(), {});
  ASSERT_TRUE(fromWcs.solution) << fromWcs.error;
  ASSERT_TRUE(fromNew.solution) << fromNew.error;
  EXPECT_EQ(fromNew.solution->rows, RowOrder::kTopDown);
  EXPECT_EQ(fromNew.solution->mirrored, fromWcs.solution->mirrored);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fromNew.solution->corners[i].sky.ra, fromWcs.solution->corners[i].sky.ra);
    EXPECT_EQ(fromNew.solution->corners[i].sky.dec, fromWcs.solution->corners[i].sky.dec);
    EXPECT_EQ(fromNew.solution->corners[i].texture.u, fromWcs.solution->corners[i].texture.u);
    EXPECT_EQ(fromNew.solution->corners[i].texture.v, fromWcs.solution->corners[i].texture.v);
  }
  ASSERT_EQ(fromNew.solution->notes.size(), 1u);
  fs::remove_all(folder);
}
#endif

// A keyword that only looks like a SIP term ("B_0_-6", found by fuzzing)
// is no term, and the header's own terms still count.
TEST(SipCards, OnlyWholePowersAreTerms) {
  const std::string sip = Cards({Card("A_ORDER", "2"), Card("B_ORDER", "2"), Card("A_2_0", "1e-5")});
  const SolveResult plain = SolveHeaderText(kSize + kTan + sip + kEnd, {});
  const SolveResult odd = SolveHeaderText(kSize + kTan + sip + Cards({Card("B_0_-6", "1"), Card("A_1_x", "1")}) + kEnd, {});
  ASSERT_TRUE(plain.solution) << plain.error;
  ASSERT_TRUE(odd.solution) << odd.error;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(odd.solution->corners[i].sky.ra, plain.solution->corners[i].sky.ra);
    EXPECT_EQ(odd.solution->corners[i].sky.dec, plain.solution->corners[i].sky.dec);
  }
}

#ifndef _WIN32
// Only a regular file is read: a FIFO without a writer would block, a
// device never end.
TEST(SolutionFile, OnlyRegularFilesAreRead) {
  const fs::path folder = fs::temp_directory_path() / ("orvessa-plate-fifo-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string fifo = (folder / "solution.wcs").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const SolveResult result = SolveFile(path, {});
    EXPECT_FALSE(result.solution);
    EXPECT_EQ(result.kind, SolveError::kUnreadable);
    EXPECT_EQ(result.error, "not a regular file");
  }
  fs::remove_all(folder);
}
#endif

}  // namespace
}  // namespace orvessa::texture
