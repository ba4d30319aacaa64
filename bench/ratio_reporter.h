// The console report of the benchmarks, followed by the table that the
// targets are judged on: each operation's time beside its peers' from the
// same run, as ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace orvessa::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter();
  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

 private:
  // Nanoseconds per iteration by benchmark name ("ParseNumber/strtod"): the
  // median of the repetitions, or the single run without repetitions.
  std::map<std::string, double> nanoseconds_;
};

}  // namespace orvessa::bench
