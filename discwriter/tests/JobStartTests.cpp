/*
 * Tests the job entry points against a shared PostgreSQL server and a scripted burn server on a
 * local port. Each case writes an "orvane.inf" that names recorders and then calls CDB_StartJob or
 * CDB_BreakJob. It then checks three things: the requests the peer recorded, the rows of the robot
 * table, and the disks, disks_wait and disks_error counters of the study. SetUp has to run before
 * any Configure or Serve call, because it points XDG_CONFIG_HOME at the suite folders and rebuilds
 * both tables. The direct-burn cases read the burning library's log to see each copy's flags and
 * result. Parameterised cases at the end pin down CopyFlags, JobPriorityName and NeroServiceName
 * on their own.
 */
#include "ScriptedPeer.h"
#include "SuiteFolders.h"

#include <discwriter/JobFront.h>
#include <discwriter/ReplyTimeouts.h>
#include <discwriter/ResultCodes.h>
#include <discwriter/t_cd_task.h>

#include <orvane/CConfigFile.h>
#include <orvane/ServiceFunctions.h>

#include <testing/PostgresServer.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace dw = discwriter;
namespace Result = discwriter::Result;
namespace fs = std::filesystem;
using discwriter::testing::Ints;
using discwriter::testing::ReadFile;
using discwriter::testing::RecorderSection;
using discwriter::testing::ScriptedPeer;
using discwriter::testing::SuiteFolders;
using discwriter::testing::WriteFile;

constexpr char kStudy[] = "1.2.840.99.7";

// Reads the first four bytes of a request as a host-order int32. Requests shorter than four bytes
// give 0, which matches none of the commands the scripts look for.
std::int32_t CommandOf(const std::string& request) {
  std::int32_t command = 0;
  if (request.size() >= 4) std::memcpy(&command, request.data(), 4);
  return command;
}

// A job start's arguments, with the values most cases use.
struct Order {
  const char* recorder = "RIM";
  std::int16_t copies = 2;
  const char* priority = "high";
  std::uint8_t dvd = 1;
  int device = 0;
  int base = 0;
  const char* study = kStudy;
  const char* label = "ARCH'01";
  // Passed through to the burn as the "limit N" that the direct-burn log is expected to show.
  std::int32_t lastBurnValue = 22;  // the burning library's time limit of a copy
};

// A suite installation whose database server is the test's own: the study
// database and the robot table under their installed logins.
class DiscwriterJobStart : public ::testing::Test {
 protected:
  // One server shared by every test in the process, so roles and databases made on it persist from
  // one test to the next.
  static testing_fixtures::PostgresServer& Server() { return testing_fixtures::SharedPostgresServer(); }

  void SetUp() override {
    // The caller's XDG_CONFIG_HOME is saved here so that TearDown can put back exactly what was
    // there, including its absence.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    hadXdg_ = xdg != nullptr;
    if (xdg) previousXdg_ = xdg;
    // The service table lives in the user's configuration folder.
    setenv("XDG_CONFIG_HOME", (folders_.Root() / "user").c_str(), 1);
    // Each test starts with limit 5. TearDown resets it to 0, and
    // ServiceThatDoesNotComeUpInTimeIsNotWaitedFor lowers it to 1.
    dw::SetReplyTimeoutLimit(5);
    // The role and the two databases already exist on the shared server after the first test, so
    // they are only created once per process.
    static bool made = false;
    if (!made) {
      Server().CreateRole("tuvel8", "tuvel8");
      Server().CreateDatabase("tuvel8", "tuvel8");
      Server().CreateDatabase("dsystem", "tuvel8");
      made = true;
    }
    // The study table is dropped and recreated on every test, so each case starts from counters
    // 0,0,0. The second study is there to show that only the named study changes.
    Server().Execute("tuvel8",
                     "SET ROLE tuvel8; DROP TABLE IF EXISTS dicomstudies; CREATE TABLE dicomstudies (studyinsta "
                     "varchar(64), patientnam varchar, disks int default 0, disks_wait int default 0, disks_error int "
                     "default 0); INSERT INTO dicomstudies (studyinsta, patientnam) VALUES ('" +
                         std::string(kStudy) + "', 'DOE^JANE'), ('1.2.840.99.8', 'ROE^RICHARD')");
    // The robot table is rebuilt the same way. Because zadanie_id is serial, the first row
    // inserted in a test gets id 1.
    Server().Execute("dsystem",
                     "SET ROLE tuvel8; DROP TABLE IF EXISTS dbburn; CREATE TABLE dbburn (zadanie_id serial, robot_id "
                     "varchar, ilosckopii integer, studyinsta varchar, device_id varchar, dvd integer, clientid "
                     "varchar, label varchar, clientaddr varchar, data_zadania timestamp default now(), status "
                     "char(1))");
    // The job folder holds a DICOMDIR and one 5000-byte image file. The direct-burn test later
    // compares this folder with the disc that was written.
    fs::create_directories(ImageDir() / "SERIES1");
    WriteFile(ImageDir() / "DICOMDIR", "DICM directory");
    WriteFile(ImageDir() / "SERIES1" / "IM1", std::string(5000, 'x'));
  }

