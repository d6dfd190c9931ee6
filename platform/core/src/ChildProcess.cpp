/*
 * Starts programs with posix_spawn and owns the child's process id until the child is reaped. Both
 * Wait overloads reap through Reap and cache the exit code, so later waits return it again. Moving
 * an object hands the id over and leaves -1 behind. An object that is destroyed or overwritten
 * while its child is unreaped starts a detached thread that reaps the child. Kill only signals a
 * child that has not yet been reaped.
 */
#include <platform/ChildProcess.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <platform/RuntimeFailure.h>

extern char** environ;

namespace platform {
namespace {

// A normal exit gives its status. A death by signal gives 128 plus the signal, so SIGKILL (9)
// gives 137. Anything else gives -1.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for `pid` to end for at most `timeout` (negative: no limit); the
// exit code, or nothing on time-out.
std::optional<int> Reap(int pid, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  // A pidfd becomes readable when the process ends, so poll can sleep until then. When the call
  // fails (-1), a sleep with a growing step is used instead.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  std::chrono::milliseconds step{1};
  while (true) {
    int status = 0;
    // A negative timeout blocks inside waitpid. Any other timeout checks without blocking, so the
    // deadline can be tested.
    const int rc = ::waitpid(pid, &status, timeout.count() < 0 ? 0 : WNOHANG);
    if (rc == pid) {
      if (pidfd >= 0) ::close(pidfd);
      return ExitCodeOf(status);
    }
    if (rc < 0 && errno != EINTR) {
      if (pidfd >= 0) ::close(pidfd);
      throw RuntimeFailure(failure::kBadCallOrArgument,
                           std::string("Cannot wait for a process: ") + std::strerror(errno));
    }
    if (rc < 0) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // With a timeout of zero there is exactly one check, then nothing is returned.
    if (left.count() <= 0) {
      if (pidfd >= 0) ::close(pidfd);
      return std::nullopt;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
    } else {
      // Kernels without pidfd: poll with a growing step.
      std::this_thread::sleep_for(std::min(step, left));
      // The step doubles from 1 ms (1, 2, 4 and so on) up to 50 ms.
      step = std::min(step * 2, std::chrono::milliseconds{50});
    }
  }
}

}  // namespace

ChildProcess ChildProcess::Start(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& workingFolder) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child inherits nothing of ours but the standard streams.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals survive exec, so SIGPIPE is reset to its default in the child, and the child
  // starts with an empty signal mask.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  // A name without "/" is searched in PATH, while a path is used as given.
  const int rc = program.find('/') == std::string::npos
                     ? ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                     : ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error number instead of setting errno.
  if (rc != 0) {
    const int number = rc == ENOENT                 ? failure::kFileNotFound
                       : rc == EACCES || rc == EPERM ? failure::kPermissionDenied
                                                     : failure::kBadCallOrArgument;
    throw RuntimeFailure(number, "Cannot start " + program + ": " + std::strerror(rc));
  }
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), exitCode_(other.exitCode_) {
  other.pid_ = -1;
  other.exitCode_.reset();
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child owned so far is released before another child is taken over.
    Release();
    pid_ = other.pid_;
    exitCode_ = other.exitCode_;
    other.pid_ = -1;
    other.exitCode_.reset();
  }
  return *this;
}

ChildProcess::~ChildProcess() { Release(); }

void ChildProcess::Release() noexcept {
  if (pid_ > 0 && !exitCode_) {
    // Leave it running, but reap it when it ends so it leaves no zombie.
    const int pid = pid_;
    // Release is noexcept, so a thread that cannot be started is ignored.
    try {
      std::thread([pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    } catch (...) {
    }
  }
  pid_ = -1;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  CheckOwned();
  // A negative timeout is clamped to zero, so this overload never blocks without limit: -5 ms
  // gives a single check.
  if (!exitCode_) exitCode_ = Reap(pid_, timeout < std::chrono::milliseconds::zero()
                                             ? std::chrono::milliseconds::zero()
                                             : timeout);
  return exitCode_;
}

int ChildProcess::Wait() {
  CheckOwned();
  // A timeout of -1 ms makes Reap wait without limit.
  if (!exitCode_) exitCode_ = Reap(pid_, std::chrono::milliseconds{-1});
  return *exitCode_;
}

void ChildProcess::CheckOwned() const {
  // A moved-from object must not wait for "any child" (waitpid(-1)).
  if (pid_ <= 0 && !exitCode_) {
    throw RuntimeFailure(failure::kBadCallOrArgument, "No process to wait for");
  }
}

void ChildProcess::Kill() {
  // Only a child not yet reaped: its id cannot have been reused.
  if (pid_ > 0 && !exitCode_) ::kill(pid_, SIGKILL);
}

}  // namespace platform
