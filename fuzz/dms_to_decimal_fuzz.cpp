// Fuzzes DMSToDecimal with a sign label text and three texts of any bytes
// (split as libFuzzer's data provider does: "\\" is a backslash, "\" and any
// other byte end a text). Fields are parsed and range-tested in order; a
// result is minutes / 60 + degrees + seconds / 3600, negated only for the
// sign text "-", to four decimals and never "-0.0000".
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "core/conversions.h"
#include "fuzz/fuzz_support.h"

namespace {

using orvessa::fuzz::FieldPasses;
using orvessa::fuzz::Outcome;

void CheckDmsToDecimal(const std::string& sign, const std::string& d, const std::string& m, const std::string& s,
                       char separator, const Outcome& got, std::string_view input) {
  double degrees = 0, minutes = 0, seconds = 0;
  if (!FieldPasses(d, 0, 90, got, degrees, input) || !FieldPasses(m, 0, 59, got, minutes, input) ||
      !FieldPasses(s, 0, 59, got, seconds, input)) {
    return;
  }
  if (degrees == 90 && (minutes > 0 || seconds > 0)) {
    FUZZ_CHECK(got.kind == Outcome::Kind::kRangeFailure, input) << "90 degrees only on the dot: " << Describe(got);
    return;
  }
  FUZZ_CHECK(got.kind == Outcome::Kind::kText, input) << Describe(got);
  const long double magnitude = static_cast<long double>(minutes) / 60 + static_cast<long double>(degrees) +
                                static_cast<long double>(seconds) / 3600;
  orvessa::fuzz::CheckFourDecimals(got.text, separator, sign == "-" ? -magnitude : magnitude, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string sign = provider.ConsumeRandomLengthString();
  const std::string d = provider.ConsumeRandomLengthString();
  const std::string m = provider.ConsumeRandomLengthString();
  const std::string s = provider.ConsumeRemainingBytesAsString();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::ForEachSeparator([&](char separator) {
    const Outcome got =
        orvessa::fuzz::RunConversionEverywhere([&] { return orvessa::DMSToDecimal(sign, d, m, s); }, input);
    CheckDmsToDecimal(sign, d, m, s, separator, got, input);
  });
  return 0;
}
