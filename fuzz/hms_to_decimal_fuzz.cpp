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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string h = provider.ConsumeRandomLengthString();
  const std::string m = provider.ConsumeRandomLengthString();
  const std::string fields[3] = {h, m, provider.ConsumeRemainingBytesAsString()};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::FuzzConversion(
      input, [&](orvessa::NumberOptions options) { return orvessa::HMSToDecimal(fields[0], fields[1], fields[2], options); },
      [&](char separator, const orvessa::fuzz::Outcome& got) {
        double v[3];
        if (!orvessa::fuzz::FieldsPass(fields, separator, 24, got, v, input)) return;
        using Extended = long double;
        const Extended exact = Extended(v[0]) * 15 + Extended(v[1]) / 4 + Extended(v[2]) / 240;
        orvessa::fuzz::CheckFourDecimals(got.text, separator, exact, input);
      });
  return 0;
}
