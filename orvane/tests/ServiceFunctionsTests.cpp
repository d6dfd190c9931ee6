/*
 * Tests the service functions against services whose programs are links to one helper program,
 * kept in a table file in each test's own registry folder. Add creates a service and can then edit
 * its table section to give the helper a start period, which the tests use to hold a service in a
 * pending state. The tests then drive start, stop and state queries, and also run the session
 * starter from the installed unit. The fixture's destructor kills any named service still left
 * running, so one test's leftover process does not reach the next.
 */
#include <orvane/ErrorCodes.h>
#include <orvane/ServiceFunctions.h>

#include "RegistryFolders.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::RegistryFolders;
using testing::TraceCapture;

const std::string kHelper = std::string(KAVRIN_BIN_DIR) + "/OrvaneProcessHelper";

// Services of a test's own table; the helper runs as a service when its
// name holds "service" (and ignores a stop request when it holds "stubborn").
class OrvaneServiceTest : public ::testing::Test {
 protected:
  ~OrvaneServiceTest() override {
    // The list holds every service name the tests add, so nothing a test started can outlive its
    // fixture.
    for (const char* name : {"quiet", "stubborn", "slow", "brief"}) {
      // A stopped or missing service has no process to kill; a stop-pending stubborn service still
      // has one.
      if (GetServiceState(name) != kServiceStopped && GetServiceState(name) != kServiceMissing) {
        StopHard(name);
      }
    }
  }
  std::string Program(const std::string& name) {
    // The link's name, not the helper, decides how the helper behaves, so each service gets its
    // own link in the test folder.
    const fs::path link = registry_.Folder().Path() / name;
    fs::create_symlink(kHelper, link);
    return link.string();
  }
  void Add(const char* name, const std::string& programName, int startPeriodMs = 0) {
    ASSERT_TRUE(OrvaneCreateService(name, "A test service", Program(programName).c_str()));
    if (startPeriodMs > 0) {
      // The table is the user's configuration file of services.
      const fs::path table = registry_.Folder().Path() / "user" / "kavrin" / "services.inf";
      std::string text = testing::ReadFile(table.string());
      // The section header is replaced by itself plus a StartPeriod line: for "quiet" and 200 the
      // 7 characters "[quiet]" become "[quiet]\nStartPeriod=200".
      text.replace(text.find("[" + std::string(name) + "]"), 2 + std::strlen(name),
                   "[" + std::string(name) + "]\nStartPeriod=" + std::to_string(startPeriodMs));
      testing::WriteFile(table.string(), text);
    }
  }
  static void StopHard(const char* name) {
    // Only for clean-up: a stubborn service ignores the stop request.
    const fs::path table = fs::path(std::getenv("XDG_CONFIG_HOME")) / "kavrin" / "services.inf";
    const std::string text = testing::ReadFile(table.string());
    const size_t section = text.find("[" + std::string(name) + "]");
    // If the section is missing, find from npos also gives npos, so the guard below catches both
    // cases.
    const size_t pid = text.find("Pid=", section);
    // stoi reads the digits after "Pid=" and stops at the line's end.
    if (section != std::string::npos && pid != std::string::npos) kill(std::stoi(text.substr(pid + 4)), SIGKILL);
  }

  RegistryFolders registry_;
};

TEST_F(OrvaneServiceTest, CreateKeepsAnExistingServiceAndRefusesRelativePrograms) {
  EXPECT_TRUE(OrvaneCreateService("quiet", "Quiet", "/bin/true"));
  EXPECT_TRUE(OrvaneCreateService("quiet", "Other", "/bin/false"));
  EXPECT_FALSE(OrvaneCreateService("relative", "Relative", "bin/true"));
  EXPECT_FALSE(OrvaneCreateService("", "Nameless", "/bin/true"));
  EXPECT_EQ(GetServiceState("relative"), kServiceMissing);
  EXPECT_EQ(GetServiceState("quiet"), kServiceStopped);
  EXPECT_TRUE(OrvaneRemoveService("quiet"));
  EXPECT_FALSE(OrvaneRemoveService("quiet"));
  EXPECT_EQ(GetServiceState("quiet"), kServiceMissing);
}

TEST_F(OrvaneServiceTest, StartsRunsAndStops) {
  Add("quiet", "quiet-service", 200);
  // Stopping before any start shows that a stop request for an already stopped service returns kOk
  // without waiting.
  EXPECT_EQ(OrvaneStopService("quiet", 1000), kOk) << "a stopped service stops at once";
  EXPECT_EQ(OrvaneStartService("quiet", 5000), kOk);
  EXPECT_EQ(GetServiceState("quiet"), kServiceRunning);
  EXPECT_EQ(OrvaneStartService("quiet", 5000), kOk) << "a running service is left as it is";
  EXPECT_EQ(OrvaneStopService("quiet", 5000), kOk);
  EXPECT_EQ(GetServiceState("quiet"), kServiceStopped);
}

