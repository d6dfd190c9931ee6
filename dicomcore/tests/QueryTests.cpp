/*
 * Checks the query functions against a dcmqrscp peer loaded with the query archive. Each query
 * fills the result list of its level, which the Get functions then read row by row. Cases cover
 * every level, narrowing by keys, reading an element by tag, index checks, arguments that fail the
 * query, and lists that are empty before any query of a level or after a failed one.
 */
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "NetworkFixtures.h"
#include "QueryArchive.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;

// dcmqrscp over the archive, one per test.
class QueryTest : public testing::Test {
 protected:
  // Each test writes the archive and imports it into a new peer, so every test starts from the
  // same five images. The empty peer list means the peer knows no move destination.
  void SetUp() override {
    archive_ = WriteQueryArchive(scratch_ / "archive");
    peer_ = std::make_unique<QrScpPeer>(scratch_ / "qr", std::vector<KnownPeer>{});
    peer_->Import(archive_.files);
  }
  // The port text is kept in a member so the returned pointer stays valid while the call that
  // takes it runs.
  const char* Port() { port_ = peer_->PortText(); return port_.c_str(); }

  ScratchDir scratch_{"query"};
  QueryArchive archive_;
  std::unique_ptr<QrScpPeer> peer_;
  std::string port_;
};

struct StudyRow {
  std::string patientId, studyId, studyDate, description, modality, uid;
};

// The Get call must return the index it was given; the name and sex it fills are not part of the
// row that is returned.
StudyRow ReadStudy(int i) {
  char name[65], id[65], studyId[17], date[65], description[129], sex[17], modality[17], uid[65];
  std::memset(name, 'x', 64);
  name[64] = '\0';
  EXPECT_EQ(i, GetStudy(i, name, id, studyId, date, description, sex, modality, uid));
  return {id, studyId, date, description, modality, uid};
}

TEST_F(QueryTest, StudyLevelListsEveryStudyWithItsFields) {
  // Empty keys match every study, so all three rows come back.
  ASSERT_EQ(3, StudyQuery(kHost, Port(), kOurTitle, "QRSCP", "", "", "", "", "", "", 2));
  std::set<std::string> uids;
  for (int i = 1; i <= 3; ++i) {
    StudyRow row = ReadStudy(i);
    uids.insert(row.uid);
    for (const auto& study : archive_.studies) {
      if (study.uid != row.uid) continue;
      EXPECT_EQ(study.patientId, row.patientId);
      EXPECT_EQ(study.date, row.studyDate);
      EXPECT_EQ(study.description, row.description);
    }
  }
  // Three distinct UIDs show that no study was listed twice.
  EXPECT_EQ(3u, uids.size());
  // Index 0 is the first record as well.
  EXPECT_EQ(ReadStudy(1).uid, ReadStudy(0).uid);
}

TEST_F(QueryTest, StudyKeysNarrowTheList) {
  // PAT001 has two studies, and the date 20240303 matches only Beta^Bob's study, which is then row
  // 1.
  EXPECT_EQ(2, StudyQuery(kHost, Port(), kOurTitle, "QRSCP", "PAT001", "", "", "", "", "", 2));
  EXPECT_EQ(1, StudyQueryAcc(kHost, Port(), kOurTitle, "QRSCP", "", "", "20240303", "", "", "", "", 2));
  EXPECT_EQ("PAT002", ReadStudy(1).patientId);
  // A query that finds nothing empties the list.
  EXPECT_EQ(0, StudyQuery(kHost, Port(), kOurTitle, "QRSCP", "NOBODY", "", "", "", "", "", 2));
  char uid[65];
  // After the empty result, index 0 is already beyond the list; null buffers are passed for the
  // fields that are not read.
  EXPECT_EQ(Result::ResultIndexBeyond, GetStudy(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, uid));
}

TEST_F(QueryTest, PatientLevelWithPatientRootOnly) {
  // The archive's two patients are PAT001 and PAT002.
  ASSERT_EQ(2, PatientQuery(kHost, Port(), kOurTitle, "QRSCP", "", "", nullptr, 1));
  std::set<std::string> ids;
  for (int i = 1; i <= 2; ++i) {
    char name[65], id[65];
    EXPECT_EQ(i, GetPatient(i, name, id));
    ids.insert(id);
  }
  EXPECT_EQ((std::set<std::string>{"PAT001", "PAT002"}), ids);
  // The patient level proposes only Patient Root: another model finds nothing.
  EXPECT_EQ(0, PatientQuery(kHost, Port(), kOurTitle, "QRSCP", "", "", nullptr, 2));
}

