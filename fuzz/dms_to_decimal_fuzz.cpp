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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string sign = provider.ConsumeRandomLengthString();
  const std::string d = provider.ConsumeRandomLengthString();
  const std::string m = provider.ConsumeRandomLengthString();
  const std::string fields[3] = {d, m, provider.ConsumeRemainingBytesAsString()};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  orvessa::fuzz::FuzzConversion(
      input, [&](orvessa::NumberOptions options) { return orvessa::DMSToDecimal(sign, fields[0], fields[1], fields[2], options); },
      [&](char separator, const orvessa::fuzz::Outcome& got) {
        double v[3];
        if (!orvessa::fuzz::FieldsPass(fields, separator, 90, got, v, input)) return;
        using Extended = long double;
        const Extended magnitude = Extended(v[1]) / 60 + Extended(v[0]) + Extended(v[2]) / 3600;
        orvessa::fuzz::CheckFourDecimals(got.text, separator, sign == "-" ? -magnitude : magnitude, input);
      });
  return 0;
}
