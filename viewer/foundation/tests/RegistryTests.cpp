/*
 * Checks the registry module against a per-test store, writing fixture values directly through
 * RegistryStore. ReadRegValue has three outcomes: the value itself; "Error" when the store is
 * reached but the key or value is missing or too long; and "" when the path is refused. Writes
 * succeed only into keys that already exist. Settings reads create a missing value once and never
 * rewrite one that exists, which is shown by comparing each store file's inode and bytes before
 * and after. Machine values, and concurrent writes from two worker processes, are covered too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <platform/ChildProcess.h>
#include <platform/RegistryStore.h>

#include "FoundationFixture.h"
#include "Utils.h"
#include "modRegistry.h"

namespace viewer {
namespace {

// kUserKey is relative to the user root; kUserPath is the same key with the root prefix that
// modRegistry's path arguments carry.
constexpr const char* kUserKey = "Software\\Norvale\\KavrinLite\\View";
constexpr const char* kUserPath = "HKEY_CURRENT_USER\\Software\\Norvale\\KavrinLite\\View";

class RegistryTest : public testing::FoundationFixture {
 protected:
  platform::RegistryStore User() const { return platform::RegistryStore::ForRoot(platform::RegistryRoot::CurrentUser); }
  platform::RegistryStore Machine() const {
    return platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine);
  }
  // Writes a string value and creates the key if needed, so setup never depends on the module
  // under test.
  void Store(const std::string& name, const std::string& value) const {
    User().WriteString(kUserKey, name, value, platform::KeyCreation::CreateKey);
  }
};

// For times of zero or less, the result is empty.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  while (times-- > 0) out += text;
  return out;
}

// When stored is nullopt nothing is written, so the user key exists only if an earlier step
// created it.
struct ReadCase {
  const char* name;
  const char* path;
  std::optional<std::string> stored;  // value "v" under the user key
  std::string expected;
};

// Cases show by name in test listings.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Roots match without regard to case. Leading blanks are dropped, trailing blanks are kept, and
// the value ends at its first NUL. "ż" takes two bytes in UTF-8, so 254 of them are 508 bytes, yet
// they are accepted: the limit of 254 counts characters, and 255 gives "Error". A known root that
// has no store also gives "Error", not the "" of a refused path.
const ReadCase kReads[] = {
    {"Plain", kUserPath, "text", "text"},
    {"LeadingBlanksGoTrailingStay", kUserPath, "  /opt/x  ", "/opt/x  "},
    {"MissingValue", kUserPath, std::nullopt, "Error"},
    {"MissingKey", "HKEY_CURRENT_USER\\Software\\Norvale\\Other", "text", "Error"},
    {"RootInLowerCase", "hkey_current_user\\Software\\Norvale\\KavrinLite\\View", "text", "text"},
    {"TrailingBackslashRefused", "HKEY_CURRENT_USER\\Software\\Norvale\\KavrinLite\\View\\", "text", ""},
    {"NoHkeyPrefixRefused", "Software\\Norvale\\KavrinLite\\View", "text", ""},
    {"UnknownRoot", "HKEY_NOWHERE\\Software", "text", ""},
    {"RootWithoutStore", "HKEY_CLASSES_ROOT\\.htm", "text", "Error"},
    {"Longest254", kUserPath, std::string(254, 'x'), std::string(254, 'x')},
    // Lengths count characters, as in the system's 8-bit code page.
    {"Longest254Polish", kUserPath, Repeat("ż", 254), Repeat("ż", 254)},
    {"TooLong255Polish", kUserPath, Repeat("ż", 255), "Error"},
    {"TooLong255", kUserPath, std::string(255, 'x'), "Error"},
    {"CutAtNul", kUserPath, std::string("ab\0cd", 5), "ab"},
};

class RegistryReadTest : public RegistryTest, public ::testing::WithParamInterface<ReadCase> {};

// With false as the last argument, a refused path is not reported to the notifier.
TEST_P(RegistryReadTest, ReadRegValue) {
  const ReadCase& c = GetParam();
  if (c.stored) Store("v", *c.stored);
  EXPECT_EQ(modRegistry::ReadRegValue(c.path, "v", false), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Registry, RegistryReadTest, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// The returns are -1 for a missing key, which creates no key; 1 once CreateRegKey has made the
// key; 0 for a path refused by its trailing backslash; and -1 for a root that has no store.
TEST_F(RegistryTest, WriteGoesOnlyIntoExistingKeys) {
  EXPECT_EQ(modRegistry::WriteRegValue(kUserPath, "v", "x", false), -1);
  EXPECT_FALSE(User().KeyExists(kUserKey));
  modRegistry::CreateRegKey(kUserPath, false);
  EXPECT_EQ(modRegistry::WriteRegValue(kUserPath, "v", "x", false), 1);
  EXPECT_EQ(modRegistry::ReadRegValue(kUserPath, "v", false), "x");
  EXPECT_EQ(modRegistry::WriteRegValue(std::string(kUserPath) + "\\", "v", "y", false), 0);
  EXPECT_EQ(modRegistry::WriteRegValue("HKEY_CLASSES_ROOT\\x", "v", "y", false), -1);
}

// Both paths are refused for lacking a root prefix, but only the call passing true reaches the
// notifier.
TEST_F(RegistryTest, RefusedPathIsShownOnlyWhenAsked) {
  std::vector<std::string> shown;
  modRegistry::SetRefusedPathNotifier([&](const std::string& path) { shown.push_back(path); });
  modRegistry::ReadRegValue("Software\\x", "v", false);
  modRegistry::ReadRegValue("Software\\y", "v", true);
  modRegistry::SetRefusedPathNotifier(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"Software\\y"});
}

// stored is null when the value must be absent before the read. storedAfter is what must exist
// afterwards, even in the case where the value was missing before.
struct SettingCase {
  const char* name;
  const char* stored;  // nullptr: the section does not exist
  std::string setting;  // what GetAppSetting gives
  std::string userSetting;  // what Utils.GetUserSetting gives with the default "def"
  const char* storedAfter;  // the value in the store afterwards
};

// Cases show by name in test listings.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

// GetAppSetting reads "", "ERROR" and blanks all as empty, and GetUserSetting then falls back to
// its default "def". Only the missing case writes, creating an empty value.
const SettingCase kSettings[] = {
    {"Stored", "1024", "1024", "1024", "1024"},
    {"MissingSectionCreatedEmpty", nullptr, "", "def", ""},
    // A value that exists is never written by a read.
    {"ErrorTextReadsEmptyAndStays", "ERROR", "", "def", "ERROR"},
    {"EmptyKept", "", "", "def", ""},
    {"BlanksReadEmptyAndStay", "   ", "", "def", "   "},
};

class UserSettingTest : public RegistryTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(UserSettingTest, GetAppSettingAndUserSetting) {
  const SettingCase& c = GetParam();
  if (c.stored) Store("Width", c.stored);
  EXPECT_EQ(modRegistry::GetAppSetting("Width", "View", "KavrinLite"), c.setting);
  EXPECT_EQ(Utils::GetUserSetting("Width", "View", "KavrinLite", "def"), c.userSetting);
  // Comparing against an engaged optional requires the value to exist after the reads.
  EXPECT_EQ(User().LookupString(kUserKey, "Width"), std::optional<std::string>(c.storedAfter));
}

INSTANTIATE_TEST_SUITE_P(Registry, UserSettingTest, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// At 300 characters the value is over the 254 limit. The read gives "Error", and the stored text
// is left unchanged rather than replaced by an empty one.
TEST_F(RegistryTest, SettingTooLongToReadIsNotOverwritten) {
  const std::string longText(300, 'p');
  Store("Preset", longText);
  EXPECT_EQ(modRegistry::GetAppSetting("Preset", "View", "KavrinLite"), "Error");
  EXPECT_EQ(User().LookupString(kUserKey, "Preset"), longText);
}

// Identity of a file's content: a rewrite gives the file a new inode even
// when the bytes and the clock's tick stay the same.
struct FileState {
  // Both members stay at their defaults when the file is missing, so two missing files compare
  // equal.
  ino_t inode = 0;
  std::string bytes;
  // A defaulted ==, so equality needs both the same inode and the same bytes.
  bool operator==(const FileState&) const = default;
};

// When stat fails, the default state is returned without opening the file.
FileState StateOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::ifstream in(path, std::ios::binary);
  return {st.st_ino, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

// Values of every kind are stored first: empty, error text, too long, a DWORD, and an empty
// machine PrefixUID. Both store files are snapshotted, and then every reader runs. A missing
// machine value gives "" from GetMDPWD but "Error" from GetMachineValue. Neither file may change,
// since even an identical rewrite would give it a new inode.
TEST_F(RegistryTest, ReadsOfValuesThatExistWriteNothing) {
  Store("Empty", "");
  Store("ErrorText", "error");
  Store("Long", std::string(300, 'l'));
  User().WriteDword(kUserKey, "Number", 7);
  Machine().WriteString("Software\\Norvale\\Orvane", "PrefixUID", "", platform::KeyCreation::CreateKey);
  const auto userFile = User().Folder() / "registry.txt";
  const auto machineFile = Machine().Folder() / "registry.txt";
  const FileState user = StateOf(userFile);
  const FileState machine = StateOf(machineFile);

  for (const char* name : {"Empty", "ErrorText", "Long", "Number"}) {
    modRegistry::GetAppSetting(name, "View", "KavrinLite");
  }
  EXPECT_EQ(modRegistry::GetPrefixUID(), "");
  EXPECT_EQ(modRegistry::GetMDPWD(), "");  // missing: still not created
  EXPECT_EQ(modRegistry::GetMachineValue("Software\\Norvale\\Orvane", "MDPWD", "HKEY_LOCAL_MACHINE"), "Error");
  EXPECT_EQ(StateOf(userFile), user);
  EXPECT_EQ(StateOf(machineFile), machine);
}

// The first read creates the empty value and so changes the file. The second read finds the value
// and must leave the file exactly as the first read left it.
TEST_F(RegistryTest, AMissingSettingIsCreatedOnce) {
  const auto userFile = User().Folder() / "registry.txt";
  EXPECT_EQ(modRegistry::GetAppSetting("Width", "View", "KavrinLite"), "");
  const FileState created = StateOf(userFile);
  EXPECT_EQ(User().LookupString(kUserKey, "Width"), std::optional<std::string>(""));
  EXPECT_EQ(modRegistry::GetAppSetting("Width", "View", "KavrinLite"), "");
  EXPECT_EQ(StateOf(userFile), created);
}

// A save into a section not yet read writes nothing, so the key stays absent. Once GetUserSetting
// has read any name in that section, the same save is stored and reads back.
TEST_F(RegistryTest, SaveWritesOnlyAfterTheSectionWasRead) {
  Utils::SaveUserSetting("Hint", "Help", "no", "");
  EXPECT_FALSE(User().KeyExists("Software\\Norvale\\Orvane\\Help"));
  EXPECT_EQ(Utils::GetUserSetting("Other", "Help", "", "x"), "x");
  Utils::SaveUserSetting("Hint", "Help", "no", "");
  EXPECT_EQ(Utils::GetUserSetting("Hint", "Help", "", "yes"), "no");
}

// Missing machine values read as empty, and reading them never creates the machine store file.
TEST_F(RegistryTest, MachineValues) {
  const char* key = "Software\\Norvale\\Orvane";
  EXPECT_EQ(modRegistry::GetLocalisation(), "");
  EXPECT_EQ(modRegistry::GetPrefixUID(), "");
  // Reading never writes the machine values.
  EXPECT_FALSE(std::filesystem::exists(Machine().Folder() / "registry.txt"));
  // Localisation turns backslashes into slashes and adds one trailing slash; a path with a drive
  // letter gives "".
  for (auto [stored, expected] : {std::pair{"/opt/orvane", "/opt/orvane/"}, {"/opt/orvane/", "/opt/orvane/"},
                                  {"\\opt\\orvane", "/opt/orvane/"}, {"C:\\Orvane", ""}}) {
    Machine().WriteString(key, "Localisation", stored, platform::KeyCreation::CreateKey);
    EXPECT_EQ(modRegistry::GetLocalisation(), expected) << stored;
  }
  // The key already exists from the loop, so no key-creation flag is passed.
  Machine().WriteString(key, "AdminPWD", "a b");
  EXPECT_EQ(modRegistry::GetAdminPWD(), "a b");
  // The root name is matched regardless of case here as well.
  EXPECT_EQ(modRegistry::GetMachineValue(key, "AdminPWD", "hkey_local_machine"), "a b");
}

// Two worker processes each write 150 settings tagged "a" or "b" into the same section at the same
// time. Reading back with the default "lost" shows any write that did not survive.
TEST_F(RegistryTest, TwoProcessesWritingSettingsLoseNothing) {
  constexpr int kCount = 150;
  auto first = platform::ChildProcess::Start(testing::WorkerPath(), {"settings", "a", std::to_string(kCount)});
  auto second = platform::ChildProcess::Start(testing::WorkerPath(), {"settings", "b", std::to_string(kCount)});
  ASSERT_EQ(first.Wait(), 0);
  ASSERT_EQ(second.Wait(), 0);
  for (const char* tag : {"a", "b"})
    for (int i = 0; i < kCount; ++i)
      EXPECT_EQ(Utils::GetUserSetting(std::string(tag) + "-" + std::to_string(i), "Shared", "KavrinLite", "lost"),
                std::to_string(i));
}

}  // namespace
}  // namespace viewer
