// Holds the product core to the x87 reference: for any texts, each public
// operation must end exactly as the reference does, with the same double
// (bit for bit), text, range failure or error and message, under both
// decimal separators. The first byte picks the operation; the rest is split
// into its fields as libFuzzer's data provider does. Each input also stands
// for its neighbours: ParseNumber reads up to 32 of the text's prefixes too,
// and the formatting the 16 doubles next to the one drawn, so that a run of
// a few seconds compares millions of texts.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "core/conversions.h"
#include "core/number_text.h"
#include "core/whole_rounding.h"
#include "fuzz/fuzz_support.h"
#include "tests/reference/x87_reference.h"

namespace {

// The outcome of a call as one comparable text.
std::string Run(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const orvessa::EConvertError& e) {
    return "EConvertError: " + e.message();
  } catch (const orvessa::Exception& e) {
    return "other error: " + e.message();
  }
}

std::string Text(const orvessa::ConversionResult& r) { return (r.rangeFailure ? "range failure: " : "") + r.text; }

// The bits of a double, so that -0 and 0 differ, then both formattings.
std::string Number(double v, char separator) {
  return std::to_string(std::bit_cast<std::uint64_t>(v)) + " " + orvessa::FormatWhole(v, {separator}) + " " +
         orvessa::FormatFixed4(v, {separator});
}

std::string ReferenceNumber(double v, char separator) {
  return std::to_string(std::bit_cast<std::uint64_t>(v)) + " " + orvessa::x87::FormatWhole(v, separator) + " " +
         orvessa::x87::FormatFixed4(v, separator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvessa;
  FuzzedDataProvider provider(data, size);
  const int operation = provider.ConsumeIntegralInRange(0, 5);
  std::string f[4];
  for (int i = 0; i < 3; ++i) f[i] = provider.ConsumeRandomLengthString();
  f[3] = provider.ConsumeRemainingBytesAsString();
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  fuzz::ForEachSeparator([&](char separator) {
    std::string product, reference;
    switch (operation) {
      case 0: {
        const std::string_view text = f[3];
        const std::size_t step = text.size() / 32 + 1;
        for (std::size_t length = text.size() % step; length <= text.size(); length += step) {
          const std::string_view prefix = text.substr(0, length);
          const std::string got = Run([&] { return Number(ParseNumber(prefix, {separator}), separator); });
          const std::string expected =
              Run([&] { return ReferenceNumber(x87::ParseNumber(prefix, separator), separator); });
          FUZZ_CHECK(got == expected, input) << "ParseNumber of the first " << length << " bytes: product '"
                                             << got.substr(0, 200) << "', x87 reference '"
                                             << expected.substr(0, 200) << "'";
        }
        return;
      }
      case 1:
        product = Run([&] { return Text(DecimalToHMS(f[3], {separator})); });
        reference = Run([&] { return Text(x87::DecimalToHMS(f[3], separator)); });
        break;
      case 2:
        product = Run([&] { return Text(DecimalToDMS(f[3], {separator})); });
        reference = Run([&] { return Text(x87::DecimalToDMS(f[3], separator)); });
        break;
      case 3:
        product = Run([&] { return Text(HMSToDecimal(f[0], f[1], f[3], {separator})); });
        reference = Run([&] { return Text(x87::HMSToDecimal(f[0], f[1], f[3], separator)); });
        break;
      case 4:
        product = Run([&] { return Text(DMSToDecimal(f[0], f[1], f[2], f[3], {separator})); });
        reference = Run([&] { return Text(x87::DMSToDecimal(f[0], f[1], f[2], f[3], separator)); });
        break;
      default: {
        // Any double, from eight of the bytes: both formattings and roundings.
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 8 && i < f[3].size(); ++i) bits = (bits << 8) | static_cast<unsigned char>(f[3][i]);
        const auto rounded = [](double r) { return std::to_string(std::bit_cast<std::uint64_t>(r)); };
        for (std::uint64_t neighbour = bits - 8; neighbour != bits + 9; ++neighbour) {
          const double v = std::bit_cast<double>(neighbour);
          product += Run([&] { return Number(v, separator) + " " + rounded(WholePart(v)) + " " + rounded(RoundHalfEven(v)); });
          reference += Run([&] {
            return ReferenceNumber(v, separator) + " " + rounded(x87::WholePart(v)) + " " +
                   rounded(x87::RoundHalfEven(v));
          });
          product += '\n';
          reference += '\n';
        }
        break;
      }
    }
    FUZZ_CHECK(product == reference, input) << "operation " << operation << ": product '" << product.substr(0, 200)
                                            << "', x87 reference '" << reference.substr(0, 200) << "'";
  });
  return 0;
}
