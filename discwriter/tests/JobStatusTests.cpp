/*
 * Tests the status queries against a job table that JobDatabaseTest creates on a PostgreSQL
 * server. The tested calls are CDB_GetJobStatus, CDB_GetJobStage and the label-based
 * CDB_GetHDDCDAJobStage and CDB_GetCDAJobStage. SetUp writes an "orvane.inf" with the server and
 * the job login. Each case inserts rows through Job(), calls one query and checks both the result
 * code and whether the output was written. The stage rule cd_MapJobStage is also tested on its own
 * through a table of state, stage and kind.
 */
#include "DatabaseFixture.h"
#include "SuiteFolders.h"

#include <discwriter/JobConnection.h>
#include <discwriter/JobStatus.h>
#include <discwriter/JobTable.h>
#include <discwriter/ResultCodes.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace dw = discwriter;
namespace Result = discwriter::Result;
using discwriter::testing::SuiteFolders;
using discwriter_tests::JobDatabaseTest;
using discwriter_tests::kJobPassword;
using discwriter_tests::kJobUser;

// Stage outputs start at this value, so a case can show that a failing or empty query left the
// output unwritten.
constexpr int kUntouched = -777;

// The job database of the fixture, named to the queries by "orvane.inf".
class DiscwriterJobStatus : public JobDatabaseTest {
 protected:
  void SetUp() override {
    JobDatabaseTest::SetUp();
    // The server port is filled in, and the DB login and database name come from the fixture.
    Configure("PostgresServerName=127.0.0.1\r\nPostgresServerPort=" + Server().PortText() + "\r\n");
  }
  void Configure(const std::string& postgres) const {
    folders_.WriteOrvaneInf("[Postgres]\r\n" + postgres + "[DB]\r\nDBUser=" + kJobUser + "\r\nDBPassword=" +
                            kJobPassword + "\r\nDBName=" + database_ + "\r\n");
  }
  // A job row: its order id, client, label, state, stage, kind and the
  // number of days since it started.
  void Job(const std::string& orderId, const std::string& client, const std::string& label, const char* state,
           const char* stage, int kind, int daysAgo = 0) const {
    // Turns a C string into a SQL literal, doubling single quotes, so that "LBL'1" stays one
    // value. A null pointer becomes SQL NULL.
    auto text = [](const char* t) {
      if (t == nullptr) return std::string("NULL");
      std::string quoted = "'";
      for (const char* c = t; *c != '\0'; ++c) quoted += *c == '\'' ? std::string("''") : std::string(1, *c);
      return quoted + "'";
    };
    // The job's kind is stored in the deviceid column. timestart is moved back by daysAgo days
    // from now().
    Sql("INSERT INTO discwriter (orvane_order_id, client_id, label, state, stage, deviceid, timestart) VALUES (" +
        text(orderId.c_str()) + ", " + text(client.c_str()) + ", " + text(label.c_str()) + ", " + text(state) + ", " +
        text(stage) + ", " + std::to_string(kind) + ", now() - interval '" + std::to_string(daysAgo) + " days')");
  }

  SuiteFolders folders_;
};

// --- status and stage of one job ----------------------------------------------

TEST_F(DiscwriterJobStatus, StatusIsTheJobsState) {
  Job("ORD-1", "CLIENT", "L1", "cd_in_process", "writing", 3);
  char state[32];
  // The buffer is filled with 'x' bytes so the check shows that the state string is copied with
  // its terminator.
  std::memset(state, 'x', sizeof state);
  ASSERT_EQ(dw::CDB_GetJobStatus("ORD-1", "CLIENT", state), Result::Ok);
  EXPECT_STREQ(state, "cd_in_process");
  int stage = kUntouched;
  ASSERT_EQ(dw::CDB_GetJobStage("ORD-1", "CLIENT", &stage), Result::Ok);
  EXPECT_EQ(stage, dw::kStageRunning);
}

