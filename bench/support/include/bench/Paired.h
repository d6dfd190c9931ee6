#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One comparison of the viewer's road with its reference. Both sides run
// alternately, each round timed on its own, and the medians are compared:
// a machine that slows down for a while slows both sides alike.
struct Pair {
  std::string what;              // "first image CT 512x512 in a 1280x1024 pane"
  std::string reference = "dcmtk";
  double goal = 1.0;             // ours/reference at most
  int iterations = 15;           // timed rounds of each side
  std::function<void()> prepare;  // untimed, once, before the first round
  std::function<void()> ours;     // one round; throws to report a failure
  std::function<void()> theirs;   // without both sides only `prepare` runs
  std::function<void()> beforeRound;  // untimed, before every round of either side
  // Extra lines printed after the ratio, given the medians in milliseconds.
  std::function<void(double ours, double theirs)> report;
};

// The whole main of a paired bench. Without "--pair=N" it runs itself once
// per pair, each in a new process, so that the heap one comparison leaves
// behind cannot speed up or slow down the next; "--pair=N" runs pair N
// alone, "--filter=TEXT" only the pairs whose text holds TEXT and
// "--iterations=N" changes the rounds. Other arguments are ignored. Each
// pair prints its medians and "<what>: ours/<reference> = R (goal <= G)".
// Returns non-zero when a pair failed.
int RunPairs(int argc, char** argv, const std::vector<Pair>& pairs);

// The median of the times (milliseconds); 0 for none.
double Median(std::vector<double> times);

// Runs a program (found on PATH when the name has no "/") with its output
// thrown away and waits for it; its exit code, or -1 when it could not run
// or was killed.
int RunProcess(const std::vector<std::string>& arguments);

// The running bench's own executable, for rounds that must start a process.
std::string SelfPath();

}  // namespace bench
