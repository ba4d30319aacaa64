#include "bench/ratio_reporter.h"

#include <cstdio>
#include <optional>
#include <string>

namespace orvessa::bench {

namespace {

// One row of the table: Orvessa's "<operation>/Orvessa" against
// "<operation>/<peer>", with the target ratio where there is one, and the
// x87 reference's "<operation>/x87" beside Orvessa's time.
struct Comparison {
  const char* operation;
  const char* peer;
  std::optional<double> target;
};

// The rows against the C library's strtod and snprintf and FormatWhole's
// hold what this release reaches, with room for a loaded machine, so that
// no row can get slower unseen.
const Comparison kComparisons[] = {
    {"ParseNumber", "strtod", 0.25},
    {"ParseNumber", "fast_float", 1.0},
    {"ParseDeclination", "fast_float", 1.0},
    {"Parse25Digits", "fast_float", 3.0},
    {"FormatFixed4", "snprintf", 0.2},
    {"FormatFixed4", "to_chars", 0.6},
    {"FormatWhole", "to_chars", 0.6},
    {"DecimalToHMS", "ERFA", 0.3},
    {"DecimalToDMS", "ERFA", 0.3},
    {"HMSToDecimal", "ERFA", 0.3},
    {"DMSToDecimal", "ERFA", 0.3},
};

// Long texts: the cost per byte at each size against that at 1 KB. "Flat"
// is read as within a quarter of the 1 KB cost.
const char* const kBytesBase = "ParseNumber/bytes/1024";
const char* const kBytesLonger[] = {"ParseNumber/bytes/65536", "ParseNumber/bytes/1048576"};
constexpr double kFlatTarget = 1.25;
constexpr double kKiB = 1024;

double ToNanoseconds(double t, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return t;
    case benchmark::kMicrosecond: return t * 1e3;
    case benchmark::kMillisecond: return t * 1e6;
    case benchmark::kSecond: return t * 1e9;
  }
  return t;
}

// A run that has no time to read: one that failed (SkipWithError) or was
// skipped. Google Benchmark 1.7 marks it with error_occurred, 1.8 and later
// with the skipped state that replaced it; each build sees one of the two.
template <class R>
bool WithoutTime(const R& run) {
  if constexpr (requires { run.skipped; }) {
    return static_cast<bool>(run.skipped);
  } else {
    return run.error_occurred;
  }
}

const char* Verdict(double ratio, std::optional<double> target) {
  if (!target) return "-";
  return ratio <= *target ? "yes" : "NO";
}

}  // namespace

RatioReporter::RatioReporter() : ConsoleReporter(OO_Tabular) {}

void RatioReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    if (WithoutTime(run)) continue;
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (single || median) nanoseconds_[run.run_name.str()] = ToNanoseconds(run.GetAdjustedRealTime(), run.time_unit);
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  auto found = [this](const std::string& name) -> const double* {
    const auto it = nanoseconds_.find(name);
    return it == nanoseconds_.end() ? nullptr : &it->second;
  };
  std::FILE* out = stdout;
  std::fflush(out);
  std::fprintf(out, "\n| Operation | Orvessa | x87 reference | Peer | Peer time | Ratio | Target | Met |\n");
  std::fprintf(out, "|---|---:|---:|---|---:|---:|---:|:-:|\n");
  for (const Comparison& c : kComparisons) {
    const std::string operation = c.operation;
    const double* ours = found(operation + "/Orvessa");
    const double* theirs = found(operation + "/" + c.peer);
    if (ours == nullptr || theirs == nullptr) continue;  // filtered out of this run
    const double ratio = *ours / *theirs;
    char target[16] = "-";
    if (c.target) std::snprintf(target, sizeof target, "<= %.2f", *c.target);
    char reference[24] = "-";
    if (const double* x87 = found(operation + "/x87")) std::snprintf(reference, sizeof reference, "%.1f ns", *x87);
    std::fprintf(out, "| %s | %.1f ns | %s | %s | %.1f ns | %.2f | %s | %s |\n", c.operation, *ours, reference, c.peer,
                 *theirs, ratio, target, Verdict(ratio, c.target));
  }
  if (const double* base = found(kBytesBase)) {
    const double basePerByte = *base / kKiB;
    for (const char* name : kBytesLonger) {
      const double* longer = found(name);
      if (longer == nullptr) continue;
      const std::string size = std::string(name).substr(std::string("ParseNumber/bytes/").size());
      const double bytes = std::stod(size);
      const double perByte = *longer / bytes;
      std::fprintf(out, "| ParseNumber per byte, %s B text | %.3f ns/B | - | same, 1024 B text | %.3f ns/B | %.2f | <= %.2f | %s |\n",
                   size.c_str(), perByte, basePerByte, perByte / basePerByte, kFlatTarget,
                   Verdict(perByte / basePerByte, kFlatTarget));
    }
  }
  std::fflush(out);
}

}  // namespace orvessa::bench
