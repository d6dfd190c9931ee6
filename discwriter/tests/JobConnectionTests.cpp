/*
 * Tests the job-database connection functions against a live PostgreSQL server provided by
 * JobDatabaseTest, which supplies connection_, Sql and Value. The tests cover how
 * cd_db_checktables creates or extends the tables and behaves inside a caller's transaction, and
 * how cd_db_connect treats its database name. They also cover how cd_db_checkconn reconnects after
 * a restart or gives up after its attempts while the server is down, and how the study login is
 * read from a configuration file.
 */
#include <discwriter/JobConnection.h>
#include <discwriter/JobTable.h>
#include <discwriter/ResultCodes.h>

#include <orvane/CConfigFile.h>
#include <orvane/CLog.h>

#include "DatabaseFixture.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <testing/ScratchDir.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace discwriter;
using discwriter_tests::JobDatabaseTest;
namespace fs = std::filesystem;

using DiscwriterJobConnection = JobDatabaseTest;


TEST_F(DiscwriterJobConnection, EmptyDatabaseGetsAllThreeTables) {
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE tablename IN ('discwriter', 'events', 'order_disks')"), "3");
  EXPECT_EQ(Value("SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM information_schema.columns "
                  "WHERE table_name = 'events'"),
            "function_r,param,log_text");
  // The later columns come with the new table, with their defaults.
  Sql("INSERT INTO discwriter (label) VALUES ('x')");
  // If studyid were NULL, the whole concatenation would be NULL. The empty segment in "0//1/1"
  // therefore shows that studyid defaults to an empty string, next to image_size 0, one copy and
  // priority 1.
  EXPECT_EQ(Value("SELECT image_size || '/' || studyid || '/' || number_of_copies || '/' || priority FROM discwriter"),
            "0//1/1");
  // A second check finds everything and changes nothing.
  EXPECT_EQ(cd_db_checktables(&connection_, nullptr), Result::Ok);
  EXPECT_EQ(Value("SELECT count(*) FROM discwriter"), "1");
}

TEST_F(DiscwriterJobConnection, OldJobTableGainsImageSizeAndStudyId) {
  Sql("DROP TABLE order_disks; DROP TABLE discwriter");
  Sql("CREATE TABLE discwriter (orderid serial PRIMARY KEY, label varchar(128), state varchar(33))");
  Sql("INSERT INTO discwriter (label, state) VALUES ('old job', 'cd_completed')");
  ASSERT_EQ(cd_db_checktables(&connection_, nullptr), Result::Ok);
  // The existing row keeps its label and gets image_size 0 and an empty studyid; the dropped
  // order_disks table is created again.
  EXPECT_EQ(Value("SELECT label || '/' || image_size || '/' || studyid FROM discwriter"), "old job/0/");
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE tablename = 'order_disks'"), "1");
}

TEST_F(DiscwriterJobConnection, SchemaCheckLeavesACallersTransactionOpen) {
  Sql("DROP TABLE events");
  // The transaction is opened before the check, so the events table it creates and the inserted
  // job are both undone by the rollback.
  cd_db_begin(&connection_, nullptr);
  ASSERT_EQ(cd_db_checktables(&connection_, nullptr), Result::Ok);
  t_cd_task task = discwriter_tests::NewJob("in transaction");
  ASSERT_EQ(cd_InsertDB(&task, &connection_, nullptr, nullptr, "", nullptr), Result::Ok);
  cd_db_rollback(&connection_, nullptr);
  // The rollback took back the job and the table the check made inside it.
  EXPECT_EQ(Value("SELECT count(*) FROM discwriter"), "0");
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE tablename = 'events'"), "0");
}

TEST_F(DiscwriterJobConnection, DatabaseNameIsNeverReadAsAConnectionString) {
  // The name holds connection keywords for the superuser. Connecting must fail with null, so the
  // name is used only as a database name.
  std::string disguised = "dbname=" + database_ + " user=" + Server().SuperUser() +
                          " password=" + Server().SuperPassword();
  pg_conn* connection = cd_db_connect(Server().Host().c_str(), Server().PortText().c_str(),
                                      discwriter_tests::kJobUser.c_str(), discwriter_tests::kJobPassword.c_str(),
                                      disguised.c_str(), "discwriter", nullptr, 0);
  EXPECT_EQ(connection, nullptr);
  cd_db_disconnect(&connection);
}

