/*
 * Runs the study-database functions against a shared PostgreSQL test server under the installed
 * login. Every test starts from a freshly created dicomstudies table that lacks the disks,
 * disks_wait and disks_error columns. SetUp connects through cd_db_connect, and TearDown
 * disconnects and frees the last list cd_GetZelmarInfo returned. The tests check how the counter
 * updates add to each listed study and create their columns when missing, and that UIDs and name
 * prefixes are matched literally. They also check that a failing update changes nothing, how the
 * list filters and pages, and which codes a lost server gives.
 */
#include <discwriter/JobConnection.h>
#include <discwriter/ResultCodes.h>
#include <discwriter/StudyDatabase.h>

#include <testing/PostgresServer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace discwriter;

// The study database under its installed login, with a study table that
// predates the disc counters.
class DiscwriterStudyDatabase : public ::testing::Test {
 protected:
  // All fixtures share one server process; the server-down test stops it and starts it again.
  static testing_fixtures::PostgresServer& Server() { return testing_fixtures::SharedPostgresServer(); }

  void SetUp() override {
    // The role and database outlive each test, so they are made once per test binary; only the
    // table is rebuilt every time.
    static bool made = false;
    if (!made) {
      Server().CreateRole(settings_.user, settings_.password);
      Server().CreateDatabase(settings_.database, settings_.user);
      made = true;
    }
    // Dropping and recreating the table without counter columns gives each test the layout that
    // the counter updates must extend.
    Sql("DROP TABLE IF EXISTS dicomstudies; CREATE TABLE dicomstudies (studyinsta varchar(64), patientnam varchar, "
        "studydate varchar, studytime varchar, studyid varchar, typ varchar, studydescr varchar, referphysi varchar, "
        "patientbir varchar, sex varchar, accessionn varchar, department varchar, patientid varchar, "
        "accesstime integer, qtimestamp integer, qflags integer, qspare varchar)");
    connection_ = cd_db_connect(Server().Host().c_str(), Server().PortText().c_str(), settings_.user.c_str(),
                                settings_.password.c_str(), settings_.database.c_str(), settings_.database.c_str(),
                                nullptr, 0);
    ASSERT_NE(connection_, nullptr);
  }
  void TearDown() override {
    std::free(entries_);
    cd_db_disconnect(&connection_);
  }
  // SET ROLE runs the statements as the login cd_db_connect uses, so the table they create belongs
  // to that role.
  void Sql(const std::string& sql) const {
    Server().Execute(settings_.database, "SET ROLE " + settings_.user + "; " + sql);
  }
  std::string Value(const std::string& sql) const { return Server().Value(settings_.database, sql); }
  // Doubles each single quote, so it's becomes 'it''s'.
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
  }
  // Every study gets patient id ID- plus its UID and the fixed access time 1700000000 that the
  // entry test checks.
  void AddStudy(const std::string& uid, const std::string& name, const std::string& date, const std::string& type) {
    Sql("INSERT INTO dicomstudies (studyinsta, patientnam, studydate, typ, patientid, accesstime) VALUES (" +
        Quoted(uid) + ", " + Quoted(name) + ", " + Quoted(date) + ", " + Quoted(type) + ", " + Quoted("ID-" + uid) +
        ", 1700000000)");
  }
  std::vector<std::string> Uids() const {
    std::vector<std::string> uids;
    for (int i = 0; i < count_; ++i) uids.emplace_back(entries_[i].studyinsta);
    return uids;
  }
  // Frees the previous list first; cd_GetZelmarInfo writes count_ and total_ and returns a block
  // that is released with std::free.
  void List(const char* name, const char* id, const char* date, const char* type, int limit, int offset) {
    std::free(entries_);
    entries_ = cd_GetZelmarInfo(&connection_, &count_, name, id, date, type, nullptr, limit, offset, &total_);
  }

  StudyDatabaseSettings settings_;
  pg_conn* connection_ = nullptr;
  tagZelmarInfo* entries_ = nullptr;
  // Both start at -9, so a call that never writes them cannot pass for a result.
  int count_ = -9;
  int total_ = -9;
};