// At the start of the user's session the service manager runs the unit that
// OrvaneCreateService installed: automatic services start, manual ones do not.
TEST_F(OrvaneServiceTest, TheSessionStartStartsTheAutomaticServicesOnly) {
  Add("quiet", "quiet-service", 100);
  Add("slow", "slow-service", 100);
  const fs::path user = registry_.Folder().Path() / "user";
  // An administrator set this one to start by hand.
  orvane::testing::WriteFile((user / "kavrin" / "services.inf").string(),
                             [&] {
                               std::string text = testing::ReadFile((user / "kavrin" / "services.inf").string());
                               const size_t slow = text.find("[slow]");
                               // The search starts at "[slow]", so only slow's entry changes; 10
                               // is the length of "Start=auto".
                               text.replace(text.find("Start=auto", slow), 10, "Start=demand");
                               return text;
                             }());

  const fs::path unit = user / "systemd" / "user" / "orvane-services.service";
  const std::string text = testing::ReadFile(unit.string());
  EXPECT_TRUE(fs::exists(user / "systemd" / "user" / "default.target.wants" / "orvane-services.service"));
  EXPECT_NE(text.find("WantedBy=default.target"), std::string::npos) << text;
  const size_t exec = text.find("ExecStart=\"");
  ASSERT_NE(exec, std::string::npos) << text;
  // The offset 11 is the length of ExecStart=" and the substring ends at the next quote, so
  // starter is the unquoted path of the program.
  const std::string starter = text.substr(exec + 11, text.find('"', exec + 11) - exec - 11);
  EXPECT_EQ(fs::path(starter).filename(), "orvane-services");

  // As the manager runs it: the unit's program, in the user's environment.
  ASSERT_EQ(std::system(("\"" + starter + "\"").c_str()), 0);
  EXPECT_EQ(GetServiceState("quiet"), kServiceRunning);
  EXPECT_EQ(GetServiceState("slow"), kServiceStopped);
  EXPECT_EQ(OrvaneStopService("quiet", 5000), kOk);
}

TEST_F(OrvaneServiceTest, AServiceThatEndsAtOnceCountsAsSettled) {
  Add("brief", "brief-program", 2000);  // not a service name: the helper ends with 100
  EXPECT_EQ(OrvaneStartService("brief", 5000), kOk);
  EXPECT_EQ(GetServiceState("brief"), kServiceStopped);
}

TEST_F(OrvaneServiceTest, APausedServiceCountsAsStarted) {
  Add("quiet", "quiet-service", 100);
  ASSERT_EQ(OrvaneStartService("quiet", 5000), kOk);
  const fs::path table = registry_.Folder().Path() / "user" / "kavrin" / "services.inf";
  const std::string text = testing::ReadFile(table.string());
  // Only quiet exists in this table, so the first Pid= entry is its process.
  const int pid = std::stoi(text.substr(text.find("Pid=") + 4));
  kill(pid, SIGSTOP);
  // The signal takes effect a moment later.
  for (int i = 0; i < 100 && GetServiceState("quiet") != kServicePaused; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(GetServiceState("quiet"), kServicePaused);
  // Starting a paused service returns kOk without resuming or restarting it.
  EXPECT_EQ(OrvaneStartService("quiet", 1000), kOk);
  EXPECT_EQ(OrvaneStopService("quiet", 5000), kOk);
  EXPECT_EQ(GetServiceState("quiet"), kServiceStopped);
}

TEST_F(OrvaneServiceTest, PendingLongerThanTheTimeOutGives1460) {
  Add("slow", "slow-service", 5000);
  {
    TraceCapture traces;
    const auto started = std::chrono::steady_clock::now();
    // The 5000 ms start period is longer than the 300 ms timeout, so the start gives up with
    // kTimeout.
    EXPECT_EQ(OrvaneStartService("slow", 300), kTimeout);
    // The elapsed time shows the call waited the whole timeout before giving up.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_TRUE(traces.Contains("[OrvaneStartService] - timeout after start service slow"));
  }
  // The timeout does not undo the start: the service stays start pending.
  EXPECT_EQ(GetServiceState("slow"), kServiceStartPending);
  // A second start while the first is still pending times out as well.
  EXPECT_EQ(OrvaneStartService("slow", 200), kTimeout);

  // Long enough for the helper to ignore SIGTERM before the stop request, even on a loaded machine.
  Add("stubborn", "stubborn-service", 1500);
  ASSERT_EQ(OrvaneStartService("stubborn", 5000), kOk);
  // The stubborn helper ignores the stop request, so the stop times out and the service is left
  // stop pending for the destructor to kill.
  EXPECT_EQ(OrvaneStopService("stubborn", 300), kTimeout);
  EXPECT_EQ(GetServiceState("stubborn"), kServiceStopPending);
}

TEST_F(OrvaneServiceTest, NoTimeOutWaitsUntilTheServiceRuns) {
  Add("slow", "slow-service", 700);
  const auto started = std::chrono::steady_clock::now();
  // A timeout of 0 waits without limit, so the call returns only after the 700 ms start period.
  EXPECT_EQ(OrvaneStartService("slow", 0), kOk);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(700));
  EXPECT_EQ(GetServiceState("slow"), kServiceRunning);
}

TEST_F(OrvaneServiceTest, AProgramThatCannotStartGives44) {
  // Creation accepts any absolute path; the missing program only shows up at start, as
  // kServiceStart.
  ASSERT_TRUE(OrvaneCreateService("quiet", "Missing", "/nonexistent/service"));
  EXPECT_EQ(OrvaneStartService("quiet", 1000), kServiceStart);
  EXPECT_EQ(OrvaneStartService("nothing", 1000), kServiceMissing);
  EXPECT_EQ(OrvaneStopService("nothing", 1000), kServiceMissing);
}

}  // namespace
}  // namespace orvane