  void TearDown() override {
    // Each service made by DefineService is stopped. Its StartPeriod is reset to 0 first, so that
    // a service defined with a long start period can still be stopped.
    for (const std::string& service : services_) {
      // A service still counting as starting would not take the stop request.
      orvane::CConfigFile table(ServiceTable().string());
      table.SetString("StartPeriod", "0", "", service);
      table.Save();
      orvane::OrvaneStopService(service.c_str(), 5000);
    }
    dw::SetReplyTimeoutLimit(0);
    if (hadXdg_) {
      setenv("XDG_CONFIG_HOME", previousXdg_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

  fs::path ImageDir() const { return folders_.Root() / "job"; }
  // The service table is a file under the redirected XDG_CONFIG_HOME. DefineService and TearDown
  // edit it directly.
  fs::path ServiceTable() const { return folders_.Root() / "user" / "kavrin" / "services.inf"; }

  // "orvane.inf" with the database server and the recorders.
  void Configure(const std::string& recorders) const {
    // Lines end in CRLF. The recorder sections are appended after the [Postgres] section, which
    // points at the shared server's port.
    folders_.WriteOrvaneInf("[Postgres]\r\nPostgresServerName=127.0.0.1\r\nPostgresServerPort=" +
                            Server().PortText() + "\r\n" + recorders);
  }

  // A burn server answering the status request and the job by the script.
  void Serve(ScriptedPeer::Script script) {
    // The peer has to exist before Configure, because every recorder section uses its port.
    peer_ = std::make_unique<ScriptedPeer>(ScriptedPeer::Framing::LengthPrefixed, std::move(script));
    // All four recorders point at the same peer. NERO differs from DIRECT only by "DirectBurn=no".
    // ROBOT is a "Dbase" recorder that names RIM as its RecorderID.
    Configure(RecorderSection(0, "RIM", "Rimage", peer_->Port()) +
              RecorderSection(1, "NERO", "Nero", peer_->Port(), "DirectBurn=no\r\n") +
              RecorderSection(2, "ROBOT", "Dbase", peer_->Port(), "RecorderID=RIM\r\n") +
              RecorderSection(3, "DIRECT", "Nero", peer_->Port()));
  }
  // A server whose device status is fine and whose answer to a job is given.
  void ServeJobAnswer(const std::string& answer) {
    Serve([answer](const std::string& request) {
      // The status request (command 2) always gets the same 16764 zero bytes. Every other request
      // gets the given answer.
      if (CommandOf(request) == 2) return ScriptedPeer::Reply(std::string(16764, '\0'));
      return ScriptedPeer::Reply(answer);
    });
  }
  // A server that does not tell its device status but takes jobs.
  void ServeWithoutStatus() {
    Serve([](const std::string& request) {
      // An empty Answer means the status request gets no reply at all. A job request is answered
      // with a single 0.
      if (CommandOf(request) == 2) return ScriptedPeer::Answer{};
      return ScriptedPeer::Reply(Ints({0}));
    });
  }

  int Start(const Order& o) const {
    // Client "CLIENT7", order "ORD-7", the label file and its text, and the 11 are the same for
    // every case. The direct-burn log is expected to show that 11 as "job 11".
    return dw::CDB_StartJob("CLIENT7", "ORD-7", ImageDir().c_str(), o.copies, o.priority, o.label,
                            "c:\\labels\\cd.btw", "btw text", o.recorder, o.dvd, o.device, 11, o.base, o.lastBurnValue, o.study);
  }

  // disks, disks_wait and disks_error of the study.
  std::string Counters(const char* study = kStudy) const {
    // Returns something like "0,2,0" for disks, disks_wait and disks_error of the study.
    return Server().Value("tuvel8", "SELECT disks || ',' || disks_wait || ',' || disks_error FROM dicomstudies "
                                    "WHERE studyinsta = '" + std::string(study) + "'");
  }

  // A service standing for a Nero burn server; `startPeriodMs` is how long it
  // counts as starting.
  void DefineService(const std::string& name, int startPeriodMs = 0) {
    const fs::path program = folders_.Root() / "burnserver.sh";
    // The program only sleeps for 60 seconds, so once started the service stays in the running
    // state for the rest of the test.
    WriteFile(program, "#!/bin/sh\nexec sleep 60\n");
    ::chmod(program.c_str(), 0755);
    // A failed ASSERT here only leaves this helper; the test goes on. Each created service is
    // recorded so that TearDown stops it.
    ASSERT_TRUE(orvane::OrvaneCreateService(name.c_str(), name.c_str(), program.c_str()));
    services_.push_back(name);
    // A positive period is written to the service table under the service's section, so the
    // service counts as starting for that many milliseconds.
    if (startPeriodMs > 0) {
      orvane::CConfigFile table(ServiceTable().string());
      table.SetString("StartPeriod", std::to_string(startPeriodMs), "", name);
      ASSERT_TRUE(table.Save());
    }
  }

  SuiteFolders folders_;
  std::unique_ptr<ScriptedPeer> peer_;
  std::vector<std::string> services_;
  bool hadXdg_ = false;
  std::string previousXdg_;
};

// --- recorder and configuration ---------------------------------------------

TEST_F(DiscwriterJobStart, UnknownRecorderSendsNothing) {
  // A peer is running, so a request sent by mistake would show up in Requests().
  ServeJobAnswer(Ints({0}));
  Order order;
  order.recorder = "NOSUCH";
  EXPECT_EQ(Start(order), Result::RecorderNotDefined);
  // "rim" does not match the defined "RIM", so recorder names are matched with case.
  order.recorder = "rim";  // names are compared with regard to case
  EXPECT_EQ(Start(order), Result::RecorderNotDefined);
  EXPECT_TRUE(peer_->Requests().empty());
  EXPECT_EQ(Counters(), "0,0,0");
}

TEST_F(DiscwriterJobStart, MissingConfigurationIsItsOwnCode) {
  // No Configure call has been made, so no "orvane.inf" exists yet. After Unregister the code is
  // the same.
  EXPECT_EQ(Start(Order{}), Result::ConfigMissing);
  folders_.Unregister();
  EXPECT_EQ(Start(Order{}), Result::ConfigMissing);
}

// --- burn server -------------------------------------------------------------

TEST_F(DiscwriterJobStart, BurnServerGetsTheTaskAndTheStudyWaits) {
  ServeJobAnswer(Ints({0}));
  ASSERT_EQ(Start(Order{}), Result::Ok);

  const std::vector<std::string> requests = peer_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The first request is the status request on its own: just command 2 with no payload.
  EXPECT_EQ(requests[0], Ints({2}));
  const std::string& job = requests[1];
  // The job is a 4-byte command, then the fixed-size task record, then the study UID with its NUL
  // terminator.
  ASSERT_EQ(job.size(), 4 + dw::kTaskRecordSize + std::strlen(kStudy) + 1);
  EXPECT_EQ(CommandOf(job), 1);
  EXPECT_EQ(job.substr(4 + dw::kTaskRecordSize), std::string(kStudy) + '\0');
  dw::t_cd_task task;
  ASSERT_TRUE(dw::DecodeTask(std::span(reinterpret_cast<const unsigned char*>(job.data()) + 4, dw::kTaskRecordSize),
                             task));
  EXPECT_EQ(task.size, 4331);
  EXPECT_EQ(task.command, 1);
  EXPECT_EQ(dw::TaskText(task.client_id), "CLIENT7");
  EXPECT_EQ(dw::TaskText(task.orvane_order_id), "ORD-7");
  EXPECT_EQ(dw::TaskText(task.image_dir), ImageDir().string());
  EXPECT_EQ(task.number_of_copies, 2);
  // The priority "high" given to the call is stored as "High".
  EXPECT_EQ(dw::TaskText(task.priority), "High");
  EXPECT_EQ(dw::TaskText(task.label), "ARCH'01");
  EXPECT_EQ(dw::TaskText(task.btw_file), "c:\\labels\\cd.btw");
  EXPECT_EQ(dw::TaskText(task.btw_text), "btw text");
  EXPECT_EQ(dw::TaskText(task.state), "image_not_started");
  // The task's device field holds the recorder name, not the device number.
  EXPECT_EQ(dw::TaskText(task.device), "RIM");
  EXPECT_EQ(task.DVD, 1);
  EXPECT_EQ(task.deviceid, 0);
  EXPECT_EQ(task.error, 0);

  // An accepted job adds its copy count (2) to disks_wait. The other study stays at zero.
  EXPECT_EQ(Counters(), "0,2,0");
  EXPECT_EQ(Counters("1.2.840.99.8"), "0,0,0");
}

TEST_F(DiscwriterJobStart, RefusedJobIsNotCountedAsWaiting) {
  // The answer 285 is expected to map to MediaAlreadyHandled. The job was still sent, but it is
  // not counted as waiting.
  ServeJobAnswer(Ints({285}));
  EXPECT_EQ(Start(Order{}), Result::MediaAlreadyHandled);
  EXPECT_EQ(peer_->Requests().size(), 2u);
  EXPECT_EQ(Counters(), "0,0,0");
}

TEST_F(DiscwriterJobStart, AnswerOfAnotherSizeMeansAccepted) {
  // An 8-byte answer is not read as a result code, so the job counts as accepted.
  ServeJobAnswer(Ints({7, 7}));
  EXPECT_EQ(Start(Order{}), Result::Ok);
  EXPECT_EQ(Counters(), "0,2,0");
}

TEST_F(DiscwriterJobStart, JobWithoutStudyEndsAfterTheRecord) {
  ServeJobAnswer(Ints({0}));
  Order order;
  // With no study, nothing follows the record. A null priority becomes "Normal".
  order.study = nullptr;
  order.priority = nullptr;
  ASSERT_EQ(Start(order), Result::Ok);
  const std::string job = peer_->Requests().back();
  EXPECT_EQ(job.size(), 4 + dw::kTaskRecordSize);
  dw::t_cd_task task;
  ASSERT_TRUE(dw::DecodeTask(std::span(reinterpret_cast<const unsigned char*>(job.data()) + 4, dw::kTaskRecordSize),
                             task));
  EXPECT_EQ(dw::TaskText(task.priority), "Normal");
}

TEST_F(DiscwriterJobStart, UnreachableRimageServerGivesTheNetworkCode) {
  // No peer is created. The port is closed, so sending the job fails.
  Configure(RecorderSection(0, "RIM", "Rimage", discwriter::testing::ClosedPort()));
  EXPECT_EQ(Start(Order{}), Result::SendFailed);
  EXPECT_EQ(Counters(), "0,0,0");
}

TEST_F(DiscwriterJobStart, SilentNeroServerWithoutServiceIsNotStarted) {
  ServeWithoutStatus();
  Order order;
  order.recorder = "NERO";
  // The status request gets no reply and no "NERO_SERV 1" service is defined, so the job is never
  // sent.
  EXPECT_EQ(Start(order), Result::ServiceStartFailed);
  EXPECT_EQ(peer_->Requests().size(), 1u);  // the status request only
  EXPECT_EQ(Counters(), "0,0,0");
}

TEST_F(DiscwriterJobStart, SilentNeroServerIsStartedAsItsService) {
  ServeWithoutStatus();
  // Device 0 maps to "NERO_SERV 1", as DeviceNumberBelowOneIsOne also expects.
  DefineService("NERO_SERV 1");  // device number 0 is taken as 1
  Order order;
  order.recorder = "NERO";
  ASSERT_EQ(Start(order), Result::Ok);
  EXPECT_EQ(orvane::GetServiceState("NERO_SERV 1"), orvane::kServiceRunning);
  const std::vector<std::string> requests = peer_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(CommandOf(requests[1]), 1);
  EXPECT_EQ(Counters(), "0,2,0");
}

TEST_F(DiscwriterJobStart, ServiceThatDoesNotComeUpInTimeIsNotWaitedFor) {
  ServeWithoutStatus();
  // The service counts as starting for 120000 ms, which is far longer than the reply timeout limit
  // of 1 set on the next line.
  DefineService("NERO_SERV 3", 120000);
  dw::SetReplyTimeoutLimit(1);
  Order order;
  order.recorder = "NERO";
  // Device 3 selects "NERO_SERV 3", the service defined above.
  order.device = 3;
  EXPECT_EQ(Start(order), Result::ServiceStartFailed);
  EXPECT_EQ(peer_->Requests().size(), 1u);
}

// --- robot table -------------------------------------------------------------

TEST_F(DiscwriterJobStart, RobotJobIsARowOfTheRobotTable) {
  ServeJobAnswer(Ints({0}));
  Order order;
  order.recorder = "ROBOT";
  order.copies = 3;
  ASSERT_EQ(Start(order), Result::Ok);
  // gethostname gets one byte less than the buffer, so the zeroed last byte always ends the
  // string.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  const auto rows = Server().Query("dsystem",
                                   "SELECT robot_id, ilosckopii, studyinsta, dvd, status, label, clientid, clientaddr, "
                                   "device_id FROM dbburn");
  ASSERT_EQ(rows.size(), 1u);
  // Expected row: robot_id from RecorderID, the copy count, status "N", clientaddr set to this
  // host's name, and device_id set to the recorder name.
  const std::vector<std::string> expected = {"RIM", "3", kStudy, "1", "N", "ARCH'01", "CLIENT7", host, "ROBOT"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[0][i].value_or("<null>"), expected[i]) << i;
  // A robot job goes only to the table. Nothing is sent over the network and no study counter
  // changes.
  EXPECT_TRUE(peer_->Requests().empty());
  EXPECT_EQ(Counters(), "0,0,0");
}

TEST_F(DiscwriterJobStart, RobotJobWithoutDatabaseGivesNoConnection) {
  // The database port is closed. The recorder's own port (1) is never used for a Dbase recorder.
  folders_.WriteOrvaneInf("[Postgres]\r\nPostgresServerName=127.0.0.1\r\nPostgresServerPort=" +
                          std::to_string(discwriter::testing::ClosedPort()) + "\r\n" +
                          RecorderSection(0, "ROBOT", "Dbase", 1, "RecorderID=RIM\r\n"));
  Order order;
  order.recorder = "ROBOT";
  EXPECT_EQ(Start(order), Result::NoConnection);
}

TEST_F(DiscwriterJobStart, RobotTableMissingGivesStatementFailed) {
  Server().Execute("dsystem", "DROP TABLE dbburn");
  ServeJobAnswer(Ints({0}));
  Order order;
  order.recorder = "ROBOT";
  EXPECT_EQ(Start(order), Result::StatementFailed);
}

// --- direct burn ---------------------------------------------------------------

// Burns through the burning library onto a pseudo-drive that writes the disc
// image into a file.
class DiscwriterDirectBurn : public DiscwriterJobStart {
 protected:
  void SetUp() override {
    DiscwriterJobStart::SetUp();
    // Only the DIRECT recorder is defined. Its port 1 is not contacted in these cases.
    Configure(RecorderSection(0, "DIRECT", "Nero", 1));
    // Drive letter X is mapped to a stdio pseudo-drive that writes the disc image into Disc().
    WriteFile(folders_.Installation() / "nerodrives.inf", "[Drives]\r\nX=stdio:" + Disc().string() + "\r\n");
    // The per-device settings name drive X, the log file that Calls() reads, and verification on.
    WriteFile(folders_.Installation() / "nero1.inf",
              "[Main]\r\nDriveLetter=X\r\nLogFile=" + Log().string() + "\r\n[Nero]\r\nVerify=yes\r\n");
    // Drive 2 has a letter that names no drive.
    WriteFile(folders_.Installation() / "nero2.inf",
              "[Main]\r\nDriveLetter=Q\r\nLogFile=" + Log().string() + "\r\n");
  }
  fs::path Disc() const { return folders_.Root() / "disc.iso"; }
  fs::path Log() const { return folders_.Root() / "nero.log"; }

  // The burning library's calls: "copy flags N" and "result N" of each line.
  struct Call {
    int flags;
    int result;
  };
  // The log is parsed line by line. Only lines with both markers count, and the numbers are read
  // right after them: 11 characters for "copy flags " and 9 for ": result ".
  std::vector<Call> Calls() const {
    std::vector<Call> calls;
    std::istringstream lines(ReadFile(Log()));
    std::string line;
    while (std::getline(lines, line)) {
      const auto flags = line.find("copy flags ");
      const auto result = line.find(": result ");
      if (flags == std::string::npos || result == std::string::npos) continue;
      calls.push_back({std::atoi(line.c_str() + flags + 11), std::atoi(line.c_str() + result + 9)});
    }
    return calls;
  }
};

TEST_F(DiscwriterDirectBurn, EveryCopyIsBurntAndCounted) {
  Order order;
  order.recorder = "DIRECT";
  order.copies = 3;
  order.base = 4;
  order.dvd = 0;
  ASSERT_EQ(Start(order), 0);

  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  // Copies 3 with base 4 give flags 5, 0, 6: the first copy is 4|1, the middle copy is 0, and the
  // last copy is 4|2.
  EXPECT_EQ(calls[0].flags, 5);
  EXPECT_EQ(calls[1].flags, 0);
  EXPECT_EQ(calls[2].flags, 6);
  for (const Call& call : calls) EXPECT_EQ(call.result, 0);
  const std::string log = ReadFile(Log());
  // The log has to name the Polish language file from the installation folder, the label, the job
  // number 11 and the limit 22.
  EXPECT_NE(log.find("language " + (folders_.Installation() / "orvane_polish.lang").string()), std::string::npos);
  EXPECT_NE(log.find("label ARCH'01"), std::string::npos);
  EXPECT_NE(log.find("job 11"), std::string::npos);
  EXPECT_NE(log.find("limit 22"), std::string::npos);

  // The disc holds the folder, as xorriso reads it back.
  const std::string compare = "xorriso -report_about SORRY -return_with SORRY 32 -indev stdio:" + Disc().string() +
                              " -compare_r " + ImageDir().string() + " / >/dev/null 2>&1";
  // xorriso compares the disc tree with the job folder and exits 0 only if they match.
  EXPECT_EQ(std::system(compare.c_str()), 0);
  // Three burnt copies go to disks, and disks_wait stays at 0.
  EXPECT_EQ(Counters(), "3,0,0");
}

TEST_F(DiscwriterDirectBurn, OneCopyIsFirstAndLast) {
  Order order;
  order.recorder = "DIRECT";
  order.copies = 1;
  order.base = 0;
  ASSERT_EQ(Start(order), 0);
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // A single copy is both first and last, so its flags are 3 even with base 0.
  EXPECT_EQ(calls[0].flags, 3);
  EXPECT_TRUE(fs::is_regular_file(Disc()));
  EXPECT_EQ(Counters(), "1,0,0");
}

TEST_F(DiscwriterDirectBurn, SpeedAndVerifyComeFromTheDriveSettings) {
  // The lowercase letter "x" is still expected to resolve to drive X. Verify is off, and separate
  // speeds are set for DVD and CD.
  WriteFile(folders_.Installation() / "nero4.inf", "[Main]\r\nDriveLetter=x\r\nLogFile=" + Log().string() +
                                                       "\r\n[Nero]\r\nVerify=no\r\nDVDSpeed=8\r\nCDSpeed=4\r\n");
  Order order;
  order.recorder = "DIRECT";
  order.copies = 1;
  order.device = 4;
  order.dvd = 1;
  ASSERT_EQ(Start(order), 0);
  order.dvd = 0;
  ASSERT_EQ(Start(order), 0);
  const std::string log = ReadFile(Log());
  // dvd 1 takes DVDSpeed (8) and dvd 0 takes CDSpeed (4). Both burns go to the same log, and each
  // adds one to disks.
  EXPECT_NE(log.find("speed 8, dvd 1, verify 0"), std::string::npos) << log;
  EXPECT_NE(log.find("speed 4, dvd 0, verify 0"), std::string::npos) << log;
  EXPECT_EQ(Counters(), "2,0,0");
}

TEST_F(DiscwriterDirectBurn, FailedCopyStopsTheJob) {
  Order order;
  order.recorder = "DIRECT";
  order.copies = 3;
  order.device = 2;
  // Device 2's drive letter Q names no drive. The first copy fails, the other two are never tried,
  // and disks_error gets 1.
  EXPECT_EQ(Start(order), 1);  // the burning library: no such drive
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Counters(), "0,0,1");
}

TEST_F(DiscwriterDirectBurn, DriveThatCannotWriteFailsTheCopy) {
  WriteFile(folders_.Installation() / "nerodrives.inf",
            "[Drives]\r\nX=stdio:" + (folders_.Root() / "missing" / "disc.iso").string() + "\r\n");
  Order order;
  order.recorder = "DIRECT";
  order.copies = 2;
  EXPECT_EQ(Start(order), 4);  // the burning library: writing failed
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Counters(), "0,0,1");
}

