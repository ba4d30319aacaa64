// The four conversions beside the pipeline a user of ERFA would write for
// the same job: strtod for each box, the ERFA routine, snprintf of the same
// result text. Each peer also counts the inputs on which its text differs
// from Orvessa's (outside the timed loop), to show both do the same job.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_inputs.h"
#include "bench/erfa_pipelines.h"
#include "core/conversions.h"

#ifdef ORVESSA_HAVE_X87_REFERENCE
#include "tests/reference/x87_reference.h"
#endif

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

// The timed loops, one for each shape of panel, shared by Orvessa and the
// x87 reference.
template <typename Convert>
void TimeOneBox(benchmark::State& state, const std::vector<std::string>& texts, const Convert& convert) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(convert(texts[i++ & kIndexMask]).text.data());
}

template <typename Convert>
void TimeThreeBoxes(benchmark::State& state, const std::vector<SexagesimalTexts>& texts, const Convert& convert) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ & kIndexMask;
    const auto& t = texts[k];
    // The sign text as the panel hands it over, its length known (as the
    // ERFA side gets its sign as a character), not found by strlen.
    const char sign = DmsSign(k);
    benchmark::DoNotOptimize(convert(std::string_view(&sign, 1), t).text.data());
  }
}

void DecimalToHmsOrvessa(benchmark::State& state) {
  TimeOneBox(state, RightAscensionTexts(), [](std::string_view t) { return DecimalToHMS(t); });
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
  TimeOneBox(state, DeclinationTexts(), [](std::string_view t) { return DecimalToDMS(t); });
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
  TimeThreeBoxes(state, HmsTexts(), [](std::string_view, const SexagesimalTexts& t) {
    return HMSToDecimal(t.whole, t.minutes, t.seconds);
  });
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
  TimeThreeBoxes(state, DmsTexts(), [](std::string_view sign, const SexagesimalTexts& t) {
    return DMSToDecimal(sign, t.whole, t.minutes, t.seconds);
  });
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

#ifdef ORVESSA_HAVE_X87_REFERENCE
// The x87 reference on the same inputs, for the table's reference column.
void DecimalToHmsX87(benchmark::State& state) {
  TimeOneBox(state, RightAscensionTexts(), [](std::string_view t) { return x87::DecimalToHMS(t, '.'); });
}

void DecimalToDmsX87(benchmark::State& state) {
  TimeOneBox(state, DeclinationTexts(), [](std::string_view t) { return x87::DecimalToDMS(t, '.'); });
}

void HmsToDecimalX87(benchmark::State& state) {
  TimeThreeBoxes(state, HmsTexts(), [](std::string_view, const SexagesimalTexts& t) {
    return x87::HMSToDecimal(t.whole, t.minutes, t.seconds, '.');
  });
}

void DmsToDecimalX87(benchmark::State& state) {
  TimeThreeBoxes(state, DmsTexts(), [](std::string_view sign, const SexagesimalTexts& t) {
    return x87::DMSToDecimal(sign, t.whole, t.minutes, t.seconds, '.');
  });
}
#endif

}  // namespace

BENCHMARK(DecimalToHmsOrvessa)->Name("DecimalToHMS/Orvessa");
BENCHMARK(DecimalToHmsErfa)->Name("DecimalToHMS/ERFA");
BENCHMARK(DecimalToDmsOrvessa)->Name("DecimalToDMS/Orvessa");
BENCHMARK(DecimalToDmsErfa)->Name("DecimalToDMS/ERFA");
BENCHMARK(HmsToDecimalOrvessa)->Name("HMSToDecimal/Orvessa");
BENCHMARK(HmsToDecimalErfa)->Name("HMSToDecimal/ERFA");
BENCHMARK(DmsToDecimalOrvessa)->Name("DMSToDecimal/Orvessa");
BENCHMARK(DmsToDecimalErfa)->Name("DMSToDecimal/ERFA");
#ifdef ORVESSA_HAVE_X87_REFERENCE
BENCHMARK(DecimalToHmsX87)->Name("DecimalToHMS/x87");
BENCHMARK(DecimalToDmsX87)->Name("DecimalToDMS/x87");
BENCHMARK(HmsToDecimalX87)->Name("HMSToDecimal/x87");
BENCHMARK(DmsToDecimalX87)->Name("DMSToDecimal/x87");
#endif

}  // namespace orvessa::bench
