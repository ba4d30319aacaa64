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

void CheckDms(std::string_view text, const Outcome& got, std::string_view input) {
  double value = 0;
  if (!orvessa::fuzz::FieldPasses(text, -90, 90, got, value, input)) return;
  FUZZ_CHECK(got.kind == Outcome::Kind::kText, input) << orvessa::fuzz::Describe(got);
  const std::string_view r = got.text;
  std::size_t pos = 0;
  long d = 0, m = 0, s = 0;
  const auto piece = [&](std::string_view p) {
    const bool ok = r.substr(pos, p.size()) == p;
    pos += p.size();
    return ok;
  };
  const bool minus = !r.empty() && r[0] == '-';
  if (minus) ++pos;
  FUZZ_CHECK(orvessa::fuzz::ReadPlainWhole(r, pos, d) && piece("\xC2\xB0 ") &&
                 orvessa::fuzz::ReadPlainWhole(r, pos, m) && piece("' ") && orvessa::fuzz::ReadPlainWhole(r, pos, s) &&
                 piece("\"") && pos == r.size(),
             input)
      << "not the shape of a declination: '" << got.text << "'";
  // -0° 30' 0" for -0.5, but no minus for a negative zero.
  FUZZ_CHECK(minus == (value < 0), input) << "sign of '" << got.text << "' for " << value;
  FUZZ_CHECK(d <= 90 && m <= 59 && s <= 59, input) << "part out of range: '" << got.text << "'";
  FUZZ_CHECK(d < 90 || (m == 0 && s == 0), input) << "beyond the pole: '" << got.text << "'";
  // |value| x 3600 is exact in the extended format: 53 bits times 8 bits.
  const long double exact = std::fabs(static_cast<long double>(value)) * kArcsecondsPerDegree;
  const long double magnitude = std::fabs(static_cast<long double>(value));
  const long double minutes = (magnitude - std::trunc(magnitude)) * 60;
  const long double seconds = (minutes - std::trunc(minutes)) * 60;
  const bool exactParts = orvessa::fuzz::IsDouble(minutes) && orvessa::fuzz::IsDouble(seconds);
  orvessa::fuzz::CheckWholeSeconds(d * 3600 + m * 60 + s, exact, exactParts, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::ForEachSeparator([&](char) {
    const Outcome got = orvessa::fuzz::RunConversionEverywhere([&] { return orvessa::DecimalToDMS(text); }, text);
    CheckDms(text, got, text);
  });
  return 0;
}