TEST_F(DiscwriterDirectBurn, CopyThatHangsIsEndedAtItsTimeLimit) {
  // An xorriso that never finishes, found first on the search path.
  const fs::path bin = folders_.Root() / "bin";
  fs::create_directories(bin);
  // This fake xorriso sleeps for 30 seconds. With a time limit of 1, the copy has to be ended
  // before it finishes.
  WriteFile(bin / "xorriso", "#!/bin/sh\nexec sleep 30\n");
  ::chmod((bin / "xorriso").c_str(), 0755);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  Order order;
  order.recorder = "DIRECT";
  order.copies = 2;
  order.lastBurnValue = 1;
  const int result = Start(order);
  // PATH is put back straight after the burn, before any expectation, so the rest of the test and
  // TearDown run with the real search path.
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(result, 6);  // the burning library: time limit reached (a finished copy would give 0)
  EXPECT_EQ(Counters(), "0,0,1");
}

TEST_F(DiscwriterDirectBurn, NoCopyIsNoBurn) {
  Order order;
  order.recorder = "DIRECT";
  order.copies = 0;
  // Zero copies give -1 and no copy is attempted.
  EXPECT_EQ(Start(order), -1);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DiscwriterDirectBurn, StudyDatabaseOutOfReachDoesNotStopTheBurn) {
  // The study database is out of reach, but the burn still makes both copies. The counters, read
  // from the running server, stay unchanged.
  folders_.WriteOrvaneInf("[Postgres]\r\nPostgresServerName=127.0.0.1\r\nPostgresServerPort=" +
                          std::to_string(discwriter::testing::ClosedPort()) + "\r\n" +
                          RecorderSection(0, "DIRECT", "Nero", 1));
  Order order;
  order.recorder = "DIRECT";
  order.copies = 2;
  ASSERT_EQ(Start(order), 0);
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Counters(), "0,0,0");
}