TEST_F(DiscwriterStudyDatabase, CountersAreAddedAndCountEveryStudyOfTheList) {
  AddStudy("1.1", "A", "20260301", "CT");
  AddStudy("1.2", "B", "20260301", "CT");
  AddStudy("1.3", "C", "20260301", "MR");
  // Traced: 1.1 and 1.2 each get one disk. The double space in 1.1  1.3 is skipped and each gets 2
  // waiting. 1.3 named twice gets two errors. Then -3 takes 1.1's waiting count from 2 to -1.
  // Studies not named keep 0.
  ASSERT_EQ(cd_UpdateZelmarDisks(&connection_, "1.1 1.2", 1, nullptr), Result::Ok);
  ASSERT_EQ(cd_UpdateZelmarWaitDisks(&connection_, "1.1  1.3", 2, nullptr), Result::Ok);
  ASSERT_EQ(cd_UpdateZelmarErrorDisks(&connection_, "1.3 1.3", 1, nullptr), Result::Ok);
  ASSERT_EQ(cd_UpdateZelmarWaitDisks(&connection_, "1.1", -3, nullptr), Result::Ok);
  EXPECT_EQ(Value("SELECT string_agg(studyinsta || ':' || disks || '/' || disks_wait || '/' || disks_error, ',' "
                  "ORDER BY studyinsta) FROM dicomstudies"),
            "1.1:1/-1/0,1.2:1/0/0,1.3:0/2/2");
}

TEST_F(DiscwriterStudyDatabase, UidTextIsMatchedLiterally) {
  AddStudy("1.1", "A", "20260301", "CT");
  AddStudy("1.1'--", "B", "20260301", "CT");
  // The quote and dashes are part of the UID, and % matches no study, so only 1.1'-- is counted.
  ASSERT_EQ(cd_UpdateZelmarDisks(&connection_, "1.1'--", 1, nullptr), Result::Ok);
  ASSERT_EQ(cd_UpdateZelmarDisks(&connection_, "%", 1, nullptr), Result::Ok);
  EXPECT_EQ(Value("SELECT string_agg(studyinsta || ':' || disks, ',' ORDER BY studyinsta) FROM dicomstudies"),
            "1.1:0,1.1'--:1");
}

TEST_F(DiscwriterStudyDatabase, WaitingCounterNeedsAStudy) {
  EXPECT_EQ(cd_UpdateZelmarWaitDisks(&connection_, "", 1, nullptr), Result::NoStudyUid);
  EXPECT_EQ(cd_UpdateZelmarWaitDisks(&connection_, nullptr, 1, nullptr), Result::NoStudyUid);
}

TEST_F(DiscwriterStudyDatabase, FailedCountLeavesNoStudyCounted) {
  AddStudy("1.1", "A", "20260301", "CT");
  // A study table whose counter cannot take the sum: nothing of the call stays.
  Sql("ALTER TABLE dicomstudies ADD COLUMN disks smallint DEFAULT 0; UPDATE dicomstudies SET disks = 32767");
  AddStudy("1.0", "B", "20260301", "CT");
  EXPECT_EQ(cd_UpdateZelmarDisks(&connection_, "1.0 1.1", 1, nullptr), Result::StatementFailed);
  // Neither row changed, so the call's updates take effect together or not at all.
  EXPECT_EQ(Value("SELECT string_agg(studyinsta || ':' || disks, ',' ORDER BY studyinsta) FROM dicomstudies"),
            "1.0:0,1.1:32767");
}

struct ListCase {
  const char* name;
  const char* namePrefix;
  const char* idPrefix;
  const char* date;
  const char* type;
  int limit;
  int offset;
  std::vector<std::string> uids;
};
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }
// For studies 1.1 to 1.5 below, type ALL with limit 2 and offset 1 skips 1.1 and takes 1.2 and
// 1.3. A type or date alone ignores limit and offset, while a name prefix ignores case and is
// paged. %, _ and a quote are plain letters, so a_ does not match ab^Cd. The filters combine.
const ListCase kLists[] = {
    {"AllPagedByLimitAndOffset", nullptr, nullptr, nullptr, "ALL", 2, 1, {"1.2", "1.3"}},
    {"TypeAloneIsNotPaged", nullptr, nullptr, nullptr, "CT", 1, 0, {"1.1", "1.2", "1.4"}},
    {"DateAloneIsNotPaged", nullptr, nullptr, "20260302", nullptr, 1, 0, {"1.3", "1.4"}},
    {"NamePrefixIgnoresCase", "kow", nullptr, nullptr, nullptr, 0, 0, {"1.1", "1.2"}},
    {"NamePrefixIsPaged", "kow", nullptr, nullptr, nullptr, 1, 1, {"1.2"}},
    {"PercentInPrefixIsALetter", "100%", nullptr, nullptr, nullptr, 0, 0, {"1.4"}},
    {"UnderscoreInPrefixIsALetter", "a_", nullptr, nullptr, nullptr, 0, 0, {}},
    {"QuoteInPrefixIsALetter", "O'B", nullptr, nullptr, nullptr, 0, 0, {"1.3"}},
    {"PatientIdPrefix", nullptr, "ID-1.3", nullptr, nullptr, 0, 0, {"1.3"}},
    {"FiltersTogether", "kow", nullptr, "20260301", "CT", 0, 0, {"1.1", "1.2"}},
};

