// Fuzzes DecimalToDMS with any bytes: it must pass on the parse failure,
// refuse what lies outside -90 to 90, and otherwise write [-]D° M' S" with
// the minus exactly for a value below zero, within half an arcsecond of it.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/conversions.h"
#include "fuzz/fuzz_support.h"

namespace {

using orvessa::fuzz::Outcome;

constexpr long double kArcsecondsPerDegree = 3600;

void CheckDms(std::string_view text, char separator, const Outcome& got, std::string_view input) {
  double value = 0;
  if (!orvessa::fuzz::FieldPasses(text, separator, -90, 90, got, value, input)) return;
  FUZZ_CHECK(got.kind == Outcome::Kind::kText, input) << orvessa::fuzz::Describe(got);
  orvessa::fuzz::Sexagesimal r;
  FUZZ_CHECK(orvessa::fuzz::ReadSexagesimal(got.text, {"\xC2\xB0 ", "' ", "\""}, r), input)
      << "not the shape of a declination: '" << got.text << "'";
  const auto [d, m, s] = r.parts;
  // -0° 30' 0" for -0.5, but no minus for a negative zero.
  FUZZ_CHECK(r.minus == (value < 0), input) << "sign of '" << got.text << "' for " << value;
  FUZZ_CHECK(d <= 90 && m <= 59 && s <= 59, input) << "part out of range: '" << got.text << "'";
  FUZZ_CHECK(d < 90 || (m == 0 && s == 0), input) << "beyond the pole: '" << got.text << "'";
  // |value| x 3600 is exact in the extended format: 53 bits times 8 bits.
  const long double magnitude = std::fabs(static_cast<long double>(value));
  const long double exact = magnitude * kArcsecondsPerDegree;
  const long double minutes = (magnitude - std::trunc(magnitude)) * 60;
  const long double seconds = (minutes - std::trunc(minutes)) * 60;
  const bool exactParts = orvessa::fuzz::IsDouble(minutes) && orvessa::fuzz::IsDouble(seconds);
  orvessa::fuzz::CheckWholeSeconds(d * 3600 + m * 60 + s, exact, exactParts, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::FuzzConversion(text, [&](orvessa::NumberOptions options) { return orvessa::DecimalToDMS(text, options); },
                                [&](char separator, const Outcome& got) { CheckDms(text, separator, got, text); });
  return 0;
}
