// The per-user preset store: groups, stored format, defaults, numbers.

#include <string>

#include <gtest/gtest.h>

#include "PresetStoreScope.h"
#include "Utils.h"
#include "WindowPresetStore.h"

namespace viewer {
namespace {

// Application name given to every settings read and write, so the store under test and the helpers
// below reach the same per-user section.
constexpr const char* kApp = "KavrinLite";

// Returns the raw stored text of one group under "View". The empty default makes a missing group
// read as "".
std::string Value(const std::string& group) { return Utils::GetUserSetting("View", group, kApp, ""); }
// A setting is written only into a key that exists; reading creates it.
void Store(const std::string& group, const std::string& value) {
  Value(group);
  Utils::SaveUserSetting("View", group, value, kApp);
}

// Seven presets as the editor writes them.
std::string SevenPresets(const std::string& first) {
  // The caller supplies the whole first row, including its trailing tab. Rows 2 to 7 follow as
  // "Pn\tn\t(100n)\t"; for example, row 7 is "P7\t7\t700\t", which later tests read back as
  // widths[6] == 700.
  std::string value = first;
  for (int n = 2; n <= 7; ++n) value += "P" + std::to_string(n) + "\t" + std::to_string(n) + "\t" + std::to_string(100 * n) + "\t";
  return value;
}

// Members are built in declaration order, so scope exists before store is constructed and outlives
// it on teardown.
class WindowPresetStoreTest : public ::testing::Test {
 public:
  testing::PresetStoreScope scope;
  WindowPresetStore store{kApp};
};

// One modality's built-in list, expected when nothing is stored: the first and seventh names plus
// the first centre and width.
struct DefaultCase {
  const char* name;
  const char* modality;
  const char* firstName;
  const char* lastName;
  int centre;
  int width;
};

// Lets gtest print a parameter by its name field instead of dumping the struct's bytes.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

// The "ct" row expects the same list as "CT". For MR the default names follow the case of the
// modality string as given ("W_mr1" for "mr"). Ultrasound gets the same 2000/4000 pair as MR.
const DefaultCase kDefaults[] = {
    {"Ct", "CT", "P.F.", "Ears", 50, 120},
    {"LowerCaseCt", "ct", "P.F.", "Ears", 50, 120},
    {"Mr", "MR", "W_MR1", "W_MR7", 2000, 4000},
    {"LowerCaseMr", "mr", "W_mr1", "W_mr7", 2000, 4000},
    {"Ultrasound", "US", "W_US1", "W_US7", 2000, 4000},
};

class Defaults : public WindowPresetStoreTest, public ::testing::WithParamInterface<DefaultCase> {};

// Nothing is written first, so the list must come from the built-in defaults. Only slots 0 and 6
// of the seven are checked.
TEST_P(Defaults, ComeWhenNothingIsStored) {
  const PresetList list = store.GetValuesFromReg(GetParam().modality);
  EXPECT_EQ(list.names[0], GetParam().firstName);
  EXPECT_EQ(list.centres[0], GetParam().centre);
  EXPECT_EQ(list.widths[0], GetParam().width);
  EXPECT_EQ(list.names[6], GetParam().lastName);
}

// Test names come from the case's name field, e.g. Modalities/Defaults.LowerCaseMr.
INSTANTIATE_TEST_SUITE_P(Modalities, Defaults, ::testing::ValuesIn(kDefaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the CT built-in list: slot 5 has centre -600 and width 1600, and slot 6 is "Ears" with
// width 4095.
TEST_F(WindowPresetStoreTest, BuiltInCtListIsTheOneOfTheMenu) {
  const PresetList list = store.GetValuesFromReg("CT");
  EXPECT_EQ(list.names[6], "Ears");
  EXPECT_EQ(list.centres[5], -600);
  EXPECT_EQ(list.widths[5], 1600);
  EXPECT_EQ(list.widths[6], 4095);
}

// Reading an absent group leaves it present but empty. A value stored later under "MR" is what a
// read with lower-case "mr" returns.
TEST_F(WindowPresetStoreTest, ReadingAMissingGroupCreatesItEmpty) {
  store.GetValuesFromReg("MR");
  EXPECT_EQ(Value("MR"), "");
  // Written afterwards, the group is read back.
  Store("MR", SevenPresets("Brain\t40\t80\t"));
  const PresetList list = store.GetValuesFromReg("mr");
  EXPECT_EQ(list.names[0], "Brain");
  EXPECT_EQ(list.centres[0], 40);
  EXPECT_EQ(list.widths[6], 700);
}

// Maps a modality string to the settings group that its read must come from.
struct GroupCase {
  const char* modality;
  const char* group;
};
// An empty modality prints as "Empty" because PrintToStringParamName needs a non-empty,
// alphanumeric test name.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << (*c.modality ? c.modality : "Empty"); }

// CT, MR, CR, XA, NM and DX each read their own group, while "US" and "" fall to "Other". The "ct"
// row shows that case is ignored.
const GroupCase kGroups[] = {{"MR", "MR"}, {"ct", "CT"}, {"CR", "CR"}, {"XA", "XA"}, {"NM", "NM"},
                             {"DX", "DX"}, {"US", "Other"}, {"", "Other"}};

class Groups : public WindowPresetStoreTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Groups, ReaderPicksTheModalitysGroup) {
  // The value is stored under the group name and read through the modality; getting "Mine" back
  // proves which group was chosen.
  Store(GetParam().group, SevenPresets("Mine\t1\t2\t"));
  EXPECT_EQ(store.GetValuesFromReg(GetParam().modality).names[0], "Mine");
}

INSTANTIATE_TEST_SUITE_P(Modalities, Groups, ::testing::ValuesIn(kGroups), ::testing::PrintToStringParamName());

struct NumberCase {
  const char* name;
  const char* centre;
  const char* width;
  int readCentre;
  int readWidth;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// Leading digits are read and trailing letters dropped ("12abc" gives 12). No number gives centre
// 0 and width 1000, as does a width of 0 or below. "2.5" reads 2 and "3,5" reads 4, so both '.'
// and ',' work as the decimal mark, with halves rounded to even. 99999 is clamped to 32767.
const NumberCase kNumbers[] = {
    {"Plain", "-600", "1600", -600, 1600},
    {"TrailingLetters", "12abc", "12abc", 12, 12},
    {"NoNumber", "abc", "abc", 0, 1000},
    {"ZeroWidth", "5", "0", 5, 1000},
    {"NegativeWidth", "5", "-3", 5, 1000},
    {"HalfToEven", "2.5", "3,5", 2, 4},
    {"TooLarge", "99999", "99999", 32767, 32767},
};

class StoredNumbers : public WindowPresetStoreTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(StoredNumbers, ReadAsTheNumberAtTheirStart) {
  // Only the first row carries the case; rows 2 to 7 are well formed, so the value still holds
  // seven presets.
  Store("CT", SevenPresets(std::string("N\t") + GetParam().centre + "\t" + GetParam().width + "\t"));
  const PresetList list = store.GetValuesFromReg("CT");
  EXPECT_EQ(list.centres[0], GetParam().readCentre);
  EXPECT_EQ(list.widths[0], GetParam().readWidth);
}

INSTANTIATE_TEST_SUITE_P(Fields, StoredNumbers, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// Leading spaces are stripped only at the very start of the whole value, so the second name keeps
// its two spaces.
TEST_F(WindowPresetStoreTest, OnlyTheFirstNameLosesLeadingSpaces) {
  std::string value = "  First\t1\t2\t  Second\t3\t4\t";
  for (int n = 3; n <= 7; ++n) value += "x\t1\t2\t";
  Store("NM", value);
  const PresetList list = store.GetValuesFromReg("NM");
  EXPECT_EQ(list.names[0], "First");
  EXPECT_EQ(list.names[1], "  Second");
}

// A value with one row is ignored entirely, so the CT built-ins ("P.F." first) are returned.
TEST_F(WindowPresetStoreTest, ValueWithFewerThanSevenPresetsReadsAsEmpty) {
  Store("CT", "Only\t1\t2\t");
  EXPECT_EQ(store.GetValuesFromReg("CT").names[0], "P.F.");
}

// Seven valid rows plus 300 extra characters: Read returns "" and GetValuesFromReg falls back to
// the MR built-ins.
TEST_F(WindowPresetStoreTest, ValueTooLongToReadIsNoStoredValue) {
  Store("MR", SevenPresets("A\t1\t2\t") + std::string(300, 'x'));
  EXPECT_EQ(store.Read("MR"), "");
  EXPECT_EQ(store.GetValuesFromReg("MR").names[0], "W_MR1");
  EXPECT_EQ(store.GetValuesFromReg("MR").widths[0], 4000);
}

// Compose fills an empty row with "Name_" + group + its 1-based row number (index 2 gives
// "Name_MR3"), centre 1000 and width 2000. Widths "0", "-5" and "abc" become 2000, while "12abc"
// and a non-empty centre such as "b" are kept as written.
TEST_F(WindowPresetStoreTest, ComposeFillsEmptyFieldsAndBadWidths) {
  PresetRows rows;
  for (auto& row : rows) row = {"n", "1", "2"};
  rows[2] = {"", "", ""};
  rows[3] = {"a", "b", "0"};
  rows[4] = {"a", "b", "-5"};
  rows[5] = {"a", "b", "abc"};
  rows[6] = {"a", "b", "12abc"};
  EXPECT_EQ(WindowPresetStore::Compose(rows, "MR"),
            "n\t1\t2\tn\t1\t2\tName_MR3\t1000\t2000\ta\tb\t2000\ta\tb\t2000\ta\tb\t2000\ta\tb\t12abc\t");
}

// Writing "DX" lands in the "CR" group and "US" in "Other", leaving "DX" empty, even though
// reading "DX" uses its own group. Each row is "w\t1\t2\t", six characters, hence the substr
// length.
TEST_F(WindowPresetStoreTest, WriteGoesToTheEntrysGroup) {
  PresetRows rows;
  for (auto& row : rows) row = {"w", "1", "2"};
  store.Write("DX", rows);
  store.Write("US", rows);
  EXPECT_EQ(Value("CR").substr(0, 6), "w\t1\t2\t");
  EXPECT_EQ(Value("Other").substr(0, 6), "w\t1\t2\t");
  EXPECT_EQ(Value("DX"), "");
}

}  // namespace
}  // namespace viewer
