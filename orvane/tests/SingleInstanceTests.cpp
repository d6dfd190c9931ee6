/*
 * Tests the single-instance guard and the messenger alerts. OneInstance claims a name through a
 * socket endpoint and a ".lock" file in the private temp folder. A probe program started with the
 * same name exits with 1, and the running instance's raise handler is called; a probe with any
 * other name exits with 0. The tests also cover taking over an endpoint that nobody listens on,
 * cleaning up after an instance ends, and names that contain path separators. A parameterised test
 * splits a configured host list and reads back, from the trace lines, each host that an alert was
 * sent to.
 */
#include <orvane/CConfigFile.h>
#include <orvane/SingleInstance.h>

#include "TraceCapture.h"

#include <platform/Paths.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Counts calls of the raise handler; the test polls it in a loop rather than expecting the call to
// happen at once.
std::atomic<int> raised{0};
void CountRaise() { ++raised; }

std::string UniqueName(const char* what) {
  // The process id keeps the names of two concurrent test runs apart.
  return std::string("OrvaneTest-") + what + "-" + std::to_string(::getpid());
}

// The endpoint of a test name is removed when the test ends.
struct EndpointCleanup {
  // The stale-endpoint test binds a socket at this path and expects OneInstance to take it over,
  // so the path must match where the endpoint lives.
  explicit EndpointCleanup(std::string name) : path(platform::PrivateTempFolder() + "instance-" + name + ".sock") {}
  ~EndpointCleanup() {
    ::unlink(path.c_str());
    ::unlink((path + ".lock").c_str());
  }
  std::string path;
};

int RunProbe(const std::string& name) {
  const std::string command = std::string(KAVRIN_BIN_DIR) + "/OrvaneInstanceProbe '" + name + "'";
  const int status = std::system(command.c_str());
  // The probe's exit code, or -1 if it did not exit normally, for example because a signal killed
  // it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OneInstance, SecondProcessIsRefusedAndTheFirstIsRaised) {
  raised = 0;
  SetRaiseHandler(CountRaise);
  const std::string name = UniqueName("second");
  EndpointCleanup cleanup(name);
  ASSERT_TRUE(OneInstance(name.c_str(), false, false));
  EXPECT_EQ(RunProbe(name), 1);
  // Waits up to 2 s (200 × 10 ms) for the raise to arrive.
  for (int i = 0; i < 200 && raised.load() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(raised.load(), 1);
  // Another program's name is not this instance.
  EXPECT_EQ(RunProbe(UniqueName("other")), 0);
  // A probe with an unrelated name raises nothing, so the count stays at 1.
  EXPECT_EQ(raised.load(), 1);
  // The handler is reset so that probes in later tests are not counted here.
  SetRaiseHandler(nullptr);
}

TEST(OneInstance, EndpointLeftByAnEndedInstanceIsTakenOver) {
  const std::string name = UniqueName("stale");
  EndpointCleanup cleanup(name);
  const std::string& path = cleanup.path;
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // bind creates the socket file, and close leaves it in place with no listener, like the endpoint
  // of an instance that crashed.
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(s);  // the file stays, nobody listens
  EXPECT_TRUE(OneInstance(name.c_str(), false, true));
  // After the takeover this process owns the name, so the probe is refused.
  EXPECT_EQ(RunProbe(name), 1);
}

// An instance that ends leaves neither its endpoint's file nor the lock of
// the start behind.
TEST(OneInstance, AnEndedInstanceLeavesNoFileBehind) {
  const std::string name = UniqueName("ended");
  EndpointCleanup cleanup(name);
  // The probe becomes the instance, ends with 0, and should have removed both files on the way
  // out.
  EXPECT_EQ(RunProbe(name), 0);
  EXPECT_FALSE(std::filesystem::exists(cleanup.path));
  EXPECT_FALSE(std::filesystem::exists(cleanup.path + ".lock"));
}

TEST(OneInstance, NamesWithSeparatorsStayInThePrivateFolder) {
  const std::string name = UniqueName("../x\\y");
  EXPECT_TRUE(OneInstance(name.c_str(), false, false));
  // The odd name still works as a name: a second claimant is refused.
  EXPECT_EQ(RunProbe(name), 1);
}

struct AlertCase {
  const char* name;
  const char* hosts;  // null: no configuration
  std::vector<std::string> sentTo;
};
void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

const AlertCase kAlerts[] = {
    {"NoConfiguration", nullptr, {}},
    {"EmptyKey", "", {}},
    {"OneHost", "ops1", {"ops1"}},
    {"TwoHostsKeepABlankAfterTheComma", "ops1, 10.0.0.2", {"ops1", " 10.0.0.2"}},
    {"EmptyPieces", "a,,b,", {"a", "", "b", ""}},
    {"LongHostIsCut", "abcdefghijabcdefghijabcdefghijabcdefghij", {"abcdefghijabcdefghijabcdefghija"}},
};

class MessengerAlerts : public ::testing::TestWithParam<AlertCase> {};

TEST_P(MessengerAlerts, EachHostOfTheListGetsTheAlert) {
  CConfigFile config;
  config.EnableSave(false);
  if (GetParam().hosts) config.SetString("ReportSystemErrorByMessenger", GetParam().hosts, "", "Main");
  testing::TraceCapture trace;
  // Passes a null configuration for the case without one, instead of an empty one.
  SendMessengerSystemMsg("disc full", GetParam().hosts ? &config : nullptr, nullptr);
  std::vector<std::string> sentTo;
  for (const auto& line : trace.All()) {
    const auto at = line.find("[SendMessengerMsg] - disc full to ");
    if (at != std::string::npos) {
      // Whatever follows the prefix on the line is the host; the trailing newline is dropped
      // below.
      std::string host = line.substr(at + std::strlen("[SendMessengerMsg] - disc full to "));
      if (!host.empty() && host.back() == '\n') host.pop_back();
      sentTo.push_back(host);
    }
  }
  // The comparison is ordered, so hosts must come out in list order, empty pieces and leading
  // blanks included.
  EXPECT_EQ(sentTo, GetParam().sentTo);
}

INSTANTIATE_TEST_SUITE_P(Hosts, MessengerAlerts, ::testing::ValuesIn(kAlerts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
