// Fuzzes the reader of pasted corners with any bytes, under "." and ","
// as the panels' decimal separator. A corner it accepts has its seven
// texts, the sign "+" or "-", no number empty or holding a blank, and,
// under ",", no "." left; a line it refuses says why.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "texture/pasted_corner.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "pasted_corner_fuzz: %s\n", what);
  std::abort();
}

void Check(std::string_view line, char separator) {
  std::string error;
  const auto corner = orvessa::texture::SplitPastedCorner(line, separator, &error);
  if (!corner) {
    if (error.empty()) Fail("a refusal without a message");
    return;
  }
  if (corner->sign != "+" && corner->sign != "-") Fail("a sign other than + or -");
  for (const std::string* number : {&corner->hours, &corner->minutes, &corner->seconds, &corner->degrees,
                                    &corner->arcminutes, &corner->arcseconds}) {
    if (number->empty()) Fail("an empty number");
    if (number->find_first_of(" \t:") != std::string::npos) Fail("a mark left in a number");
    if (separator != '.' && number->find('.') != std::string::npos) Fail("a '.' left under another separator");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  Check(line, '.');
  Check(line, ',');
  return 0;
}
