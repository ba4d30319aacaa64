// The core's rows and their peers once more, for callgrind: each row runs
// its operation once over every input of its set, inside a function that
// scripts/bench-instructions.sh has callgrind count alone, so that the
// count per call stands beside the times as the steadier figure on a loaded
// machine. The inputs are the benchmarks' own (bench/bench_inputs.h).
//   core_instructions ParseNumber/Orvessa   -> runs, prints the input count
//   core_instructions --list                -> the rows, one a line
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fast_float/fast_float.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_inputs.h"
#include "bench/erfa_pipelines.h"
#include "core/conversions.h"
#include "core/number_text.h"

namespace orvessa::bench {
namespace {

// Keeps a result alive without a store the compiler could drop.
template <typename T>
void Keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// The counted loop: callgrind collects inside this function only
// (--toggle-collect), not the making of the inputs.
[[gnu::noinline]] void MeasuredLoop(std::size_t count, const std::function<void(std::size_t)>& call) {
  for (std::size_t i = 0; i < count; ++i) call(i);
}

// Where the peers write their texts.
char out[kTextBuffer];

char Sign(std::size_t i) { return (i & 1) != 0 ? '-' : '+'; }

struct Row {
  const char* name;
  std::function<void(std::size_t)> call;
};

std::vector<Row> Rows() {
  const auto parse = [](const std::vector<std::string>& texts) {
    return [&texts](std::size_t i) { Keep(ParseNumber(texts[i])); };
  };
  const auto fastFloat = [](const std::vector<std::string>& texts) {
    return [&texts](std::size_t i) {
      double v = 0;
      fast_float::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), v);
      Keep(v);
    };
  };
  return {
      {"ParseNumber/Orvessa", parse(RightAscensionTexts())},
      {"ParseNumber/fast_float", fastFloat(RightAscensionTexts())},
      {"ParseDeclination/Orvessa", parse(DeclinationTexts())},
      {"ParseDeclination/fast_float", fastFloat(DeclinationTexts())},
      {"Parse25Digits/Orvessa", parse(LongDigitTexts())},
      {"Parse25Digits/fast_float", fastFloat(LongDigitTexts())},
      {"FormatFixed4/Orvessa", [](std::size_t i) { Keep(FormatFixed4(DegreeValues()[i]).size()); }},
      {"FormatFixed4/to_chars",
       [](std::size_t i) {
         Keep(std::to_chars(out, out + sizeof out, DegreeValues()[i], std::chars_format::fixed, 4).ptr);
       }},
      {"DecimalToHMS/Orvessa", [](std::size_t i) { Keep(DecimalToHMS(RightAscensionTexts()[i]).text.size()); }},
      {"DecimalToHMS/ERFA", [](std::size_t i) { Keep(ErfaDecimalToHms(RightAscensionTexts()[i].c_str(), out)); }},
      {"DecimalToDMS/Orvessa", [](std::size_t i) { Keep(DecimalToDMS(DeclinationTexts()[i]).text.size()); }},
      {"DecimalToDMS/ERFA", [](std::size_t i) { Keep(ErfaDecimalToDms(DeclinationTexts()[i].c_str(), out)); }},
      {"HMSToDecimal/Orvessa",
       [](std::size_t i) {
         const SexagesimalTexts& t = HmsTexts()[i];
         Keep(HMSToDecimal(t.whole, t.minutes, t.seconds).text.size());
       }},
      {"HMSToDecimal/ERFA",
       [](std::size_t i) {
         const SexagesimalTexts& t = HmsTexts()[i];
         Keep(ErfaHmsToDecimal(t.whole.c_str(), t.minutes.c_str(), t.seconds.c_str(), out));
       }},
      {"DMSToDecimal/Orvessa",
       [](std::size_t i) {
         const SexagesimalTexts& t = DmsTexts()[i];
         const char sign = Sign(i);
         Keep(DMSToDecimal(std::string_view(&sign, 1), t.whole, t.minutes, t.seconds).text.size());
       }},
      {"DMSToDecimal/ERFA",
       [](std::size_t i) {
         const SexagesimalTexts& t = DmsTexts()[i];
         Keep(ErfaDmsToDecimal(Sign(i), t.whole.c_str(), t.minutes.c_str(), t.seconds.c_str(), out));
       }},
  };
}

}  // namespace
}  // namespace orvessa::bench

int main(int argc, char** argv) {
  using namespace orvessa::bench;
  const std::vector<Row> rows = Rows();
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Row& row : rows) std::printf("%s\n", row.name);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: core_instructions ROW | --list\n");
    return 2;
  }
  for (const Row& row : rows) {
    if (std::strcmp(argv[1], row.name) != 0) continue;
    // The sets are made before the count starts; one untimed pass warms
    // nothing callgrind would see, so the counted pass is the only one.
    row.call(0);
    MeasuredLoop(kInputCount, row.call);
    std::printf("%zu\n", kInputCount);
    return 0;
  }
  std::fprintf(stderr, "core_instructions: no row '%s'\n", argv[1]);
  return 2;
}