TEST_F(DiscwriterJobConnection, RestartedServerIsReachedAgainThroughAReset) {
  // The restart breaks the fixture's open connection, and only the next statement notices.
  Server().Stop();
  Server().Start();
  // The first statement finds the connection broken; the next check resets it.
  t_cd_task task = discwriter_tests::NewJob("after restart");
  EXPECT_EQ(cd_InsertDB(&task, &connection_, nullptr, nullptr, "", nullptr), Result::StatementFailed);
  EXPECT_EQ(cd_db_checkconn(&connection_, nullptr), Result::Ok);
  EXPECT_EQ(cd_InsertDB(&task, &connection_, nullptr, nullptr, "", nullptr), Result::Ok);
}

// The reconnect after a study connection logs in to the job database with the
// job login, not the study database's.
TEST_F(DiscwriterJobConnection, StudyConnectionLeavesTheJobLoginAlone) {
  StudyDatabaseSettings study;
  Server().CreateRole(study.user, study.password);
  Server().CreateDatabase(study.database, study.user);
  pg_conn* studyConnection = cd_db_connect(Server().Host().c_str(), Server().PortText().c_str(), study.user.c_str(),
                                           study.password.c_str(), study.database.c_str(), study.database.c_str(),
                                           nullptr, 0);
  ASSERT_NE(studyConnection, nullptr);
  cd_db_disconnect(&studyConnection);
  // After connection_ is closed, the check must reconnect with the job login, even though the
  // study login was the last one used.
  cd_db_disconnect(&connection_);
  ASSERT_EQ(cd_db_checkconn(&connection_, nullptr), Result::Ok);
  EXPECT_EQ(std::string(PQuser(connection_)), discwriter_tests::kJobUser);
}

// With the server gone the check gives up after its bounded attempts.
TEST_F(DiscwriterJobConnection, ServerDownEndsInNoConnectionAfterTwelveAttempts) {
  const testing_fixtures::ScratchDir folder("discwriter-log");
  const fs::path logPath = folder / "job.log";
  {
    // The log is closed at the end of the block, before the file is read back.
    orvane::CLog log(logPath.c_str(), 9);
    Server().Stop();
    // The connection learns that the server went with its next statement.
    t_cd_task lost = discwriter_tests::NewJob("lost");
    // The second round of attempts comes from this insert, which finds connection_ null after the
    // failed check.
    EXPECT_EQ(cd_InsertDB(&lost, &connection_, &log, nullptr, "", nullptr), Result::StatementFailed);
    EXPECT_EQ(cd_db_checkconn(&connection_, &log), Result::NoConnection);
    EXPECT_EQ(connection_, nullptr);
    t_cd_task task = discwriter_tests::NewJob("never");
    EXPECT_EQ(cd_InsertDB(&task, &connection_, &log, nullptr, "", nullptr), Result::NoConnection);
    Server().Start();
  }
  std::ifstream in(logPath);
  std::string line;
  int attempts = 0;
  while (std::getline(in, line)) attempts += line.find("cd_db_connect - ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(attempts, 24);  // two checks of 12 attempts each
}

TEST(DiscwriterStudySettings, InstallationMayNameItsOwnStudyLogin) {
  // The process id in the name keeps parallel runs from sharing one file.
  fs::path path = fs::temp_directory_path() / ("discwriter-orvane-" + std::to_string(getpid()) + ".inf");
  {
    std::ofstream out(path);
    out << "[Zelmar]\nZelmarDBUser=archive\nZelmarDBPassword=\nZelmarDBName=studies\n";
  }
  orvane::CConfigFile file(path.string());
  file.EnableSave(false);
  StudyDatabaseSettings settings = ReadStudyDatabaseSettings(file);
  fs::remove(path);
  EXPECT_EQ(settings.user, "archive");
  EXPECT_EQ(settings.password, StudyDatabaseSettings().password);  // empty keeps the default
  EXPECT_EQ(settings.database, "studies");
}

}  // namespace
