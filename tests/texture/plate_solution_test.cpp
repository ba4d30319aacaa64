// The corners of plate solutions against astropy: for a table of headers
// written here (TAN and TAN-SIP; CD, PC with CDELT, CROTA2; both parities,
// rotations all round; the poles and RA 0h; ICRS, FK5 J2000, FK5 J2010,
// FK4 B1950; text, .wcs and FITS images) each corner lies within 1e-7
// degrees of astropy's all_pix2world at the same pixel, in the same J2000
// frame, before rounding. astropy runs once for the whole table.
#include <fitsio.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "texture/plate_solution.h"

namespace orvessa::texture {
namespace {

namespace fs = std::filesystem;

constexpr double kTolerance = 1e-7;        // degrees, before rounding to 1e-4
constexpr double kFk4ModelTolerance = 5e-6;  // astropy's FK4 model against ERFA's

enum class Form { kCd, kPcCdelt, kCrota2 };
enum class Container { kLines, kCards, kWcsFile, kImageFile, kSecondHdu };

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
  const std::string projection = c.sip ? "TAN-SIP" : "TAN";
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

bool HasData(Container c) { return c == Container::kImageFile || c == Container::kSecondHdu; }

// The size cards as the source would write them: IMAGEW and IMAGEH for
// astrometry.net's header-only files and texts, NAXIS for images.
std::vector<std::string> SizeCards(const HeaderCase& c) {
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
                    : (HasData(c.container) ? RowOrder::kBottomUp : RowOrder::kTopDown);
    EXPECT_EQ(s.rows, expectedRows);
    EXPECT_EQ(s.mirrored, ExpectMirrored(c, expectedRows));
    const auto& models = peer[peerTexts[c.name]];
    ASSERT_TRUE(models.contains("peer")) << "astropy gave nothing";
    ExpectCornersMatch(s, models.at("peer"), kTolerance);
    if (models.contains("astropy-fk4")) ExpectCornersMatch(s, models.at("astropy-fk4"), kFk4ModelTolerance);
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

// Headers that must give no corners, and say why.
struct Refusal {
  const char* name;
  std::string cards;
  SolveOptions options;
  std::string error;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

std::string Cards(std::initializer_list<std::string> cards) {
  std::string text;
  for (const auto& c : cards) text += c + "\n";
  return text;
}
const std::string kTan = Cards({Card("CTYPE1", "'RA---TAN'"), Card("CTYPE2", "'DEC--TAN'"), Card("CRVAL1", "83.8"),
                                Card("CRVAL2", "-5.4"), Card("CRPIX1", "512"), Card("CRPIX2", "384"),
                                Card("CD1_1", "1e-3"), Card("CD2_2", "1e-3"), Card("CD1_2", "0"), Card("CD2_1", "0")});
const std::string kSize = Cards({Card("IMAGEW", "1024"), Card("IMAGEH", "768")});

class RefusalTest : public ::testing::TestWithParam<Refusal> {};
TEST_P(RefusalTest, SaysWhy) {
  const Refusal& r = GetParam();
  const SolveResult result = SolveHeaderText(r.cards, r.options);
  EXPECT_FALSE(result.solution);
  EXPECT_EQ(result.error, r.error);
  EXPECT_FALSE(result.unreadable);
}
INSTANTIATE_TEST_SUITE_P(Headers, RefusalTest, ::testing::Values(
  Refusal{"unknown_frame", kSize + kTan + Cards({Card("RADESYS", "'GAPPT'")}), {},
          "the frame 'GAPPT' is not supported (ICRS, FK5 and FK4 B1950 are); nothing is written"},
  Refusal{"fk4_of_another_equinox", kSize + kTan + Cards({Card("RADESYS", "'FK4'"), Card("EQUINOX", "1900.0")}), {},
          "the frame FK4 B1900 is not supported (FK4 B1950, FK5 and ICRS are); nothing is written"},
  Refusal{"galactic_axes", kSize + Cards({Card("CTYPE1", "'GLON-TAN'"), Card("CTYPE2", "'GLAT-TAN'"),
                                          Card("CRPIX1", "1"), Card("CRPIX2", "1"), Card("CDELT1", "1e-3"),
                                          Card("CDELT2", "1e-3")}), {},
          "the celestial axes are GLON and GLAT, not RA and DEC"},
  Refusal{"no_celestial_wcs", kSize + Cards({Card("OBJECT", "'M42'")}), {},
          "the header has no celestial WCS (CTYPE1 and CTYPE2 such as 'RA---TAN')"},
  Refusal{"no_size", kTan, {},
          "the solution gives no picture size (IMAGEW and IMAGEH, or NAXIS1 and NAXIS2); name the picture with --image"},
  Refusal{"picture_of_another_size", kSize + kTan, {std::nullopt, PixelSize{1024, 767}},
          "the picture is 1024 x 767 pixels, the solution is for 1024 x 768"},
  Refusal{"faulty_roworder", kSize + kTan + Cards({Card("ROWORDER", "'SIDEWAYS'")}), {},
          "ROWORDER is 'SIDEWAYS', neither 'TOP-DOWN' nor 'BOTTOM-UP'"},
  Refusal{"card_too_long", kSize + std::string(81, 'X') + "\n", {},
          "line 3 is longer than a header card's 80 characters"}),
  [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The size of the picture stands in for a solution without one; a
// picture over a degree gets a warning.
TEST(SolutionSize, PictureSizeFillsInAndLargePicturesWarn) {
  SolveOptions options;
  options.pictureSize = PixelSize{2000, 1500};
  const SolveResult result = SolveHeaderText(kTan, options);
  ASSERT_TRUE(result.solution) << result.error;
  EXPECT_EQ(result.solution->size, (PixelSize{2000, 1500}));
  EXPECT_NEAR(result.solution->degreesPerPixel, 1e-3, 1e-6);
  EXPECT_GT(result.solution->longestSideDegrees, 1.99);
  ASSERT_EQ(result.solution->warnings.size(), 1u);
  EXPECT_TRUE(result.solution->warnings[0].starts_with("the picture spans ")) << result.solution->warnings[0];
}

}  // namespace
}  // namespace orvessa::texture
