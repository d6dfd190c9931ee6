/*
 * Checks the library's debug and version exports: SetDebugLevel keeps a level's low 16 bits read
 * as signed, TestDLL answers the library version whatever arguments it gets, and SetDebugFileName
 * and SetDebugFlag take extreme arguments.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include <dicomcore/FrameExports.h>
#include <dicomcore/ResultCodes.h>

#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;

struct LevelCase {
  const char* name;
  std::int32_t level;
  std::int32_t result;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// Only the low 16 bits of a level count, read as signed.
const LevelCase kLevels[] = {
    {"Small", 5, 5}, {"Above16Bits", 70000, 4464}, {"AllOnes", 65535, -1}, {"Exactly65536", 65536, 0},
};

class SetDebugLevelTest : public testing::TestWithParam<LevelCase> {};

// 70000 is 0x11170, whose low 16 bits 0x1170 give 4464; 65535 is 0xFFFF, which read as signed is
// -1.
TEST_P(SetDebugLevelTest, KeepsTheLow16Bits) {
  EXPECT_EQ(GetParam().result, SetDebugLevel(GetParam().level));
}

INSTANTIATE_TEST_SUITE_P(Levels, SetDebugLevelTest, testing::ValuesIn(kLevels), CaseName());

TEST(TestDLL, AlwaysAnswersTheVersion) {
  EXPECT_EQ(0x02800018, Result::LibraryVersion);
  EXPECT_EQ(Result::LibraryVersion, TestDLL(0, nullptr));
  EXPECT_EQ(Result::LibraryVersion, TestDLL(0, nullptr));
  EXPECT_EQ(Result::LibraryVersion, TestDLL(5, "KavrinLite"));
  EXPECT_EQ(Result::LibraryVersion, TestDLL(0, "KavrinLite"));
  EXPECT_EQ(Result::LibraryVersion, TestDLL(65536, nullptr));
  EXPECT_EQ(Result::LibraryVersion, TestDLL(7, nullptr));
}

TEST(SetDebugFileName, TakesNamesLongerThanItsBuffer) {
  const std::string longName(5000, 'x');
  EXPECT_EQ(Result::Ok, SetDebugFileName(longName.c_str()));
  EXPECT_EQ(Result::Ok, SetDebugFileName(nullptr));
  // SetDebugFlag returns the flag it was given, negative values included.
  EXPECT_EQ(-17, SetDebugFlag(-17));
}

}  // namespace