// --- cancel --------------------------------------------------------------------

TEST_F(DiscwriterJobStart, CancelAboveTheRobotOffsetCancelsTheRobotJob) {
  Configure("");
  // Six "N" rows get zadanie_id 1 to 6.
  Server().Execute("dsystem", "INSERT INTO dbburn (status) SELECT 'N' FROM generate_series(1, 6)");
  // Job id 1000005 is expected to cancel robot row 5 (only the fifth status becomes "C"). The port
  // is never contacted.
  EXPECT_EQ(dw::CDB_BreakJob("127.0.0.1", 1, "1000005"), Result::Ok);
  EXPECT_EQ(Server().Value("dsystem", "SELECT string_agg(status, '' ORDER BY zadanie_id) FROM dbburn"), "NNNNCN");
}

TEST_F(DiscwriterJobStart, CancelGoesToTheBurnServer) {
  ServeJobAnswer(Ints({0}));
  EXPECT_EQ(dw::CDB_BreakJob("127.0.0.1", peer_->Port(), "1000000"), Result::Ok);
  // Port values are cut to their low 16 bits, so peer port + 65536 still reaches the peer.
  EXPECT_EQ(dw::CDB_BreakJob("127.0.0.1", peer_->Port() + 65536, "17"), Result::Ok);  // low 16 bits
  // AwaitRequests waits until both cancel requests have arrived before they are compared.
  const std::vector<std::string> requests = peer_->AwaitRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  // A cancel is command 4 followed by the job id text without a terminator. 1000000 itself still
  // goes to the burn server.
  EXPECT_EQ(requests[0], Ints({4}) + "1000000");
  EXPECT_EQ(requests[1], Ints({4}) + "17");
}

