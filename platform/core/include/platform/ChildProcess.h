#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A program started with an argument list, never through a shell, so no
// argument is ever interpreted. The child gets the caller's environment and
// none of its open files beyond standard input, output and error.
class ChildProcess {
 public:
  // `program` with a "/" is run as it stands; without one it is looked up
  // on PATH. `arguments` exclude the program name. An empty `workingFolder`
  // keeps the caller's. Throws RuntimeFailure (kFileNotFound when the
  // program is missing, kPermissionDenied when it may not be run,
  // kBadCallOrArgument otherwise).
  static ChildProcess Start(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingFolder = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is left to run; it is reaped when it ends.
  // A moved-from object has no process: waiting on it throws.
  ~ChildProcess();

  int Id() const { return pid_; }

  // The exit code once the child has ended (128 + signal number when a
  // signal ended it), or nothing when `timeout` passed first.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Waits without a time limit.
  int Wait();

  // Ends the child (SIGKILL); a child that has ended already is left alone.
  void Kill();

 private:
  explicit ChildProcess(int pid) : pid_(pid) {}
  void Release() noexcept;
  void CheckOwned() const;

  int pid_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace platform
