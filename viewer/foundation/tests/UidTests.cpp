/*
 * Checks UID composition and generation. ComposeUID output is compared with exact strings and must
 * also pass DCMTK's UI value check within 64 characters. Inputs that would exceed the limit switch
 * to a "2.25." form whose values stay distinct. Two worker processes, and 20000 calls within one
 * process, must each yield distinct UIDs, and two workers creating unique file names in one shared
 * folder must never collide.
 */
#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcvrui.h>

#include <fstream>
#include <set>

#include <platform/ChildProcess.h>
#include <platform/RegistryStore.h>

#include "FoundationFixture.h"
#include "Utils.h"

namespace viewer {
namespace {

// 64 characters is the UI length limit, and "1" is the value multiplicity checked by
// checkStringValue.
bool DcmtkAcceptsUid(const std::string& uid) {
  return uid.size() <= 64 && DcmUniqueIdentifier::checkStringValue(OFString(uid.c_str()), "1").good();
}

// Builds a std::tm with the year offset by 1900 and a zero-based month; every other field stays
// zero.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

struct UidCase {
  const char* name;
  std::string root;
  std::tm time;
  int32_t pid;
  int32_t sequence;
  int32_t series;
  int32_t image;
  std::string expected;
};

// Cases show by name in test listings.
void PrintTo(const UidCase& c, std::ostream* os) { *os << c.name; }

// The expected prefix wherever the given root is empty or not usable.
const std::string kOwn = Utils::kOwnUIDRoot;

// A trailing point on the root gives the same result as no point. An unusable root, whether empty,
// holding letters or with a leading-zero component, falls back to kOwn. The next digits attach
// directly to the root, except after a final 0 component, which keeps a separating point. The pid
// and a sequence padded to five digits form one component: 4321 and 7 give 432100007. Series and
// image are appended only when positive.
const UidCase kUids[] = {
    // An odd length gets no "0" appended: padding belongs to the encoder.
    {"ImageOddLength", "1.2.3.", At(2009, 7, 8, 10, 11, 12), 4321, 7, 4, 5, "1.2.37212.907081011.432100007.4.5"},
    {"ImageEvenLength", "1.2.3", At(2009, 7, 8, 10, 11, 12), 4321, 7, 4, 15, "1.2.37212.907081011.432100007.4.15"},
    {"Study", "1.2.3", At(2026, 12, 12, 9, 5, 3), 1, 0, 0, 0, "1.2.37203.2612120905.100000"},
    {"SeriesOnly", "1.2.3", At(2026, 12, 12, 9, 5, 3), 1, 0, 3, 0, "1.2.37203.2612120905.100000.3"},
    {"EmptyRootGivesOwn", "", At(2026, 1, 2, 3, 4, 5), 99, 1, 0, 0, kOwn + "7205.2601020304.9900001"},
    {"RootWithLettersGivesOwn", "1.2.abc", At(2026, 1, 2, 3, 4, 5), 99, 1, 0, 0, kOwn + "7205.2601020304.9900001"},
    {"RootWithLeadingZeroGivesOwn", "1.02.3", At(2026, 1, 2, 3, 4, 5), 99, 1, 0, 0, kOwn + "7205.2601020304.9900001"},
    {"RootEndingInZero", "1.2.0", At(2026, 1, 2, 3, 4, 5), 99, 1, 0, 0, "1.2.0.7205.2601020304.9900001"},
    {"NegativeNumbersLeftOut", "1.2.3", At(2026, 1, 2, 3, 4, 5), 99, 1, -1, -5, "1.2.37205.2601020304.9900001"},
};

class ComposeUidTest : public ::testing::TestWithParam<UidCase> {};

TEST_P(ComposeUidTest, Form) {
  const UidCase& c = GetParam();
  const std::string uid = Utils::ComposeUID(c.root, c.time, c.pid, c.sequence, c.series, c.image);
  EXPECT_EQ(uid, c.expected);
  EXPECT_TRUE(DcmtkAcceptsUid(uid)) << uid;
}

INSTANTIATE_TEST_SUITE_P(Uid, ComposeUidTest, ::testing::ValuesIn(kUids),
                         [](const auto& info) { return std::string(info.param.name); });

// A long root with near-maximal pid, sequence and series would exceed 64 characters. Each of the
// 50 images must then give a different valid "2.25." value.
TEST(ComposeUid, TooLongFormsStayValidAndDistinct) {
  const std::string longRoot = "1.2.826.0.1.3680043.9.7133.1.2.3.4.5.6.7.8.9.10.11.12.13";
  std::set<std::string> uids;
  for (int image = 1; image <= 50; ++image) {
    const std::string uid =
        Utils::ComposeUID(longRoot, At(2026, 1, 2, 3, 4, 5), 4194303, 99999, 2147483647, image);
    EXPECT_TRUE(DcmtkAcceptsUid(uid)) << uid;
    EXPECT_TRUE(uid.starts_with("2.25.")) << uid;
    uids.insert(uid);
  }
  EXPECT_EQ(uids.size(), 50u);
}

class UidProcessTest : public testing::FoundationFixture {};

// The configured root ends in a point. UIDs from both workers must begin with that root, the point
// dropped and the next digits attached directly, and all 10000 must differ.
TEST_F(UidProcessTest, TwoProcessesMakeTenThousandDistinctValidUids) {
  // A configured root of the site's own, with its trailing point.
  platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine)
      .WriteString("Software\\Norvale\\Orvane", "PrefixUID", "1.2.826.0.1.3680043.9.", platform::KeyCreation::CreateKey);
  // folder_ comes from the fixture, and each worker writes its UIDs to its own file, one per line.
  const std::string a = folder_ + "a.txt", b = folder_ + "b.txt";
  auto first = platform::ChildProcess::Start(testing::WorkerPath(), {"uids", "5000", a});
  auto second = platform::ChildProcess::Start(testing::WorkerPath(), {"uids", "5000", b});
  ASSERT_EQ(first.Wait(), 0);
  ASSERT_EQ(second.Wait(), 0);
  std::set<std::string> uids;
  size_t lines = 0;
  for (const std::string& path : {a, b}) {
    std::ifstream in(path);
    for (std::string uid; std::getline(in, uid); ++lines) {
      ASSERT_TRUE(DcmtkAcceptsUid(uid)) << uid;
      ASSERT_TRUE(uid.starts_with("1.2.826.0.1.3680043.972")) << uid;
      uids.insert(uid);
    }
  }
  EXPECT_EQ(lines, 10000u);
  EXPECT_EQ(uids.size(), 10000u);
}

TEST_F(UidProcessTest, ManyUidsInOneProcessAreDistinct) {
  std::set<std::string> uids;
  // GenerateUID must not repeat within one process, even across many calls made in quick
  // succession.
  for (int i = 0; i < 20000; ++i) uids.insert(Utils::GenerateUID(1, 1));
  EXPECT_EQ(uids.size(), 20000u);
}

// Both workers create 500 names each in the same folder. The 1000 distinct names, together with
// 1000 directory entries, show that every name was also created as a file.
TEST_F(UidProcessTest, UniqueNamesOfTwoProcessesNeverCollide) {
  const std::string dir = folder_ + "shared/";
  std::filesystem::create_directories(dir);
  const std::string a = folder_ + "a.txt", b = folder_ + "b.txt";
  auto first = platform::ChildProcess::Start(testing::WorkerPath(), {"names", dir, "500", a});
  auto second = platform::ChildProcess::Start(testing::WorkerPath(), {"names", dir, "500", b});
  ASSERT_EQ(first.Wait(), 0);
  ASSERT_EQ(second.Wait(), 0);
  std::set<std::string> names;
  for (const std::string& path : {a, b}) {
    std::ifstream in(path);
    for (std::string name; std::getline(in, name);) names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1000);
}

}  // namespace
}  // namespace viewer
