// Data sets a peer sends that the toolkit writes to disc on their way in: an
// answer of more than 16 KiB, which it reads back from a file, and one it
// cannot read, which it writes out. With the current folder read-only, as a
// program folder or a disc is, such an answer is received, and whatever
// becomes of it nothing stays behind: no file in the current folder (nothing
// is even made there) or in the private temporary folder, and no descriptor
// open on one.
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <platform/Paths.h>

#include "NetworkFixtures.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;

std::int32_t GoOn(std::int32_t) { return 0; }

struct AnswerCase {
  const char* name;
  FailingMode mode;
  std::function<std::int32_t(const std::string& port)> call;
  std::int32_t result;
  bool patientArrives = false;  // GetPatient gives the answer's name and ID
};

std::int32_t FindPatients(const std::string& port) {
  return PatientQuery(kHost, port.c_str(), kOurTitle, "ANY", "", "", nullptr, 1);
}

std::int32_t MoveSeries(const std::string& port) {
  return QueryMoveSeriesCallback(kHost, port.c_str(), kOurTitle, "ANY", "DEST", "1.2.3", GoOn, 2);
}

const AnswerCase kAnswers[] = {
    {"FindLarge", FailingMode::LargeAnswer, FindPatients, 1, true},
    {"FindLargeUnreadable", FailingMode::LargeUnreadableAnswer, FindPatients, Result::QueryFailed},
    {"FindLargeRefused", FailingMode::LargeRefusedAnswer, FindPatients, Result::QueryFailed},
    {"FindLargeCutOff", FailingMode::LargeCutAnswer, FindPatients, Result::QueryFailed},
    {"FindUnreadable", FailingMode::UnreadableAnswer, FindPatients, Result::QueryFailed},
    // The final response reports 1000 failed sub-operations in a list of
    // more than 16 KiB: read, the retrieve reports the peer's failure.
    {"MoveLarge", FailingMode::LargeAnswer, MoveSeries, Result::PeerFailureStatus},
    {"MoveLargeRefused", FailingMode::LargeRefusedAnswer, MoveSeries, Result::MoveExchangeFailed},
};

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The files the process holds open inside `folder`.
std::vector<std::string> OpenWithin(const fs::path& folder) {
  const std::string prefix = fs::canonical(folder).string() + "/";
  std::vector<std::string> open;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.starts_with(prefix)) open.push_back(target);
  }
  return open;
}

class ReceivedDataSetTest : public testing::TestWithParam<AnswerCase> {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDir>("received");
    current_ = scratch_->Path() / "Płyta pacjenta";
    fs::create_directory(current_);
    // Root ignores the mode: a file made there, even if removed again,
    // still shows in the folder's time.
    untouched_ = fs::last_write_time(current_) - std::chrono::hours(1);
    fs::last_write_time(current_, untouched_);
    fs::permissions(current_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    before_ = fs::current_path();
    fs::current_path(current_);
    temp_ = platform::PrivateTempFolder();
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::permissions(current_, fs::perms::owner_all);
    scratch_.reset();
  }

  std::unique_ptr<ScratchDir> scratch_;
  fs::path current_;
  fs::file_time_type untouched_;
  fs::path before_;
  fs::path temp_;
};

TEST_P(ReceivedDataSetTest, LeavesNothingBehind) {
  const auto& c = GetParam();
  FailingPeer peer(c.mode);
  const std::set<std::string> tempBefore = Entries(temp_);

  EXPECT_EQ(c.result, c.call(peer.PortText()));

  if (c.patientArrives) {
    char name[65] = {}, id[65] = {};
    EXPECT_EQ(1, GetPatient(1, name, id));
    EXPECT_STREQ("ŻÓŁTOWSKA^JADWIGA", name);
    EXPECT_STREQ("PL-20000", id);
  }
  EXPECT_EQ(std::set<std::string>{}, Entries(current_));
  EXPECT_TRUE(untouched_ == fs::last_write_time(current_)) << "a file was made in the current folder";
  EXPECT_EQ(tempBefore, Entries(temp_));
  EXPECT_EQ(std::vector<std::string>{}, OpenWithin(current_));
  EXPECT_EQ(std::vector<std::string>{}, OpenWithin(temp_));
}

INSTANTIATE_TEST_SUITE_P(Answers, ReceivedDataSetTest, testing::ValuesIn(kAnswers), CaseName());

}  // namespace
