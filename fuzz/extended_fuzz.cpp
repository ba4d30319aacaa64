// Holds Extended to the x87 unit bit for bit: two operands and a double
// decoded from the input, every operation on them, each result compared
// with what the x87 unit gives at 64-bit precision, rounding to nearest,
// every exception masked. NaNs need only agree on being NaNs.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/extended.h"
#include "fuzz/fuzz_support.h"
#include "tests/core/x87_extended.h"

namespace {

using orvessa::detail::Extended;
namespace x87 = orvessa::x87;

// Compares the encodings rather than the values, so +0 and -0 count as different, and so do
// infinities of opposite sign. An == on the operands would miss both.
bool Same(Extended got, Extended want) {
  return (got.IsNaN() && want.IsNaN()) ||
         (got.signExponent() == want.signExponent() && got.significand() == want.significand());
}

bool SameDouble(double got, double want) {
  return (std::isnan(got) && std::isnan(want)) || std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want);
}

std::string Hex(Extended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.signExponent(), x.significand());
  return text;
}

Extended Operand(FuzzedDataProvider& provider) {
  // The first draw has its own statement because C++ leaves the order of function arguments open;
  // with both draws in the call, one input could decode to different operands under different
  // compilers.
  const auto signExponent = provider.ConsumeIntegral<std::uint16_t>();
  return x87::Canonical(signExponent, provider.ConsumeIntegral<std::uint64_t>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const Extended a = Operand(provider), b = Operand(provider);
  const double d = std::bit_cast<double>(provider.ConsumeIntegral<std::uint64_t>());
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  x87::Nearest64 nearest;
  const long double va = x87::FromExtended(a), vb = x87::FromExtended(b);
  // The name and both operands serve only the message. The comparison is between got, computed by
  // Extended, and want, computed in long double.
  const auto binary = [&](const char* name, Extended got, long double want) {
    FUZZ_CHECK(Same(got, x87::ToExtended(want)), input)
        << Hex(a) << " " << name << " " << Hex(b) << ": " << Hex(got) << ", x87 " << Hex(x87::ToExtended(want));
  };
  binary("+", a + b, va + vb);
  binary("-", a - b, va - vb);
  binary("*", a * b, va * vb);
  binary("/", a / b, va / vb);
  // Here +0 equals -0, and a NaN is neither equal to nor less than anything, itself included, so
  // the comparisons are checked by their answers and not through Same.
  FUZZ_CHECK((a == b) == (va == vb), input) << Hex(a) << " == " << Hex(b);
  FUZZ_CHECK((a < b) == (va < vb), input) << Hex(a) << " < " << Hex(b);

  FUZZ_CHECK(SameDouble(a.ToDouble().ToDouble(), x87::StoreToDouble(va)), input) << "ToDouble " << Hex(a);
  FUZZ_CHECK(Same(a.TruncateToWhole(), x87::ToExtended(std::trunc(va))), input) << "TruncateToWhole " << Hex(a);
  FUZZ_CHECK(Same(a.RoundToWhole(), x87::ToExtended(std::nearbyint(va))), input) << "RoundToWhole " << Hex(a);
  const long double whole = std::fabs(std::trunc(va));
  // Converting a value of 2^64 or more to uint64_t is undefined in C++. The test also keeps out
  // infinities and NaNs, for which the comparison is false.
  if (whole < 0x1p64L) {
    FUZZ_CHECK(x87::ToExtended(whole).WholeToUnsigned() == static_cast<std::uint64_t>(whole), input)
        << "WholeToUnsigned " << Hex(x87::ToExtended(whole));
  }
  // Widening a double to long double is exact, so no rounding can excuse a difference here.
  FUZZ_CHECK(Same(Extended::FromDouble(orvessa::detail::DoubleBits::Of(d)), x87::ToExtended(static_cast<long double>(d))), input)
      << "FromDouble " << std::bit_cast<std::uint64_t>(d);
  return 0;
}