TEST_F(DiscwriterJobStart, CancelAtAnUnreachableServerGivesTheNetworkCode) {
  EXPECT_EQ(dw::CDB_BreakJob("127.0.0.1", discwriter::testing::ClosedPort(), "17"), Result::SendFailed);
}

// --- rules of the job start ----------------------------------------------------

struct CopyFlagCase {
  const char* name;
  int copies;
  int base;
  std::vector<int> flags;
};
std::ostream& operator<<(std::ostream& out, const CopyFlagCase& c) { return out << c.name; }

// In the expected flags, one copy always gives 3. With a nonzero base, the first copy gets base|1,
// the last gets base|2, and the middle copies get 0. Base 0 with several copies gives all zeros,
// and base 7 already has both bits.
const CopyFlagCase kCopyFlags[] = {
    {"OneCopy", 1, 4, {3}},
    {"OneCopyNoBase", 1, 0, {3}},
    {"TwoCopies", 2, 4, {5, 6}},
    {"ThreeCopies", 3, 4, {5, 0, 6}},
    {"ThreeCopiesNoBase", 3, 0, {0, 0, 0}},
    {"BaseWithBothBits", 3, 7, {7, 0, 7}},
};

class DiscwriterCopyFlags : public ::testing::TestWithParam<CopyFlagCase> {};