TEST_F(QueryTest, SeriesAndImageLevelsFollowTheHierarchy) {
  const auto& study = archive_.studies[0];
  ASSERT_EQ(2, SeriesQuery(kHost, Port(), kOurTitle, "QRSCP", study.uid.c_str(), 2));
  std::set<std::string> seriesUids;
  for (int i = 1; i <= 2; ++i) {
    char uid[65], number[13], date[9], description[129], modality[17], spare[65];
    // The last field is expected to come back as an empty string for every series.
    EXPECT_EQ(i, GetSeries(i, uid, number, date, description, modality, spare));
    seriesUids.insert(uid);
    EXPECT_STREQ("", spare);
  }
  EXPECT_EQ((std::set<std::string>{study.series[0].uid, study.series[1].uid}), seriesUids);

  // The first series of study 1 holds two images.
  ASSERT_EQ(2, ImagesQuery(kHost, Port(), kOurTitle, "QRSCP", study.series[0].uid.c_str(), 2));
  std::set<std::string> instances;
  for (int i = 1; i <= 2; ++i) {
    char uid[65], number[13], date[9], echoes[13], frames[13];
    EXPECT_EQ(i, GetImages(i, uid, number, date, echoes, frames));
    instances.insert(uid);
  }
  EXPECT_EQ((std::set<std::string>(study.series[0].instanceUids.begin(), study.series[0].instanceUids.end())),
            instances);
}

TEST_F(QueryTest, StudyElementByTag) {
  ASSERT_EQ(1, StudyQuery(kHost, Port(), kOurTitle, "QRSCP", "PAT002", "", "", "", "", "", 2));
  char out[65] = "unchanged";
  // (0020,000D) is read from the row. (0008,1030) then returns Ok yet leaves the buffer untouched,
  // so "unchanged" stays.
  EXPECT_EQ(Result::Ok, GetStudyElement(1, 0x0020, 0x000D, out));
  EXPECT_EQ(archive_.studies[2].uid, out);
  std::strcpy(out, "unchanged");
  EXPECT_EQ(Result::Ok, GetStudyElement(1, 0x0008, 0x1030, out));
  EXPECT_STREQ("unchanged", out);
}

struct IndexCase {
  const char* name;
  int index;
  std::int32_t expected;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

// With two patients listed, -1 is negative, 0 returns 0, 2 is the last row and 3 lies beyond the
// list.
const IndexCase kIndices[] = {
    {"Negative", -1, Result::ResultIndexNegative},
    {"Zero", 0, 0},
    {"Last", 2, 2},
    {"BeyondTheList", 3, Result::ResultIndexBeyond},
};

class ResultIndexTest : public QueryTest, public testing::WithParamInterface<IndexCase> {};

TEST_P(ResultIndexTest, ChecksTheIndex) {
  char name[65], id[65];
  ASSERT_EQ(2, PatientQuery(kHost, Port(), kOurTitle, "QRSCP", "", "", nullptr, 1));
  EXPECT_EQ(GetParam().expected, GetPatient(GetParam().index, name, id));
}

INSTANTIATE_TEST_SUITE_P(Indices, ResultIndexTest, testing::ValuesIn(kIndices), CaseName());

struct FailedQueryCase {
  const char* name;
  const char* patientId;
  const char* callingAe;
};

void PrintTo(const FailedQueryCase& c, std::ostream* os) { *os << c.name; }

// The patient ID is 70 characters, more than a 64-character field; the title has 17 characters.
const FailedQueryCase kFailedQueries[] = {
    {"KeyWiderThanItsField", "0123456789012345678901234567890123456789012345678901234567890123456789", kOurTitle},
    {"TitleOverSixteen", "", "ABCDEFGHIJKLMNOPQ"},
};

class FailedQueryTest : public testing::TestWithParam<FailedQueryCase> {};

TEST_P(FailedQueryTest, RefusedWithoutTouchingTheNetwork) {
  // Nothing listens on this port, and the query is expected to report QueryFailed.
  std::string port = std::to_string(FreePort());
  EXPECT_EQ(Result::QueryFailed,
            StudyQuery(kHost, port.c_str(), GetParam().callingAe, "QRSCP", GetParam().patientId, "", "", "", "", "", 2));
}

INSTANTIATE_TEST_SUITE_P(Arguments, FailedQueryTest, testing::ValuesIn(kFailedQueries), CaseName());

// Each case runs in a process of its own, so no query was made before.
TEST(QueryNoPeer, NoResultsBeforeTheFirstQueryOfALevel) {
  // The result lists are process-wide: only a fresh process has never queried.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process; the threadsafe style starts the binary again, so the
  // child's lists have never been filled. The child exits with 0 only if both levels report
  // NoQueryOfLevel, and its stderr must contain "patient".
  EXPECT_EXIT(
      {
        char text[65];
        const std::int32_t patient = GetPatient(1, text, text);
        const std::int32_t images = GetImages(1, text, nullptr, nullptr, nullptr, nullptr);
        std::fprintf(stderr, "patient %d images %d\n", patient, images);
        std::exit(patient == Result::NoQueryOfLevel && images == Result::NoQueryOfLevel ? 0 : 1);
      },
      testing::ExitedWithCode(0), "patient");
}

TEST(QueryNoPeer, ClosedPortFailsAndLeavesAnEmptyList) {
  std::string port = std::to_string(FreePort());
  // The query fails with no listener, and the series list is then empty: GetSeries reports
  // ResultIndexBeyond rather than NoQueryOfLevel.
  EXPECT_EQ(Result::QueryFailed, SeriesQuery(kHost, port.c_str(), kOurTitle, "QRSCP", "1.2.3", 2));
  char uid[65];
  EXPECT_EQ(Result::ResultIndexBeyond, GetSeries(1, uid, nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