TEST_F(DiscwriterJobStatus, JobOfAnotherClientIsNotFound) {
  Job("ORD-1", "CLIENT", "L1", "cd_completed", "completed", 3);
  char state[32] = "old";
  EXPECT_EQ(dw::CDB_GetJobStatus("ORD-1", "OTHER", state), Result::JobNotFound);
  // A job that is not found leaves an empty string in the buffer. A null buffer is accepted and
  // gives the same code.
  EXPECT_STREQ(state, "");
  EXPECT_EQ(dw::CDB_GetJobStatus("ORD-1", "OTHER", nullptr), Result::JobNotFound);
  int stage = kUntouched;
  EXPECT_EQ(dw::CDB_GetJobStage("ORD-1", "OTHER", &stage), Result::JobNotFound);
  // When no job is found, the stage output is not written.
  EXPECT_EQ(stage, kUntouched);
}

TEST_F(DiscwriterJobStatus, StageFollowsTheJobsKind) {
  Job("K1", "C", "L", "cd_in_process", "completed", 1);
  // Kind 3 is decided by the state alone, so a done state with any stage gives kStageDone.
  Job("K3", "C", "L", "cd_completed", "anything", 3);
  Job("K7", "C", "L", "cd_completed", "completed", 7);
  int stage = kUntouched;
  ASSERT_EQ(dw::CDB_GetJobStage("K1", "C", &stage), Result::Ok);
  EXPECT_EQ(stage, dw::kStageRunning);
  ASSERT_EQ(dw::CDB_GetJobStage("K3", "C", &stage), Result::Ok);
  EXPECT_EQ(stage, dw::kStageDone);
  ASSERT_EQ(dw::CDB_GetJobStage("K7", "C", &stage), Result::Ok);
  EXPECT_EQ(stage, dw::kStageNoRule);
}

TEST_F(DiscwriterJobStatus, StatusAndStageHaveTheirOwnDefaultLogins) {
  Job("ORD-1", "CLIENT", "L1", "cd_completed", "completed", 3);
  // Only the status query's default login exists on this server.
  Server().CreateRole("hoptik5", "hoptik5");
  Server().Execute(database_, "GRANT SELECT ON discwriter TO hoptik5");
  folders_.WriteOrvaneInf("[Postgres]\r\nPostgresServerName=127.0.0.1\r\nPostgresServerPort=" +
                          Server().PortText() + "\r\n[DB]\r\nDBUser=\r\nDBName=" + database_ + "\r\n");
  char state[32] = {};
  EXPECT_EQ(dw::CDB_GetJobStatus("ORD-1", "CLIENT", state), Result::Ok);
  EXPECT_STREQ(state, "cd_completed");
  int stage = kUntouched;
  EXPECT_EQ(dw::CDB_GetJobStage("ORD-1", "CLIENT", &stage), Result::NoConnection);
  EXPECT_EQ(stage, kUntouched);
}

TEST_F(DiscwriterJobStatus, MissingDatabaseServerName) {
  // Without a server name, the two single-job queries and the HDD label query report
  // NoPostgresServerName. The CDA query reports StageUndecided instead.
  Configure("PostgresServerPort=" + Server().PortText() + "\r\n");
  char state[32] = "old";
  int stage = kUntouched;
  EXPECT_EQ(dw::CDB_GetJobStatus("ORD-1", "CLIENT", state), Result::NoPostgresServerName);
  EXPECT_EQ(dw::CDB_GetJobStage("ORD-1", "CLIENT", &stage), Result::NoPostgresServerName);
  EXPECT_EQ(dw::CDB_GetHDDCDAJobStage("L", &stage, 30, nullptr), Result::NoPostgresServerName);
  EXPECT_EQ(dw::CDB_GetCDAJobStage("L", &stage, 30, nullptr), Result::StageUndecided);
  EXPECT_EQ(stage, kUntouched);
}

TEST_F(DiscwriterJobStatus, MissingConfiguration) {
  folders_.Unregister();
  char state[32] = "old";
  int stage = kUntouched;
  EXPECT_EQ(dw::CDB_GetJobStatus("ORD-1", "CLIENT", state), Result::ConfigMissing);
  EXPECT_EQ(dw::CDB_GetJobStage("ORD-1", "CLIENT", &stage), Result::ConfigMissing);
  EXPECT_EQ(dw::CDB_GetHDDCDAJobStage("L", &stage, 30, nullptr), Result::ConfigMissing);
  EXPECT_EQ(stage, kUntouched);
}

