// Fuzzes the plate-solution reader with any bytes, as a file or standard
// input gives them: header cards as text, cards without line ends, or a
// FITS file (whole or cut short). Whatever the bytes, the reader must come
// back (no crash inside wcslib or cfitsio, no sanitizer report) with either
// a solution whose corners are on the sky or a refusal that has a kind and
// a one-line message without control characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "texture/plate_solution.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "header_text_fuzz: %s\n", what);
  std::abort();
}

void Check(const orvessa::texture::SolveResult& result) {
  using orvessa::texture::SolveError;
  if (result.solution) {
    if (result.kind != SolveError::kNone) Fail("a solution with an error kind");
    for (const auto& corner : result.solution->corners) {
      if (!(corner.sky.ra >= 0 && corner.sky.ra < 360)) Fail("a corner's RA outside [0, 360)");
      if (!(corner.sky.dec >= -90 && corner.sky.dec <= 90)) Fail("a corner's Dec outside [-90, 90]");
    }
    if (result.solution->size.width <= 0 || result.solution->size.height <= 0) Fail("a size that is not positive");
    return;
  }
  if (result.kind == SolveError::kNone) Fail("a refusal without a kind");
  if (result.error.empty()) Fail("a refusal without a message");
  for (const char c : result.error) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) Fail("a control character in a message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orvessa::texture::SolveOptions options;
  Check(orvessa::texture::SolveBytes(bytes, options));
  // The same with a picture of its own size, which stands in for a
  // missing one and is checked against a given one.
  options.pictureSize = orvessa::texture::PixelSize{640, 480};
  Check(orvessa::texture::SolveBytes(bytes, options));
  return 0;
}
