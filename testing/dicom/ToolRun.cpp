/*
 * Runs a program through posix_spawnp, never a shell, with standard input on /dev/null and
 * standard output and error sent into two anonymous temporary files. It then polls for the
 * program's exit until a deadline and reads both files back into a ToolResult. The temporary files
 * are held by unique_ptr with FileCloser, so they close on every return path.
 */
#include <testing/ToolRun.h>

#include <cstdio>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_fixtures {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using TempFile = std::unique_ptr<FILE, FileCloser>;

// The child's writes move the file offset it shares with f through dup2, so the stream is flushed
// and rewound before reading from the start.
std::string ReadBack(FILE* f) {
  std::string text;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  ToolResult result;
  if (argv.empty()) return result;
  // Anonymous files rather than pipes: a chatty tool can never block on a full pipe.
  TempFile out(std::tmpfile()), err(std::tmpfile());
  if (!out || !err) return result;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A tool that reads standard input gets end of file at once instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(out.get()), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(err.get()), 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.err = "cannot start " + argv[0];
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // With WNOHANG this returns 0 while the child still runs; polling every 5 ms lets a timeout
    // overrun by about that much.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child so it does not stay behind as a zombie.
      waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal, or killed here, keeps exitCode -1; an exit with status 3 gives 3.
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadBack(out.get());
  result.err = ReadBack(err.get());
  return result;
}

}  // namespace testing_fixtures
