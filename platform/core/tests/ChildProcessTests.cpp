/*
 * Tests ChildProcess. Arguments reach the program without a shell. Wait gives the exit code, 128
 * plus the signal number for a killed child, and an empty result once the timeout passes. Start
 * failures are RuntimeFailures with their own numbers, open descriptors are not inherited, and a
 * child whose object is destroyed is still reaped. Also checks FindProcessByName, ListProcesses
 * and KillProcess on a copy of sleep whose name is unique to this process.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include <platform/ChildProcess.h>
#include <platform/ProcessList.h>
#include <platform/RuntimeFailure.h>

#include "TempFolder.h"

using namespace std::chrono_literals;
using platform::ChildProcess;

namespace {

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAre) {
  TempFolder dir;
  // Each name holds shell syntax. touch receives it as one argument and, run in dir, creates a
  // file of exactly that name.
  const std::vector<std::string> names = {"a b; touch c", "$(touch d)", "*", "'q\"", "e|f>g"};
  auto child = ChildProcess::Start("touch", names, dir.Path().string());
  ASSERT_EQ(child.Wait(), 0);
  for (const auto& name : names) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  // Had a shell read the names, these files would exist.
  for (const char* name : {"c", "d", "g"}) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
}

struct ExitCase {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  int exitCode;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
// EndedBySignal expects 128 plus SIGTERM's number, 15.
const ExitCase kExits[] = {
    {"Success", "true", {}, 0},
    {"Failure", "false", {}, 1},
    {"OwnCode", "/bin/sh", {"-c", "exit 47"}, 47},
    {"EndedBySignal", "/bin/sh", {"-c", "kill -TERM $$"}, 128 + 15},
};

class ExitCodeTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitCodeTest, WaitGivesTheExitCode) {
  auto child = ChildProcess::Start(GetParam().program, GetParam().arguments);
  EXPECT_EQ(child.Wait(10s), GetParam().exitCode);
  EXPECT_EQ(child.Wait(), GetParam().exitCode);  // asked again, the same
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, ExitCodeTest, testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChildProcess, WaitingGivesUpAfterTheTimeOut) {
  auto child = ChildProcess::Start("sleep", {"30"});
  // An empty result while the child runs; 0ms only polls.
  EXPECT_FALSE(child.Wait(50ms));
  EXPECT_FALSE(child.Wait(0ms));
  child.Kill();
  // After Kill, the code is 128 plus SIGKILL's number, 9.
  EXPECT_EQ(child.Wait(10s), 128 + 9);
}

TEST(ChildProcess, AMovedFromObjectHasNothingToWaitFor) {
  auto first = ChildProcess::Start("true", {});
  auto second = std::move(first);
  // Waiting on the moved-from object must not reap some other child.
  EXPECT_THROW(first.Wait(10s), platform::RuntimeFailure);
  EXPECT_EQ(second.Wait(10s), 0);
}

struct StartFailureCase {
  const char* name;
  const char* program;  // "@" stands for the test's temporary folder
  int number;
};

void PrintTo(const StartFailureCase& c, std::ostream* os) { *os << c.name; }
// NotExecutable names a file in the temporary folder that starts like a script but is expected to
// fail with kPermissionDenied.
const StartFailureCase kStartFailures[] = {
    {"MissingPath", "/nonexistent/program", platform::failure::kFileNotFound},
    {"MissingOnPath", "no-such-program-kavrin", platform::failure::kFileNotFound},
    {"NotExecutable", "@/data.txt", platform::failure::kPermissionDenied},
};

class StartFailureTest : public testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailureTest, IsARunTimeFailure) {
  TempFolder dir;
  dir.Write("data.txt", "#!/bin/sh\n");
  std::string program = GetParam().program;
  if (program.front() == '@') program = dir.Path().string() + program.substr(1);
  try {
    ChildProcess::Start(program, {});
    FAIL() << "no failure";
  } catch (const platform::RuntimeFailure& e) {
    EXPECT_EQ(e.Number(), GetParam().number) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, StartFailureTest, testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChildProcess, OpenFilesAreNotInherited) {
  TempFolder dir;
  const int fd = ::open((dir / "held").c_str(), O_CREAT | O_WRONLY, 0600);  // no O_CLOEXEC
  // Descriptor 3 or above, so the check is not about a standard stream.
  ASSERT_GE(fd, 3);
  const std::string test = "test -e /proc/self/fd/" + std::to_string(fd);
  // test -e fails with exit 1 when the descriptor is not open in the child.
  EXPECT_EQ(ChildProcess::Start("/bin/sh", {"-c", test}).Wait(), 1);
  // Standard error still reaches the child.
  EXPECT_EQ(ChildProcess::Start("/bin/sh", {"-c", "test -e /proc/self/fd/2"}).Wait(), 0);
  ::close(fd);
}

// A copy of sleep under a name no other process has.
std::filesystem::path UniqueSleeper(const TempFolder& dir) {
  // The process id in the name keeps other runs' sleepers from matching.
  const auto path = dir / ("kvsleep-" + std::to_string(::getpid()));
  std::filesystem::copy_file("/bin/sleep", path);
  return path;
}

bool IsGone(int pid) {
  // Polls up to 500 times, 10 ms apart, for about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (!std::filesystem::exists("/proc/" + std::to_string(pid))) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(ChildProcess, AChildLeftRunningIsReapedWhenItEnds) {
  TempFolder dir;
  int pid;
  {
    auto child = ChildProcess::Start(UniqueSleeper(dir).string(), {"0.1"});
    // The object is destroyed while the child still sleeps.
    pid = child.Id();
  }
  // Not even a zombie remains.
  EXPECT_TRUE(IsGone(pid));
}

TEST(ProcessList, FindsAProcessByItsExactExecutableName) {
  TempFolder dir;
  const auto sleeper = UniqueSleeper(dir);
  auto child = ChildProcess::Start(sleeper.string(), {"30"});
  const std::string name = sleeper.filename().string();

  EXPECT_EQ(platform::FindProcessByName(name), child.Id());
  // Only the exact executable name matches: a shorter name, an added .exe or the full path does
  // not.
  EXPECT_FALSE(platform::FindProcessByName(name.substr(0, name.size() - 1)));
  EXPECT_FALSE(platform::FindProcessByName(name + ".exe"));
  EXPECT_FALSE(platform::FindProcessByName(sleeper.string()));

  const auto list = platform::ListProcesses();
  // ListProcesses is ordered by id.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const auto& a, const auto& b) { return a.id < b.id; }));
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const platform::ProcessEntry& p) {
    // The list includes this test program under its executable name.
    return p.id == platform::CurrentProcessId() && p.executableName == "platform_core_tests";
  }));

  EXPECT_TRUE(platform::KillProcess(child.Id()));
  EXPECT_EQ(child.Wait(10s), 128 + 9);
  // Once killed and waited for, the process can be neither found nor killed again.
  EXPECT_FALSE(platform::FindProcessByName(name));
  EXPECT_FALSE(platform::KillProcess(child.Id()));
}

}  // namespace
