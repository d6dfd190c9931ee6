/*
 * Runs paired benchmarks. RunPairs restarts the executable once per pair with "--pair=N". In that
 * child, RunOne calls prepare, times one warm-up round of each side, then times alternating rounds
 * and prints medians and the ratio. A pair that fails makes its child exit with 1, and the parent
 * counts it. RunProcess and Wait start and reap helper programs with their output discarded, and
 * SelfPath gives the executable for rounds that must start the bench again.
 */
#include <bench/Paired.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <exception>
#include <string>

// Passed to posix_spawn so children get this process's environment.
extern char** environ;

namespace bench {
namespace {

// beforeRound runs before the clock starts, so its cost is never in a round's time.
double TimeOne(const Pair& pair, const std::function<void()>& run) {
  if (pair.beforeRound) pair.beforeRound();
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int RunOne(const Pair& pair, int iterations) {
  try {
    if (pair.prepare) pair.prepare();
    // A pair without sides measures in `prepare` alone.
    if (!pair.ours || !pair.theirs) return 0;
    // A first round of each side loads what a process loads once
    // (dictionaries, code pages); it is shown but not compared.
    const double firstOurs = TimeOne(pair, pair.ours);
    const double firstTheirs = TimeOne(pair, pair.theirs);
    std::printf("%s: first round ours %.3f ms, %s %.3f ms\n", pair.what.c_str(), firstOurs, pair.reference.c_str(),
                firstTheirs);
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < iterations; ++i) {
      // Which side goes first changes every round: neither always finds
      // the caches the other left.
      if (i % 2 == 0) {
        ours.push_back(TimeOne(pair, pair.ours));
        theirs.push_back(TimeOne(pair, pair.theirs));
      } else {
        theirs.push_back(TimeOne(pair, pair.theirs));
        ours.push_back(TimeOne(pair, pair.ours));
      }
    }
    // With the default 15 rounds the median is the 8th smallest time, so a few slow rounds do not
    // move it.
    const double a = Median(ours);
    const double b = Median(theirs);
    std::printf("%s: ours %.3f ms, %s %.3f ms (medians of %d alternating rounds)\n", pair.what.c_str(), a,
                pair.reference.c_str(), b, iterations);
    // A zero reference median would divide by zero, so the ratio line is left out then.
    if (b > 0) {
      std::printf("%s: ours/%s = %.2f (goal <= %.1f)\n", pair.what.c_str(), pair.reference.c_str(), a / b, pair.goal);
    }
    if (pair.report) pair.report(a, b);
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    // Only std::exception is caught here. The 1 becomes the child's exit code, which RunPairs
    // counts as a failed pair.
    std::printf("%s: failed: %s\n", pair.what.c_str(), e.what());
    std::fflush(stdout);
    return 1;
  }
}

// A starts-with test on "key=". An empty value after the "=" looks the same as the argument being
// absent.
std::string Value(const std::string& arg, const char* key) {
  const std::string prefix = std::string(key) + "=";
  return arg.rfind(prefix, 0) == 0 ? arg.substr(prefix.size()) : std::string();
}

// Retries when a signal interrupts the wait. A child killed by a signal gives -1, like a wait that
// failed.
int Wait(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string SelfPath() {
  std::error_code ec;
  // The error_code overload gives an empty path instead of throwing when the link cannot be read.
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

int RunProcess(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  // posix_spawn takes non-const char*, so the strings are copied to get writable data().
  std::vector<std::string> copy = arguments;
  std::vector<char*> raw;
  for (std::string& a : copy) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout and stderr go to /dev/null; stdin is inherited.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // posix_spawnp searches PATH when raw[0] has no "/".
  const int failed = posix_spawnp(&child, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed != 0 ? -1 : Wait(child);
}

double Median(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  // For {3, 1, 2, 10}, sorted to {1, 2, 3, 10}, the result is (2 + 3) / 2 = 2.5.
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
}

int RunPairs(int argc, char** argv, const std::vector<Pair>& pairs) {
  int only = -1;
  int iterations = 0;
  std::string filter;
  std::vector<std::string> passOn;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (const std::string v = Value(arg, "--pair"); !v.empty()) {
      only = std::stoi(v);
    } else if (const std::string n = Value(arg, "--iterations"); !n.empty()) {
      // Clamped to at least 1 and passed on to each child. --filter is not passed on, since a
      // child runs one pair only.
      iterations = std::max(1, std::stoi(n));
      passOn.push_back(arg);
    } else if (const std::string f = Value(arg, "--filter"); !f.empty()) {
      filter = f;
    }
  }
  if (only >= 0) {
    // A pair index past the end fails without printing anything.
    if (only >= static_cast<int>(pairs.size())) return 1;
    const Pair& pair = pairs[static_cast<size_t>(only)];
    return RunOne(pair, iterations > 0 ? iterations : pair.iterations);
  }
  int failed = 0;
  for (size_t p = 0; p < pairs.size(); ++p) {
    if (!filter.empty() && pairs[p].what.find(filter) == std::string::npos) continue;
    std::vector<std::string> args = {argv[0], "--pair=" + std::to_string(p)};
    args.insert(args.end(), passOn.begin(), passOn.end());
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t child = 0;
    // Flushing first keeps the parent's earlier lines ahead of the child's on the shared stdout.
    std::fflush(stdout);
    // Unlike RunProcess, the child keeps this stdout so its result lines show.
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, raw.data(), environ) != 0) {
      std::printf("%s: failed: cannot start a process\n", pairs[p].what.c_str());
      ++failed;
      continue;
    }
    // A non-zero exit or death by signal counts the pair as failed.
    if (Wait(child) != 0) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace bench
