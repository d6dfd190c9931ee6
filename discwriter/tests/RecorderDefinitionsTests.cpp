/*
 * Tests how recorder definitions are read from the suite's orvane.inf: lookup by name or by
 * number, type decoding, following a Dbase entry to its real recorder, and where the file is
 * looked for. SuiteFolders writes the file before each test. Lookup captures the outputs
 * FindRecorderDefinition writes, starting them at values no lookup produces so that untouched
 * outputs stand out. A found recorder in section RecorderN is numbered N + 1, and 0 means nothing
 * was found.
 */
#include "SuiteFolders.h"
#include "TraceCapture.h"

#include <discwriter/RecorderDefinitions.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>

namespace {

using discwriter::CDB_GetRealRecorderID;
using discwriter::DecodeRecorderType;
using discwriter::FindRecorderDefinition;
using discwriter::testing::RecorderSection;
using discwriter::testing::SuiteFolders;

// What one lookup gave; the outputs start with values no lookup writes.
struct Found {
  int result = -99;
  std::string address = "untouched";
  int port = -99;
  bool directBurn = true;
  int type = -99;
};

template <class Key>
Found Lookup(Key key) {
  // Takes either a name or a number as key. The address buffer is filled with 'u' and terminated,
  // and it is copied only on success, so a failed lookup keeps "untouched".
  Found f;
  char address[128];
  std::memset(address, 'u', sizeof address);
  address[127] = '\0';
  f.result = FindRecorderDefinition(key, address, &f.port, &f.directBurn, &f.type);
  if (f.result != 0) f.address = address;
  return f;
}

// Section 4 reuses the name RIM, so a name lookup must take the lowest section. Recorder7 has no
// port line, Recorder8 has no address, and rim differs from RIM only in case.
const std::string kRecorders =
    RecorderSection(0, "RIM", "Rimage", 7001, "DirectBurn=yes\r\n") +
    RecorderSection(1, "NERO1", "NERO", 7002) +                           // DirectBurn missing
    RecorderSection(2, "NERO2", "nero", 7003, "DirectBurn=no\r\n") +
    RecorderSection(3, "DB", "Dbase", 7004, "RecorderID=NERO2\r\n") +
    RecorderSection(4, "RIM", "Nero", 7005) +                             // a second "RIM" loses
    RecorderSection(5, "ODD", "tape", 7006) +
    RecorderSection(6, "DBLOST", "DBASE", 7007, "RecorderID=NOBODY\r\n") +
    "[Recorder7]\r\nRecorderName=NOPORT\r\nRecorderAddress=10.1.2.3\r\nRecorderType=Rimage\r\n"
    "[Recorder8]\r\nRecorderName=rim\r\nRecorderType=Rimage\r\n" +       // no address
    RecorderSection(9, "TENTH", "Rimage", 7010);

class DiscwriterRecorders : public ::testing::Test {
 protected:
  void SetUp() override { folders_.WriteOrvaneInf(kRecorders); }
  SuiteFolders folders_;
};

struct NameCase {
  const char* name;
  const char* recorder;
  int number;
  int port;
  int type;
  bool directBurn;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// Results are the section index plus one, so DB in Recorder3 is 4 and TENTH in Recorder9 is 10. A
// missing port becomes INT_MIN. directBurn is false for Rimage even with DirectBurn=yes and true
// for NERO1, which has no DirectBurn line. Failed lookups leave -99 and true.
const NameCase kNames[] = {
    {"RimageLowestIndexWins", "RIM", 1, 7001, discwriter::kRecorderRimage, false},
    {"NeroInCapitalsBurnsDirectlyByDefault", "NERO1", 2, 7002, discwriter::kRecorderNero, true},
    {"NeroWithDirectBurnOff", "NERO2", 3, 7003, discwriter::kRecorderNero, false},
    {"DbaseInSectionThreeIsNumberFour", "DB", 4, 7004, discwriter::kRecorderDbase, false},
    {"UnknownTypeIsZero", "ODD", 6, 7006, discwriter::kRecorderUnknown, false},
    {"MissingPortIsTheSmallestInteger", "NOPORT", 8, INT_MIN, discwriter::kRecorderRimage, false},
    {"TenthSection", "TENTH", 10, 7010, discwriter::kRecorderRimage, false},
    {"NamesCompareWithCase", "rim", 9, INT_MIN, discwriter::kRecorderRimage, false},
    {"NoSuchName", "NONE", 0, -99, -99, true},
    {"EmptyNameNeverMatches", "", 0, -99, -99, true},
};

class DiscwriterRecorderNames : public DiscwriterRecorders, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DiscwriterRecorderNames, FindTheirSection) {
  const NameCase& c = GetParam();
  const Found f = Lookup(c.recorder);
  EXPECT_EQ(f.result, c.number);
  EXPECT_EQ(f.port, c.port);
  EXPECT_EQ(f.type, c.type);
  EXPECT_EQ(f.directBurn, c.directBurn);
}

INSTANTIATE_TEST_SUITE_P(Lookups, DiscwriterRecorderNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscwriterRecorders, ByNumberReadsTheSameSectionAsByName) {
  for (const char* name : {"RIM", "NERO1", "DB", "NOPORT", "TENTH"}) {
    // The number lookup uses the name lookup's result, so both must read the same section.
    const Found byName = Lookup(name);
    const Found byNumber = Lookup(byName.result);
    EXPECT_EQ(byNumber.result, byName.result) << name;
    EXPECT_EQ(byNumber.port, byName.port) << name;
    EXPECT_EQ(byNumber.type, byName.type) << name;
    EXPECT_EQ(byNumber.directBurn, byName.directBurn) << name;
    EXPECT_EQ(byNumber.address, byName.address) << name;
  }
  // Number 8 is Recorder7, whose address is 10.1.2.3.
  EXPECT_EQ(Lookup(8).address, "10.1.2.3");
}

TEST_F(DiscwriterRecorders, NumbersOutsideOneToTenOrWithoutAddressFindNothing) {
  discwriter::testing::TraceCapture traces;
  // Only 1 to 10 are valid numbers, and a number out of range leaves the port untouched.
  for (const int number : {-1, 0, 11}) {
    const Found f = Lookup(number);
    EXPECT_EQ(f.result, 0) << number;
    EXPECT_EQ(f.port, -99) << number;
  }
  // Number 9 is Recorder8, which has no address. It is not found by number although the name rim
  // finds it, and the trace names the section.
  EXPECT_EQ(Lookup(9).result, 0);
  EXPECT_TRUE(traces.Contains("Nagrywarka Recorder8 nie jest zdefiniowana"));
}

TEST_F(DiscwriterRecorders, NullNameFindsNothing) {
  EXPECT_EQ(Lookup(static_cast<const char*>(nullptr)).result, 0);
}

TEST_F(DiscwriterRecorders, AddressIsCutTo127Characters) {
  // A 300-character address must be cut to 127 characters plus the terminator.
  folders_.WriteOrvaneInf("[Recorder0]\r\nRecorderName=LONG\r\nRecorderAddress=" + std::string(300, 'a') + "\r\n");
  char address[129];
  address[128] = '#';
  int port = 0, type = 0;
  bool direct = false;
  ASSERT_EQ(FindRecorderDefinition("LONG", address, &port, &direct, &type), 1);
  EXPECT_EQ(std::string(address), std::string(127, 'a'));
  // The byte after the 128-byte buffer keeps its marker.
  EXPECT_EQ(address[128], '#');  // nothing beyond the 128 bytes was written
}

TEST_F(DiscwriterRecorders, MissingSearchTraceNamesTheFile) {
  discwriter::testing::TraceCapture traces;
  Lookup("NONE");
  // A failed name search writes a trace naming the device and the file.
  EXPECT_TRUE(traces.Contains("FindRecorderDefinition, CANNOT find device NONE in file "));
}

struct RealCase {
  const char* name;
  int number;
  int real;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

// Number 4 is DB, whose RecorderID NERO2 is number 3. Number 7 is DBLOST, whose RecorderID names
// no section, which gives 0. Other numbers, including 0, -5 and 12, come back unchanged.
const RealCase kReal[] = {
    {"DbaseGivesItsRealRecorder", 4, 3},
    {"DbaseInCapitals", 7, 0},  // its RecorderID names nobody
    {"RimageIsItself", 1, 1},
    {"Zero", 0, 0},
    {"Negative", -5, -5},
    {"BeyondTheSections", 12, 12},
};

class DiscwriterRealRecorder : public DiscwriterRecorders, public ::testing::WithParamInterface<RealCase> {};

TEST_P(DiscwriterRealRecorder, FollowsDbaseEntries) { EXPECT_EQ(CDB_GetRealRecorderID(GetParam().number), GetParam().real); }

INSTANTIATE_TEST_SUITE_P(Numbers, DiscwriterRealRecorder, ::testing::ValuesIn(kReal),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypeCase {
  const char* name;
  const char* text;
  int code;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

// Decoding ignores case but needs the whole word, so nero2 gives 0. Rimage, Nero and Dbase decode
// to 1, 3 and 5.
const TypeCase kTypes[] = {
    {"Rimage", "Rimage", 1}, {"RimageLower", "rimage", 1}, {"NeroUpper", "NERO", 3},
    {"Dbase", "dBase", 5},   {"Empty", "", 0},             {"Other", "nero2", 0},
};

class DiscwriterRecorderTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DiscwriterRecorderTypes, DecodeIgnoringCase) { EXPECT_EQ(DecodeRecorderType(GetParam().text), GetParam().code); }

INSTANTIATE_TEST_SUITE_P(Names, DiscwriterRecorderTypes, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiscwriterRecorderFile, TheCurrentFoldersFileComesFirst) {
  SuiteFolders folders;
  folders.WriteOrvaneInf(RecorderSection(0, "X", "Rimage", 1));
  // The working folder's section 2 wins over the installation folder's section 0, so the result is
  // 3.
  folders.WriteOrvaneInfInWork(RecorderSection(2, "X", "Rimage", 2));
  EXPECT_EQ(Lookup("X").result, 3);
}

TEST(DiscwriterRecorderFile, WithoutAFileNothingIsFound) {
  SuiteFolders folders;
  discwriter::testing::TraceCapture traces;
  // With no file, name lookups, number lookups and the real-recorder mapping all give 0, and a
  // trace is written.
  EXPECT_EQ(Lookup("X").result, 0);
  EXPECT_EQ(Lookup(1).result, 0);
  EXPECT_EQ(CDB_GetRealRecorderID(0), 0);
  EXPECT_TRUE(traces.Contains("FindRecorderDefinition: Nie ma pliku konfiguracyjnego orvane"));
}

TEST(DiscwriterRecorderFile, WithoutAnInstallationFolderNothingIsFound) {
  SuiteFolders folders;
  folders.WriteOrvaneInf(RecorderSection(0, "X", "Rimage", 1));
  // Removes the installation folder's registration, so the file written above can no longer be
  // found.
  folders.Unregister();
  discwriter::testing::TraceCapture traces;
  EXPECT_EQ(Lookup("X").result, 0);
  EXPECT_TRUE(traces.Contains("FindRecorderDefinition: Brak zdefinowanej ścieżki do orvane.inf w rejestrach"));
}

// discwriter reads the suite's file and never rewrites it.
TEST(DiscwriterRecorderFile, LookupsLeaveTheFileAsItWas) {
  // Reads by name, by number and through the real-recorder mapping must leave the file byte for
  // byte as written, including its comment line and CRLF endings.
  SuiteFolders folders;
  const std::string text = "; recorders\r\n" + RecorderSection(0, "X", "Nero", 1);
  folders.WriteOrvaneInf(text);
  Lookup("X");
  Lookup(1);
  CDB_GetRealRecorderID(1);
  EXPECT_EQ(discwriter::testing::ReadFile(folders.Installation() / "orvane.inf"), text);
}

}  // namespace
