// Writes COUNT batch lines for orvessa-convert and its ERFA peer: a seeded
// mix of the five commands over the benchmarks' shared inputs, so that each
// run feeds both programs the same text.
//   orvessa_batch_lines 1000000 > lines.txt
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/bench_inputs.h"

namespace {

constexpr unsigned kMixSeed = 7;
constexpr unsigned kCommandKinds = 5;

std::string Sexagesimal(const orvessa::bench::SexagesimalTexts& t) {
  return t.whole + ' ' + t.minutes + ' ' + t.seconds;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvessa::bench;
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvessa_batch_lines COUNT\n");
    return 64;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  // Raw engine output, not a distribution: the same lines on every library.
  std::mt19937_64 random(kMixSeed);
  std::string line;
  for (long i = 0; i < count; ++i) {
    const auto pick = random();
    const std::size_t k = (pick >> 8) % kInputCount;
    const char* sign = (pick & 0x10) != 0 ? "-" : "+";
    switch (pick % kCommandKinds) {
      case 0: line = "hms " + RightAscensionTexts()[k]; break;
      case 1: line = "dms " + DeclinationTexts()[k]; break;
      case 2: line = "ra " + Sexagesimal(HmsTexts()[k]); break;
      case 3: line = "dec " + std::string(sign) + ' ' + Sexagesimal(DmsTexts()[k]); break;
      default:
        line = "corner " + Sexagesimal(HmsTexts()[k]) + ' ' + sign + ' ' + Sexagesimal(DmsTexts()[k]);
        break;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 74;
}
