/*
 * Keeps each benchmark run's adjusted real time by run name while passing the runs on to the
 * console output. After all runs, RunBenchmarks hands the reporter to the bench's print callback,
 * which looks times up by name and prints ratios.
 */
#include <bench/RatioReporter.h>

#include <cstdio>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // With repetitions the mean stands for the run; the other aggregates
    // are not times.
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
    // The time is in the run's own unit, so milliseconds for benchmarks set to kMillisecond. A
    // later run of the same name replaces the earlier one.
    times_[run.run_name.str()] = run.GetAdjustedRealTime();
  }
  ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::Time(const std::string& name) const {
  if (const auto exact = times_.find(name); exact != times_.end()) return exact->second;
  const std::string withSuffix = name + "/";
  // std::map keeps its keys sorted, so lower_bound on "name/" finds the first key with that
  // prefix, such as "BM_Print50Pages/iterations:3".
  const auto first = times_.lower_bound(withSuffix);
  if (first != times_.end() && first->first.rfind(withSuffix, 0) == 0) return first->second;
  return 0.0;
}

void RatioReporter::PrintRatio(const std::string& what, const std::string& ours, const std::string& dcmtk) const {
  const double a = Time(ours);
  const double b = Time(dcmtk);
  if (a > 0 && b > 0) std::printf("%s: ours/dcmtk = %.2f (goal <= 1.0)\n", what.c_str(), a / b);
}

int RunBenchmarks(int argc, char** argv, const std::function<void(const RatioReporter&)>& print,
                  const std::function<void()>& prepare) {
  benchmark::Initialize(&argc, argv);
  if (prepare) prepare();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Called only after every benchmark has reported, so every time is already stored.
  if (print) print(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
