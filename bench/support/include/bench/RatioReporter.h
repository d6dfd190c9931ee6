#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Prints the runs as the console does and keeps each run's time by name, so
// that a bench's main can print its ratios to the reference afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // The time of the run of that name (the mean of its repetitions), else
  // of the first run named "<name>/..." (runs with fixed iterations carry
  // such a suffix); 0 when none ran.
  double Time(const std::string& name) const;

  // "<what>: ours/dcmtk = R (goal <= 1.0)" when both runs have a time.
  void PrintRatio(const std::string& what, const std::string& ours, const std::string& dcmtk) const;

 private:
  std::map<std::string, double> times_;
};

// A bench's whole main: reads the benchmark flags, runs `prepare` (work
// that must not be timed), runs every benchmark, lets `print` write the
// ratio lines, and shuts the library down.
int RunBenchmarks(int argc, char** argv, const std::function<void(const RatioReporter&)>& print,
                  const std::function<void()>& prepare = nullptr);

}  // namespace bench
