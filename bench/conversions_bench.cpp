// The four conversions beside the pipeline a user of ERFA would write for
// the same job: strtod for each box, the ERFA routine, snprintf of the same
// result text. Each peer also counts the inputs on which its text differs
// from Orvessa's (outside the timed loop), to show both do the same job.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_inputs.h"
#include "bench/erfa_pipelines.h"
#include "core/conversions.h"

namespace orvessa::bench {
namespace {

constexpr std::size_t kIndexMask = kInputCount - 1;

bool ErfaHms(const SexagesimalTexts& t, char (&out)[kTextBuffer]) {
  return ErfaHmsToDecimal(t.whole.c_str(), t.minutes.c_str(), t.seconds.c_str(), out);
}

bool ErfaDms(char sign, const SexagesimalTexts& t, char (&out)[kTextBuffer]) {
  return ErfaDmsToDecimal(sign, t.whole.c_str(), t.minutes.c_str(), t.seconds.c_str(), out);
}

// Half the declinations go south, as the sign label would have it.
char DmsSign(std::size_t i) { return (i & 1) != 0 ? '-' : '+'; }

// How many inputs the peer writes another text for than Orvessa.
template <typename Inputs, typename Orvessa, typename Peer>
double CountDifferences(const Inputs& inputs, Orvessa orvessa, Peer peer) {
  int differ = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    char out[kTextBuffer];
    if (!peer(i, out) || orvessa(i) != out) ++differ;
  }
  return differ;
}

void DecimalToHmsOrvessa(benchmark::State& state) {
  const auto& texts = RightAscensionTexts();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DecimalToHMS(texts[i++ & kIndexMask]).text.data());
}

void DecimalToHmsErfa(benchmark::State& state) {
  const auto& texts = RightAscensionTexts();
  std::size_t i = 0;
  char out[kTextBuffer];
  for (auto _ : state) {
    if (!ErfaDecimalToHms(texts[i++ & kIndexMask].c_str(), out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts, [&](std::size_t k) { return DecimalToHMS(texts[k]).text; },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaDecimalToHms(texts[k].c_str(), o); });
}

void DecimalToDmsOrvessa(benchmark::State& state) {
  const auto& texts = DeclinationTexts();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DecimalToDMS(texts[i++ & kIndexMask]).text.data());
}

void DecimalToDmsErfa(benchmark::State& state) {
  const auto& texts = DeclinationTexts();
  std::size_t i = 0;
  char out[kTextBuffer];
  for (auto _ : state) {
    if (!ErfaDecimalToDms(texts[i++ & kIndexMask].c_str(), out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts, [&](std::size_t k) { return DecimalToDMS(texts[k]).text; },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaDecimalToDms(texts[k].c_str(), o); });
}

void HmsToDecimalOrvessa(benchmark::State& state) {
  const auto& texts = HmsTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& t = texts[i++ & kIndexMask];
    benchmark::DoNotOptimize(HMSToDecimal(t.whole, t.minutes, t.seconds).text.data());
  }
}

void HmsToDecimalErfa(benchmark::State& state) {
  const auto& texts = HmsTexts();
  std::size_t i = 0;
  char out[kTextBuffer];
  for (auto _ : state) {
    if (!ErfaHms(texts[i++ & kIndexMask], out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts, [&](std::size_t k) { return HMSToDecimal(texts[k].whole, texts[k].minutes, texts[k].seconds).text; },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaHms(texts[k], o); });
}

void DmsToDecimalOrvessa(benchmark::State& state) {
  const auto& texts = DmsTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ & kIndexMask;
    const auto& t = texts[k];
    const char sign[2] = {DmsSign(k), '\0'};
    benchmark::DoNotOptimize(DMSToDecimal(sign, t.whole, t.minutes, t.seconds).text.data());
  }
}

void DmsToDecimalErfa(benchmark::State& state) {
  const auto& texts = DmsTexts();
  std::size_t i = 0;
  char out[kTextBuffer];
  for (auto _ : state) {
    const std::size_t k = i++ & kIndexMask;
    if (!ErfaDms(DmsSign(k), texts[k], out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts,
      [&](std::size_t k) {
        const char sign[2] = {DmsSign(k), '\0'};
        return DMSToDecimal(sign, texts[k].whole, texts[k].minutes, texts[k].seconds).text;
      },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaDms(DmsSign(k), texts[k], o); });
}

}  // namespace

BENCHMARK(DecimalToHmsOrvessa)->Name("DecimalToHMS/Orvessa");
BENCHMARK(DecimalToHmsErfa)->Name("DecimalToHMS/ERFA");
BENCHMARK(DecimalToDmsOrvessa)->Name("DecimalToDMS/Orvessa");
BENCHMARK(DecimalToDmsErfa)->Name("DecimalToDMS/ERFA");
BENCHMARK(HmsToDecimalOrvessa)->Name("HMSToDecimal/Orvessa");
BENCHMARK(HmsToDecimalErfa)->Name("HMSToDecimal/ERFA");
BENCHMARK(DmsToDecimalOrvessa)->Name("DMSToDecimal/Orvessa");
BENCHMARK(DmsToDecimalErfa)->Name("DMSToDecimal/ERFA");

}  // namespace orvessa::bench