TEST_P(DiscwriterCopyFlags, FlagsOfEachCopy) {
  const CopyFlagCase& c = GetParam();
  std::vector<int> flags;
  for (int i = 0; i < c.copies; ++i) flags.push_back(dw::CopyFlags(i, c.copies, c.base));
  EXPECT_EQ(flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(Copies, DiscwriterCopyFlags, ::testing::ValuesIn(kCopyFlags),
                         [](const auto& info) { return std::string(info.param.name); });

struct PriorityCase {
  const char* name;
  const char* given;
  const char* stored;
};
std::ostream& operator<<(std::ostream& out, const PriorityCase& c) { return out << c.name; }

// "high" and "LOW" match without regard to case. A null, empty or unknown name becomes "Normal".
const PriorityCase kPriorities[] = {
    {"HighSmall", "high", "High"}, {"LowCapitals", "LOW", "Low"}, {"Normal", "Normal", "Normal"},
    {"Null", nullptr, "Normal"},   {"Other", "urgent", "Normal"}, {"Empty", "", "Normal"},
};

class DiscwriterJobPriority : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(DiscwriterJobPriority, NameOfTheTask) {
  EXPECT_STREQ(dw::JobPriorityName(GetParam().given), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Names, DiscwriterJobPriority, ::testing::ValuesIn(kPriorities),
                         [](const auto& info) { return std::string(info.param.name); });

// Device numbers below 1 name service 1. Other numbers are used as given.
TEST(DiscwriterNeroService, DeviceNumberBelowOneIsOne) {
  EXPECT_EQ(dw::NeroServiceName(0), "NERO_SERV 1");
  EXPECT_EQ(dw::NeroServiceName(-4), "NERO_SERV 1");
  EXPECT_EQ(dw::NeroServiceName(2), "NERO_SERV 2");
}

}  // namespace
