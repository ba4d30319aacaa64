// Fuzzes HMSToDecimal with three texts of any bytes (split as libFuzzer's
// data provider does: "\\" is a backslash, "\" and any other byte end a
// text). Fields are parsed and range-tested in order, the first failure
// ends the call; a result is hours x 15 + minutes / 4 + seconds / 240 to four
// decimals, computed here again in the extended format.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "core/conversions.h"
#include "fuzz/fuzz_support.h"

namespace {

using orvessa::fuzz::FieldPasses;
using orvessa::fuzz::Outcome;

void CheckHmsToDecimal(const std::string& h, const std::string& m, const std::string& s, char separator,
                       const Outcome& got, std::string_view input) {
  double hours = 0, minutes = 0, seconds = 0;
  if (!FieldPasses(h, 0, 24, got, hours, input) || !FieldPasses(m, 0, 59, got, minutes, input) ||
      !FieldPasses(s, 0, 59, got, seconds, input)) {
    return;
  }
  if (hours == 24 && (minutes > 0 || seconds > 0)) {
    FUZZ_CHECK(got.kind == Outcome::Kind::kRangeFailure, input) << "24 h only on the dot: " << Describe(got);
    return;
  }
  FUZZ_CHECK(got.kind == Outcome::Kind::kText, input) << Describe(got);
  const long double exact = static_cast<long double>(hours) * 15 + static_cast<long double>(minutes) / 4 +
                            static_cast<long double>(seconds) / 240;
  orvessa::fuzz::CheckFourDecimals(got.text, separator, exact, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string h = provider.ConsumeRandomLengthString();
  const std::string m = provider.ConsumeRandomLengthString();
  const std::string s = provider.ConsumeRemainingBytesAsString();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::ForEachSeparator([&](char separator) {
    const Outcome got =
        orvessa::fuzz::RunConversionEverywhere([&] { return orvessa::HMSToDecimal(h, m, s); }, input);
    CheckHmsToDecimal(h, m, s, separator, got, input);
  });
  return 0;
}