TEST_F(DiscwriterJobStatus, DatabaseOutOfReach) {
  // The reconnect wait is shortened so that the failing connections do not slow the test down.
  dw::SetJobReconnectWait(std::chrono::milliseconds(1));
  Server().Stop();
  char state[32] = "old";
  int stage = kUntouched;
  EXPECT_EQ(dw::CDB_GetJobStatus("ORD-1", "CLIENT", state), Result::NoConnection);
  EXPECT_STREQ(state, "");
  EXPECT_EQ(dw::CDB_GetJobStage("ORD-1", "CLIENT", &stage), Result::NoConnection);
  // With the server down, the HDD label query reports StatementFailed rather than NoConnection.
  EXPECT_EQ(dw::CDB_GetHDDCDAJobStage("L", &stage, 30, nullptr), Result::StatementFailed);
  EXPECT_EQ(stage, kUntouched);
  // The server is restarted at the end of the test, after EXPECT checks that do not stop the test
  // early, so the following tests find it running.
  Server().Start();
}

// --- stage rule ------------------------------------------------------------------

struct StageRuleCase {
  const char* name;
  const char* state;
  const char* stage;
  int kind;
  int expected;
};
std::ostream& operator<<(std::ostream& out, const StageRuleCase& c) { return out << c.name; }

// Kind 1 needs the stage "completed" before its state counts: cd_completed gives 0, and cd_failed
// or image_failed give 2. Anything else gives 1. Kind 3 compares only the state, with case. Any
// other kind gives 1026.
const StageRuleCase kStageRules[] = {
    {"Kind1Done", "cd_completed", "completed", 1, 0},
    {"Kind1DoneStateBeforeStage", "cd_completed", "writing", 1, 1},
    {"Kind1CdFailed", "cd_failed", "completed", 1, 2},
    {"Kind1ImageFailed", "image_failed", "completed", 1, 2},
    {"Kind1FailedNotCompleted", "cd_failed", "burning", 1, 1},
    {"Kind1RunningCompletedStage", "cd_in_process", "completed", 1, 1},
    {"Kind3Done", "cd_completed", "", 3, 0},
    {"Kind3Failed", "image_failed", "", 3, 2},
    {"Kind3Running", "cd_in_process", "", 3, 1},
    {"Kind3CaseMatters", "CD_COMPLETED", "", 3, 1},
    {"Kind7", "cd_completed", "completed", 7, 1026},
    {"Kind0", "cd_completed", "completed", 0, 1026},
};

class DiscwriterStageRule : public ::testing::TestWithParam<StageRuleCase> {};

