// Fuzzes DecimalToHMS with any bytes: it must pass on the parse failure,
// refuse what lies outside 0 to 360, and otherwise write "Hh Mm Ss" whose
// time lies within half a second of the value typed.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/conversions.h"
#include "fuzz/fuzz_support.h"

namespace {

using orvessa::fuzz::Outcome;

// Seconds of time per degree: 24 h x 3600 s / 360 degrees.
constexpr long double kSecondsOfTimePerDegree = 240;

void CheckHms(std::string_view text, char separator, const Outcome& got, std::string_view input) {
  double value = 0;
  if (!orvessa::fuzz::FieldPasses(text, separator, 0, 360, got, value, input)) return;
  FUZZ_CHECK(got.kind == Outcome::Kind::kText, input) << orvessa::fuzz::Describe(got);
  orvessa::fuzz::Sexagesimal r;
  FUZZ_CHECK(orvessa::fuzz::ReadSexagesimal(got.text, {"h ", "m ", "s"}, r) && !r.minus, input)
      << "not the shape of a right ascension: '" << got.text << "'";
  const auto [h, m, s] = r.parts;
  FUZZ_CHECK(h <= 24 && m <= 59 && s <= 59, input) << "part out of range: '" << got.text << "'";
  FUZZ_CHECK(h < 24 || (m == 0 && s == 0), input) << "beyond 24 hours: '" << got.text << "'";
  // value x 240 is exact in the extended format: 53 bits times 4 bits.
  const long double exact = static_cast<long double>(value) * kSecondsOfTimePerDegree;
  // The parts as the conversion stores them: hours, then the fractions
  // rescaled to minutes and seconds.
  const long double hours = static_cast<long double>(value) / 15;
  const long double minutes = (hours - std::trunc(hours)) * 60;
  const long double seconds = (minutes - std::trunc(minutes)) * 60;
  const bool exactParts = orvessa::fuzz::IsDouble(hours) && orvessa::fuzz::IsDouble(minutes) &&
                          orvessa::fuzz::IsDouble(seconds) && hours * 15 == value;
  orvessa::fuzz::CheckWholeSeconds(h * 3600 + m * 60 + s, exact, exactParts, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::FuzzConversion(text, [&](orvessa::NumberOptions options) { return orvessa::DecimalToHMS(text, options); },
                                [&](char separator, const Outcome& got) { CheckHms(text, separator, got, text); });
  return 0;
}
