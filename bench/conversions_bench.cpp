// The four conversions beside the pipeline a user of ERFA would write for
// the same job: strtod for each box, the ERFA routine, snprintf of the same
// result text. Each peer also counts the inputs on which its text differs
// from Orvessa's (outside the timed loop), to show both do the same job.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <erfa.h>
#include <erfam.h>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_inputs.h"
#include "core/conversions.h"

#ifdef ORVESSA_HAVE_X87_REFERENCE
#include "tests/reference/x87_reference.h"
#endif

namespace orvessa::bench {
namespace {

constexpr std::size_t kIndexMask = kInputCount - 1;
constexpr std::size_t kTextBuffer = 32;

// Whole seconds: no decimals in ERFA's split.
constexpr int kWholeSeconds = 0;

// strtod of a whole box: true when the whole text read as a number.
bool ReadBox(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && end == text.c_str() + text.size();
}

// The peer pipelines write into `out` and return false on a text that is
// not a number; a range failure writes "Error", as Orvessa does.
bool ErfaDecimalToHms(const std::string& text, char (&out)[kTextBuffer]) {
  double degrees;
  if (!ReadBox(text, degrees)) return false;
  if (degrees < 0 || degrees > 360) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  char sign;
  int hmsf[4];
  eraD2tf(kWholeSeconds, degrees / 360.0, &sign, hmsf);
  std::snprintf(out, sizeof out, "%dh %dm %ds", hmsf[0], hmsf[1], hmsf[2]);
  return true;
}

bool ErfaDecimalToDms(const std::string& text, char (&out)[kTextBuffer]) {
  double degrees;
  if (!ReadBox(text, degrees)) return false;
  if (degrees < -90 || degrees > 90) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  char sign;
  int dmsf[4];
  eraA2af(kWholeSeconds, degrees * ERFA_DD2R, &sign, dmsf);
  std::snprintf(out, sizeof out, "%s%d\u00B0 %d' %d\"", sign == '-' ? "-" : "", dmsf[0], dmsf[1], dmsf[2]);
  return true;
}

bool InMinutesOrSeconds(double v) { return v >= 0 && v <= 59; }

bool ErfaHmsToDecimal(const SexagesimalTexts& t, char (&out)[kTextBuffer]) {
  double hours, minutes, seconds, radians;
  if (!ReadBox(t.whole, hours) || !ReadBox(t.minutes, minutes) || !ReadBox(t.seconds, seconds)) return false;
  if (hours < 0 || hours > 24 || !InMinutesOrSeconds(minutes) || !InMinutesOrSeconds(seconds) ||
      (hours == 24 && (minutes > 0 || seconds > 0)) ||
      eraTf2a('+', static_cast<int>(hours), static_cast<int>(minutes), seconds, &radians) != 0) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  std::snprintf(out, sizeof out, "%.4f", radians * ERFA_DR2D);
  return true;
}

bool ErfaDmsToDecimal(char sign, const SexagesimalTexts& t, char (&out)[kTextBuffer]) {
  double degrees, minutes, seconds, radians;
  if (!ReadBox(t.whole, degrees) || !ReadBox(t.minutes, minutes) || !ReadBox(t.seconds, seconds)) return false;
  if (degrees < 0 || degrees > 90 || !InMinutesOrSeconds(minutes) || !InMinutesOrSeconds(seconds) ||
      (degrees == 90 && (minutes > 0 || seconds > 0)) ||
      eraAf2a(sign, static_cast<int>(degrees), static_cast<int>(minutes), seconds, &radians) != 0) {
    std::snprintf(out, sizeof out, "Error");
    return true;
  }
  std::snprintf(out, sizeof out, "%.4f", radians * ERFA_DR2D);
  return true;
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
    const char sign[2] = {DmsSign(k), '\0'};
    benchmark::DoNotOptimize(convert(sign, t).text.data());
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
    if (!ErfaDecimalToHms(texts[i++ & kIndexMask], out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts, [&](std::size_t k) { return DecimalToHMS(texts[k]).text; },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaDecimalToHms(texts[k], o); });
}

void DecimalToDmsOrvessa(benchmark::State& state) {
  TimeOneBox(state, DeclinationTexts(), [](std::string_view t) { return DecimalToDMS(t); });
}

void DecimalToDmsErfa(benchmark::State& state) {
  const auto& texts = DeclinationTexts();
  std::size_t i = 0;
  char out[kTextBuffer];
  for (auto _ : state) {
    if (!ErfaDecimalToDms(texts[i++ & kIndexMask], out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts, [&](std::size_t k) { return DecimalToDMS(texts[k]).text; },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaDecimalToDms(texts[k], o); });
}

void HmsToDecimalOrvessa(benchmark::State& state) {
  TimeThreeBoxes(state, HmsTexts(), [](const char*, const SexagesimalTexts& t) {
    return HMSToDecimal(t.whole, t.minutes, t.seconds);
  });
}

void HmsToDecimalErfa(benchmark::State& state) {
  const auto& texts = HmsTexts();
  std::size_t i = 0;
  char out[kTextBuffer];
  for (auto _ : state) {
    if (!ErfaHmsToDecimal(texts[i++ & kIndexMask], out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts, [&](std::size_t k) { return HMSToDecimal(texts[k].whole, texts[k].minutes, texts[k].seconds).text; },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaHmsToDecimal(texts[k], o); });
}

void DmsToDecimalOrvessa(benchmark::State& state) {
  TimeThreeBoxes(state, DmsTexts(), [](const char* sign, const SexagesimalTexts& t) {
    return DMSToDecimal(sign, t.whole, t.minutes, t.seconds);
  });
}

void DmsToDecimalErfa(benchmark::State& state) {
  const auto& texts = DmsTexts();
  std::size_t i = 0;
  char out[kTextBuffer];
  for (auto _ : state) {
    const std::size_t k = i++ & kIndexMask;
    if (!ErfaDmsToDecimal(DmsSign(k), texts[k], out)) state.SkipWithError("strtod refused a text");
    benchmark::ClobberMemory();
  }
  state.counters["differ"] = CountDifferences(
      texts,
      [&](std::size_t k) {
        const char sign[2] = {DmsSign(k), '\0'};
        return DMSToDecimal(sign, texts[k].whole, texts[k].minutes, texts[k].seconds).text;
      },
      [&](std::size_t k, char(&o)[kTextBuffer]) { return ErfaDmsToDecimal(DmsSign(k), texts[k], o); });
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
  TimeThreeBoxes(state, HmsTexts(), [](const char*, const SexagesimalTexts& t) {
    return x87::HMSToDecimal(t.whole, t.minutes, t.seconds, '.');
  });
}

void DmsToDecimalX87(benchmark::State& state) {
  TimeThreeBoxes(state, DmsTexts(), [](const char* sign, const SexagesimalTexts& t) {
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
