#include <orvane/RegistryFunctions.h>

#include "RegistryFolders.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace orvane {

// Found beside RootKey, so a failing case's line names the root.
static void PrintTo(RootKey root, std::ostream* os) {
  *os << (root == HKEY_LOCAL_MACHINE ? "LocalMachine" : "CurrentUser");
}

namespace {

using testing::RegistryFolders;
using testing::TraceCapture;

// Each case runs once per root, with fresh folders.
class RegistryFunctionsTest : public ::testing::TestWithParam<HKEY> {
 protected:
  RegistryFolders folders_;
};

TEST_P(RegistryFunctionsTest, WritesCreateKeysAndReadBack) {
  TraceCapture traces;
  EXPECT_EQ(SetRegKeyString(GetParam(), "Software\\Norvale\\Picker", "Last", "/media/cdrom/"), kRegistryOk);
  EXPECT_EQ(SetRegKeyInt(GetParam(), "Software\\Norvale\\Picker", "Count", -3), kRegistryOk);
  // Successful writes leave no trace.
  EXPECT_TRUE(traces.All().empty());
  char text[kRegistryTextSize] = {};
  // Lower-case key and value names find what was written with capitals.
  EXPECT_EQ(GetRegKeyString(GetParam(), "software\\norvale\\picker", "last", text), kRegistryOk);
  EXPECT_STREQ(text, "/media/cdrom/");
  std::int32_t number = 0;
  EXPECT_EQ(GetRegKeyInt(GetParam(), "Software/Norvale/Picker", "Count", &number), kRegistryOk);
  EXPECT_EQ(number, -3);
}

// stringCode and intCode are the expected returns of GetRegKeyString and GetRegKeyInt; trace is a
// fragment the traces must contain.
struct ReadFailureCase {
  const char* name;
  const char* subkey;
  const char* value;
  int stringCode;
  int intCode;
  const char* trace;
};

void PrintTo(const ReadFailureCase& c, std::ostream* os) { *os << c.name; }

// The key holds Text (a short text), Long (300 characters) and Number.
const ReadFailureCase kReadFailures[] = {
    {"MissingKey", "Software\\None", "Text", kRegistryNotFound, kRegistryNotFound, "RegOpenKeyEx - subkey Software\\None, keyname Text"},
    {"MissingValue", "Software\\Norvale", "None", kRegistryNotFound, kRegistryNotFound, "RegQueryValueEx - subkey Software\\Norvale, keyname None"},
    {"TextTooLongForBuffer", "Software\\Norvale", "Long", kRegistryMoreData, kRegistryMoreData, "RegQueryValueEx"},
    {"TextInPlaceOfNumber", "Software\\Norvale", "Text", kRegistryOk, kRegistryMoreData, "[GetRegKeyInt] - RegQueryValueEx"},
};

class RegistryReadFailureTest : public ::testing::TestWithParam<ReadFailureCase> {
 protected:
  RegistryFolders folders_;
};

TEST_P(RegistryReadFailureTest, LeavesOutputAlone) {
  const ReadFailureCase& c = GetParam();
  ASSERT_EQ(SetRegKeyString(HKEY_CURRENT_USER, "Software\\Norvale", "Text", "abc"), kRegistryOk);
  // A 300-character value is longer than the text buffer, so it reads back as kRegistryMoreData.
  ASSERT_EQ(SetRegKeyString(HKEY_CURRENT_USER, "Software\\Norvale", "Long", std::string(300, 'x').c_str()),
            kRegistryOk);
  TraceCapture traces;
  char text[kRegistryTextSize];
  // Filling with '#' shows whether a read wrote anything. It is checked only on failure, since
  // text read as text succeeds.
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(GetRegKeyString(HKEY_CURRENT_USER, c.subkey, c.value, text), c.stringCode);
  if (c.stringCode != kRegistryOk) {
  EXPECT_EQ(text[0], '#');
  }
  std::int32_t number = 77;
  EXPECT_EQ(GetRegKeyInt(HKEY_CURRENT_USER, c.subkey, c.value, &number), c.intCode);
  // The number keeps 77 in every case, including a text value read as a number.
  EXPECT_EQ(number, 77);
  EXPECT_TRUE(traces.Contains(c.trace));
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryReadFailureTest, ::testing::ValuesIn(kReadFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter names come from the PrintTo above, as LocalMachine and CurrentUser.
INSTANTIATE_TEST_SUITE_P(Roots, RegistryFunctionsTest, ::testing::Values(HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER),
                         ::testing::PrintToStringParamName());

// A value written under the user root is not found under the machine root.
TEST(RegistryRootsTest, RootsAreApart) {
  RegistryFolders folders;
  ASSERT_EQ(SetRegKeyString(HKEY_CURRENT_USER, "Software\\Norvale", "Only", "user"), kRegistryOk);
  char text[kRegistryTextSize] = {};
  EXPECT_EQ(GetRegKeyString(HKEY_LOCAL_MACHINE, "Software\\Norvale", "Only", text), kRegistryNotFound);
}

}  // namespace
}  // namespace orvane
