// The number text rules beside the C library, fast_float and the standard
// library's to_chars: reading typed box texts, writing four decimals and
// writing whole numbers, each side on the same inputs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fast_float/fast_float.h>
#include <string>
#include <system_error>

#include "bench/bench_inputs.h"
#include "core/number_text.h"

#ifdef ORVESSA_HAVE_X87_REFERENCE
#include "tests/reference/x87_reference.h"
#endif

namespace orvessa::bench {
namespace {

// Each iteration handles one input; the index wraps over the set.
constexpr std::size_t kIndexMask = kInputCount - 1;
static_assert((kInputCount & kIndexMask) == 0, "the input count must be a power of two");

// Room for any text that "%.4f" writes for the degree values.
constexpr std::size_t kTextBuffer = 32;

template <const std::vector<std::string>& (*Texts)()>
void ParseNumberOrvessa(benchmark::State& state) {
  const auto& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ParseNumber(texts[i++ & kIndexMask]));
}

#ifdef ORVESSA_HAVE_X87_REFERENCE
// The x87 reference on the same inputs, for the table's reference column.
void ParseNumberX87(benchmark::State& state) {
  const auto& texts = RightAscensionTexts();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x87::ParseNumber(texts[i++ & kIndexMask], '.'));
}

void FormatFixed4X87(benchmark::State& state) {
  const auto& values = DegreeValues();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x87::FormatFixed4(values[i++ & kIndexMask], '.'));
}

void FormatWholeX87(benchmark::State& state) {
  const auto& values = WholeValues();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x87::FormatWhole(values[i++ & kIndexMask], '.'));
}
#endif

// strtod, and a check that it read the whole text, as a caller must.
void ParseNumberStrtod(benchmark::State& state) {
  const auto& texts = RightAscensionTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ & kIndexMask];
    char* end = nullptr;
    // Not const: Google Benchmark 1.8 deprecates DoNotOptimize of a const
    // value, which the compiler may keep in a register it never writes.
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) state.SkipWithError("strtod refused a text");
    benchmark::DoNotOptimize(v);
  }
}

template <const std::vector<std::string>& (*Texts)()>
void ParseNumberFastFloat(benchmark::State& state) {
  const auto& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ & kIndexMask];
    double v = 0;
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), v);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
      state.SkipWithError("fast_float refused a text");
    }
    benchmark::DoNotOptimize(v);
  }
}

// The cost per byte of long texts: blanks and leading zeros around a number.
void ParseNumberLongText(benchmark::State& state) {
  const std::string text = LongNumberText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParseNumber(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void FormatFixed4Orvessa(benchmark::State& state) {
  const auto& values = DegreeValues();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatFixed4(values[i++ & kIndexMask]));
}

void FormatFixed4Snprintf(benchmark::State& state) {
  const auto& values = DegreeValues();
  std::size_t i = 0;
  char buffer[kTextBuffer];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.4f", values[i++ & kIndexMask]));
    benchmark::ClobberMemory();
  }
}

void FormatFixed4ToChars(benchmark::State& state) {
  const auto& values = DegreeValues();
  std::size_t i = 0;
  char buffer[kTextBuffer];
  for (auto _ : state) {
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, values[i++ & kIndexMask], std::chars_format::fixed, 4);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
  }
}

void FormatWholeOrvessa(benchmark::State& state) {
  const auto& values = WholeValues();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatWhole(values[i++ & kIndexMask]));
}

// to_chars of the double in its shortest form, which for a whole number
// below 60 is the plain integer, as FormatWhole writes it.
void FormatWholeToChars(benchmark::State& state) {
  const auto& values = WholeValues();
  std::size_t i = 0;
  char buffer[kTextBuffer];
  for (auto _ : state) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & kIndexMask]);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(ParseNumberOrvessa<RightAscensionTexts>)->Name("ParseNumber/Orvessa");
BENCHMARK(ParseNumberStrtod)->Name("ParseNumber/strtod");
BENCHMARK(ParseNumberFastFloat<RightAscensionTexts>)->Name("ParseNumber/fast_float");
// Declinations ("-45.5") and texts of 25 digits, beside fast_float.
BENCHMARK(ParseNumberOrvessa<DeclinationTexts>)->Name("ParseDeclination/Orvessa");
BENCHMARK(ParseNumberFastFloat<DeclinationTexts>)->Name("ParseDeclination/fast_float");
BENCHMARK(ParseNumberOrvessa<LongDigitTexts>)->Name("Parse25Digits/Orvessa");
BENCHMARK(ParseNumberFastFloat<LongDigitTexts>)->Name("Parse25Digits/fast_float");
BENCHMARK(ParseNumberLongText)->Name("ParseNumber/bytes")->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(FormatFixed4Orvessa)->Name("FormatFixed4/Orvessa");
BENCHMARK(FormatFixed4Snprintf)->Name("FormatFixed4/snprintf");
BENCHMARK(FormatFixed4ToChars)->Name("FormatFixed4/to_chars");
BENCHMARK(FormatWholeOrvessa)->Name("FormatWhole/Orvessa");
BENCHMARK(FormatWholeToChars)->Name("FormatWhole/to_chars");
#ifdef ORVESSA_HAVE_X87_REFERENCE
BENCHMARK(ParseNumberX87)->Name("ParseNumber/x87");
BENCHMARK(FormatFixed4X87)->Name("FormatFixed4/x87");
BENCHMARK(FormatWholeX87)->Name("FormatWhole/x87");
#endif

}  // namespace orvessa::bench