class DiscwriterStudyList : public DiscwriterStudyDatabase, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DiscwriterStudyList, Filters) {
  AddStudy("1.1", "KOWALSKI^JAN", "20260301", "CT");
  AddStudy("1.2", "Kowalska^Anna", "20260301", "CT");
  AddStudy("1.3", "O'Brien^Pat", "20260302", "MR");
  AddStudy("1.4", "100%^Sure", "20260302", "CT");
  AddStudy("1.5", "ab^Cd", "20260303", "US");
  // The counter columns are added with no default, so every row's counters are null.
  Sql("ALTER TABLE dicomstudies ADD COLUMN disks int, ADD COLUMN disks_wait int, ADD COLUMN disks_error int");
  const ListCase& c = GetParam();
  List(c.namePrefix, c.idPrefix, c.date, c.type, c.limit, c.offset);
  EXPECT_EQ(Uids(), c.uids);
  // total_ is 5 under every filter: it counts the whole table, not the returned rows.
  EXPECT_EQ(total_, 5);
  // An empty result comes back as a null pointer rather than an empty block.
  if (c.uids.empty()) {
    EXPECT_EQ(entries_, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Studies, DiscwriterStudyList, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscwriterStudyDatabase, EntryCarriesTheCountersAndTheServersClock) {
  AddStudy("1.1", "A", "20260301", "CT");
  ASSERT_EQ(cd_UpdateZelmarDisks(&connection_, "1.1", 2, nullptr), Result::Ok);
  ASSERT_EQ(cd_UpdateZelmarWaitDisks(&connection_, "1.1", 0, nullptr), Result::Ok);
  ASSERT_EQ(cd_UpdateZelmarErrorDisks(&connection_, "1.1", 1, nullptr), Result::Ok);
  // The entry's querytime must lie within 5 seconds of this process's clock, read just before the
  // call.
  std::int64_t before = std::time(nullptr);
  List(nullptr, nullptr, nullptr, nullptr, 0, 0);
  ASSERT_EQ(count_, 1);
  const tagZelmarInfo& entry = entries_[0];
  EXPECT_EQ(entry.disks, 2);
  EXPECT_EQ(entry.disks_wait, 0);
  EXPECT_EQ(entry.disks_error, 1);
  EXPECT_EQ(entry.accesstime, 1700000000);
  // The access time appears both in accesstime and in accesstimeWide.
  EXPECT_EQ(entry.accesstimeWide, 1700000000);
  EXPECT_STREQ(entry.patientid, "ID-1.1");
  EXPECT_NEAR(static_cast<double>(entry.querytime), static_cast<double>(before), 5.0);
}

TEST_F(DiscwriterStudyDatabase, ServerDownGivesNoConnection) {
  // Stopping the shared server breaks the connection SetUp opened.
  Server().Stop();
  // The first statement finds the connection lost...
  List(nullptr, nullptr, nullptr, "ALL", 0, 0);
  EXPECT_EQ(count_, -3);
  // ...the next call tries to reconnect once, in vain.
  List(nullptr, nullptr, nullptr, "ALL", 0, 0);
  EXPECT_EQ(count_, -2);
  // After the failed reconnect, the error counter gives NoConnection and the next update gives
  // StatementFailed.
  EXPECT_EQ(cd_UpdateZelmarErrorDisks(&connection_, "1.1", 1, nullptr), Result::NoConnection);
  EXPECT_EQ(cd_UpdateZelmarDisks(&connection_, "1.1", 1, nullptr), Result::StatementFailed);
  Server().Start();
  // With the server back, the update reconnects and succeeds even though this table has no study
  // 1.1; starting it here also leaves the server up for later tests.
  EXPECT_EQ(cd_UpdateZelmarWaitDisks(&connection_, "1.1", 1, nullptr), Result::Ok);
}

}  // namespace
