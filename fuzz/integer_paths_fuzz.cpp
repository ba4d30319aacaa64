// Holds the fast integer paths to the general extended-format procedures:
// for any texts, each public conversion (integer path first, general one
// when it declines) must give exactly what the general procedure gives, the
// same text, range failure or error with the same message. The first byte
// picks the operation; the rest is split into its fields as libFuzzer's data
// provider does.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "core/conversions.h"
#include "core/conversions_internal.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/number_text_internal.h"
#include "fuzz/fuzz_support.h"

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
std::string Number(double v) {
  return std::to_string(std::bit_cast<std::uint64_t>(v)) + " " + orvessa::FormatWhole(v) + " " +
         orvessa::FormatFixed4(v);
}

std::string NumberGeneral(double v) {
  return std::to_string(std::bit_cast<std::uint64_t>(v)) + " " + orvessa::detail::FormatWholeUnguarded(v) + " " +
         orvessa::detail::FormatFixed4Unguarded(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvessa;
  FuzzedDataProvider provider(data, size);
  const int operation = provider.ConsumeIntegralInRange(0, 4);
  std::string f[4];
  for (int i = 0; i < 3; ++i) f[i] = provider.ConsumeRandomLengthString();
  f[3] = provider.ConsumeRemainingBytesAsString();
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  fuzz::ForEachSeparator([&](char) {
    // The public call, then the general procedure under the guard that the
    // public call would hold for it.
    const auto both = [&](auto&& fast, auto&& general) {
      return std::pair{Run(fast), Run([&] {
                         FpEnvironmentGuard guard;
                         return general();
                       })};
    };
    std::pair<std::string, std::string> outcomes;
    switch (operation) {
      case 0:
        outcomes = both([&] { return Number(ParseNumber(f[3])); },
                        [&] { return NumberGeneral(detail::ParseNumberGeneral(f[3])); });
        break;
      case 1:
        outcomes = both([&] { return Text(DecimalToHMS(f[3])); },
                        [&] { return Text(detail::DecimalToHmsGeneral(f[3])); });
        break;
      case 2:
        outcomes = both([&] { return Text(DecimalToDMS(f[3])); },
                        [&] { return Text(detail::DecimalToDmsGeneral(f[3])); });
        break;
      case 3:
        outcomes = both([&] { return Text(HMSToDecimal(f[0], f[1], f[3])); },
                        [&] { return Text(detail::HmsToDecimalGeneral(f[0], f[1], f[3])); });
        break;
      default:
        outcomes = both([&] { return Text(DMSToDecimal(f[0], f[1], f[2], f[3])); },
                        [&] { return Text(detail::DmsToDecimalGeneral(f[0], f[1], f[2], f[3])); });
        break;
    }
    const auto& [fast, general] = outcomes;
    FUZZ_CHECK(fast == general, input) << "operation " << operation << ": fast path '" << fast.substr(0, 200)
                                       << "', general procedure '" << general.substr(0, 200) << "'";
  });
  return 0;
}