TEST_P(DiscwriterStageRule, Stage) {
  const StageRuleCase& c = GetParam();
  EXPECT_EQ(dw::cd_MapJobStage(c.state, c.stage, c.kind), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, DiscwriterStageRule, ::testing::ValuesIn(kStageRules),
                         [](const auto& info) { return std::string(info.param.name); });

// --- archive jobs of a label ------------------------------------------------------

struct ArchiveRow {
  const char* orderId;
  const char* client;
  const char* state;
  const char* stage;
  int kind;
  int daysAgo;
};

struct ArchiveCase {
  const char* name;
  std::vector<ArchiveRow> rows;  // in insertion order
  // A null client matches rows of any client.
  const char* client;            // of the query; null: any
  int result;
  int stage;
};
std::ostream& operator<<(std::ostream& out, const ArchiveCase& c) { return out << c.name; }

// Only rows whose order id starts with the literal "HDD" count; "HDX1" is not matched as a
// pattern. One done row gives 0 whatever the other rows hold. A row still running after 8 days is
// expected to give 2, and after 6 days gives 1. A nine-day-old running row does not hide a done
// row. With no matching row, the result is 1026 and the stage is not written.
const ArchiveCase kArchive[] = {
    {"DoneThenFailed", {{"HDD1", "A", "cd_completed", "completed", 1, 0}, {"HDD2", "A", "cd_failed", "completed", 1, 0}},
     nullptr, 0, 0},
    {"FailedThenDone", {{"HDD1", "A", "cd_failed", "completed", 1, 0}, {"HDD2", "A", "cd_completed", "completed", 1, 0}},
     nullptr, 0, 0},
    {"RunningEightDaysIsFailed", {{"HDD1", "A", "cd_in_process", "writing", 1, 8}}, nullptr, 0, 2},
    {"RunningSixDays", {{"HDD1", "A", "cd_in_process", "writing", 1, 6}}, nullptr, 0, 1},
    {"RecentRunningDecides",
     {{"HDD1", "A", "cd_completed", "completed", 3, 0}, {"HDD2", "A", "cd_in_process", "", 3, 1}}, nullptr, 0, 1},
    {"StuckDoesNotHideDone",
     {{"HDD1", "A", "cd_completed", "completed", 3, 0}, {"HDD2", "A", "cd_in_process", "", 3, 9}}, nullptr, 0, 0},
    {"LastRowDecides", {{"HDD1", "A", "cd_failed", "", 3, 0}, {"HDD2", "A", "cd_completed", "", 9, 0}}, nullptr, 0,
     1026},
    {"NullStateSkipped", {{"HDD1", "A", nullptr, "completed", 3, 0}}, nullptr, 0, 1026},
    {"OtherPrefixIgnored", {{"CDA@1", "A", "cd_completed", "completed", 3, 0}}, nullptr, 1026, kUntouched},
    {"PrefixIsNoPattern", {{"HDX1", "A", "cd_completed", "completed", 3, 0}}, nullptr, 1026, kUntouched},
    {"OtherClientIgnored",
     {{"HDD1", "A", "cd_completed", "completed", 3, 0}, {"HDD2", "B", "cd_failed", "completed", 3, 0}}, "B", 0, 2},
    {"NoJob", {}, nullptr, 1026, kUntouched},
};

class DiscwriterArchiveStage : public DiscwriterJobStatus, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(DiscwriterArchiveStage, StageOfTheLabel) {
  const ArchiveCase& c = GetParam();
  for (const ArchiveRow& row : c.rows) Job(row.orderId, row.client, "LBL'1", row.state, row.stage, row.kind, row.daysAgo);
  // A running row under another label checks that only the queried label counts.
  Job("HDD9", "A", "OTHER", "cd_in_process", "", 3, 0);  // another label
  int stage = kUntouched;
  EXPECT_EQ(dw::CDB_GetHDDCDAJobStage("LBL'1", &stage, 30, c.client), c.result);
  EXPECT_EQ(stage, c.stage);
}

INSTANTIATE_TEST_SUITE_P(Rows, DiscwriterArchiveStage, ::testing::ValuesIn(kArchive),
                         [](const auto& info) { return std::string(info.param.name); });

struct CdaCase {
  const char* name;
  const char* cdaState;  // null: no "CDA@" job
  const char* hddState;  // null: no "HDD" job
  int result;
  int stage;
};
std::ostream& operator<<(std::ostream& out, const CdaCase& c) { return out << c.name; }

// Both the "CDA@" job and the "HDD" job have to have finished, with at least one of them done, to
// give stage 0. A running, doubly failed or missing job gives -1 and leaves the stage unwritten.
const CdaCase kCda[] = {
    {"CdaDoneHddFailed", "cd_completed", "cd_failed", 0, 0},
    {"CdaDoneHddRunning", "cd_completed", "cd_in_process", -1, kUntouched},
    {"CdaFailedHddDone", "cd_failed", "cd_completed", 0, 0},
    {"BothFailed", "cd_failed", "cd_failed", -1, kUntouched},
    {"NoHddJob", "cd_completed", nullptr, -1, kUntouched},
    {"NoCdaJob", nullptr, "cd_completed", -1, kUntouched},
};

class DiscwriterCdaStage : public DiscwriterJobStatus, public ::testing::WithParamInterface<CdaCase> {};

TEST_P(DiscwriterCdaStage, BothJobsOfTheLabel) {
  const CdaCase& c = GetParam();
  if (c.cdaState) Job("CDA@77", "WS1", "DISC7", c.cdaState, "", 3);
  // The "HDD" job counted is the one of client "HDDArchive", not that of the queried client.
  if (c.hddState) Job("HDD77", "HDDArchive", "DISC7", c.hddState, "", 3);
  Job("HDD78", "WS1", "DISC7", "cd_completed", "", 3);  // an "HDD" job of another client does not count
  int stage = kUntouched;
  EXPECT_EQ(dw::CDB_GetCDAJobStage("DISC7", &stage, 30, "WS1"), c.result);
  EXPECT_EQ(stage, c.stage);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DiscwriterCdaStage, ::testing::ValuesIn(kCda),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
