/*
 * Checks FirstRunSetup and the starts that rely on it. The node file tests cover which arcnema.txt
 * Config points to when the original is read-only and copies may exist in the user's settings
 * folder or the temporary folder. Other tests check that the node list survives an emptied
 * temporary folder across main-window starts, and how the component list is read, filtered and
 * registered once per user. Files are placed under the fixture's folder_, with prog_ as the
 * program folder, and each copy's write time is set relative to one shared instant.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <platform/Services.h>

#include "AppInfo.h"
#include "DicomServers.h"
#include "clsDicomServer.h"
#include "frmKavrinLite.h"
#include "Config.h"
#include "FirstRunSetup.h"
#include "MainWindowFixture.h"
#include "Utils.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using Outcome = ComponentRegistration::Outcome;

// No file, or a file written an hour after or an hour before the original.
enum class Copy { None, Newer, Older };

struct NodeFileCase {
  const char* name;
  bool originalReadOnly;
  Copy copy;      // the user's copy in his settings folder
  Copy oldCopy;   // the copy an earlier version made in the temporary folder
  bool copyUsed;
  const char* usedText;  // what the node file in use then holds
};

// A writable original is used where it is. A read-only original is used through the
// settings-folder copy. That copy is kept when newer and refreshed from the original when older. A
// newer temporary-folder copy is taken over, and an older one leads to a refresh. A newer settings
// copy wins over a newer temporary one.
const NodeFileCase kNodeFiles[] = {
    {"WritableUsedWhereItIs", false, Copy::None, Copy::None, false, "original"},
    {"ReadOnlyCopiedOnce", true, Copy::None, Copy::None, true, "original"},
    {"UsersNewerCopyKept", true, Copy::Newer, Copy::None, true, "edited"},
    {"UsersOlderCopyRefreshed", true, Copy::Older, Copy::None, true, "original"},
    {"NewerCopyInTheTemporaryFolderTakenOver", true, Copy::None, Copy::Newer, true, "old copy"},
    {"OlderCopyInTheTemporaryFolderRefreshed", true, Copy::None, Copy::Older, true, "original"},
    {"CopyInTheSettingsFolderWins", true, Copy::Newer, Copy::Newer, true, "edited"},
};

void PrintTo(const NodeFileCase& c, std::ostream* os) { *os << c.name; }

class NodeFileTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<NodeFileCase> {};

TEST_P(NodeFileTest, ReadOnlyNodeFileIsUsedThroughTheUsersCopy) {
  const NodeFileCase& c = GetParam();
  const std::string original = WriteFile("disc/arcnema.txt", "original");
  Config::SetArcNemaFile(original);
  Config::SetTempDir(folder_ + "user-tmp/");
  const std::string copy = folder_ + "user/kavrin/arcnema.txt";
  // One instant serves all write times, so the one-hour gaps decide the order, not the clock.
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(original, now);
  auto place = [&](Copy kind, const char* relative, const char* text) {
    if (kind == Copy::None) return;
    fs::last_write_time(WriteFile(relative, text), now + std::chrono::hours(kind == Copy::Newer ? 1 : -1));
  };
  place(c.copy, "user/kavrin/arcnema.txt", "edited");
  place(c.oldCopy, "user-tmp/arcnema.txt", "old copy");
  if (c.originalReadOnly) fs::permissions(original, fs::perms::owner_read, fs::perm_options::replace);

  MainWindowState state;
  FirstRunSetup(state, prog_).PrepareServersFile();
  EXPECT_EQ(Config::ArcNemaFile(), c.copyUsed ? copy : original);
  EXPECT_EQ(ReadFile(Config::ArcNemaFile()), c.usedText);
  if (c.copyUsed) {
    // The copy in use is writable even though the original is not.
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none);
  }
  // The temporary-folder copy is only read, never changed.
  if (c.oldCopy != Copy::None) EXPECT_EQ(ReadFile(folder_ + "user-tmp/arcnema.txt"), "old copy") << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(NodeFiles, NodeFileTest, ::testing::ValuesIn(kNodeFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's own node list lives with his settings: a reboot that empties
// the temporary folder takes nothing of it.
class NodeListTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    DicomServers::Reset();
  }
  void TearDown() override {
    DicomServers::Reset();
    MainWindowFixture::TearDown();
  }
  // The main window's start on the standard disc, which reads the node list.
  void Start() {
    DicomServers::Reset();
    frmKavrinLite form(HandOverWindows{}, [] {}, prog_);
    form.SetCommandLine(WriteStandardDisc("disc"));
    form.Load();
    ASSERT_FALSE(form.Ended());
    form.plcOK_Click();
  }
  // One tab-separated node line ending in CRLF.
  static constexpr const char* kNode = "PACS\tPACS_AE\t127.0.0.1\t104\tKAVRIN\r\n";
};

TEST_F(NodeListTest, AnEmptiedTemporaryFolderKeepsTheNodes) {
  Start();
  ASSERT_EQ(DicomServers::UpperBound(), 0);
  clsDicomServer node;
  node.Name = "PACS";
  node.CalledAETitle = "PACS_AE";
  node.ip = "127.0.0.1";
  node.Port = "104";
  DicomServers::List().push_back(node);
  // Saved the way the node editor saves; the assertion requires 0 as the result.
  ASSERT_EQ(Config::SaveDicomServers(Config::ArcNemaFile()), 0);  // as the node editor saves

  fs::remove_all(root_ / "tmp");  // the reboot
  fs::create_directories(root_ / "tmp");
  Start();
  ASSERT_EQ(DicomServers::UpperBound(), 1);
  EXPECT_EQ(DicomServers::List()[0].Name, "PACS");
  // The list in use is the settings folder's copy, which the emptied temporary folder left alone.
  EXPECT_EQ(Config::ArcNemaFile(), folder_ + "user/kavrin/arcnema.txt");
}

TEST_F(NodeListTest, AListLeftInTheTemporaryFolderByAnEarlierVersionIsTakenOver) {
  const std::string old = Utils::GetTempPath() + "arcnema.txt";
  // A list left in the temporary folder is copied byte for byte into the settings folder on the
  // first start.
  std::ofstream(old, std::ios::binary) << "# nodes\r\n" << kNode;
  Start();
  ASSERT_EQ(DicomServers::UpperBound(), 1);
  EXPECT_EQ(ReadFile(folder_ + "user/kavrin/arcnema.txt"), ReadFile(old));
  EXPECT_TRUE(fs::exists(old)) << "the old list is left as it was";

  // From then on the user's list is his settings folder's, whatever the old one holds.
  std::ofstream(old, std::ios::binary) << "# nodes\r\n";
  Start();
  EXPECT_EQ(DicomServers::UpperBound(), 1);
}

using FirstRunTest = testing::MainWindowFixture;

// Only bare names from the program folder register, in list order. A quoted name keeps its comma,
// names with a path, a drive or ".." are refused, and an absent file is Missing. Each registered
// name is stored per user with its full path, and the FirstTime marker is set to 1. With the
// first-run check on, a second call registers nothing; with it off, all 8 items run again. No
// message box is asked.
TEST_F(FirstRunTest, OnlyBareNamesFromTheProgramFolderAreRegisteredOncePerUser) {
  for (const char* name : {"a.ocx", "b.dll", "c,d.dll"}) WriteFile(std::string("prog/") + name, "component");
  WriteFile("prog/List.txt", "a.ocx,b.dll\n\"c,d.dll\"\n\n../evil.dll\nsub/x.dll\nC:\\w.dll\n..\nmissing.dll\n");
  MainWindowState state;
  FirstRunSetup setup(state, prog_);
  const auto done = setup.SelfRegisterComponents("List.txt", true);
  std::vector<std::pair<std::string, Outcome>> got;
  for (const auto& r : done) got.emplace_back(r.Name, r.What);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Outcome>>{{"a.ocx", Outcome::Registered},
                                                                {"b.dll", Outcome::Registered},
                                                                {"c,d.dll", Outcome::Registered},
                                                                {"../evil.dll", Outcome::Refused},
                                                                {"sub/x.dll", Outcome::Refused},
                                                                {"C:\\w.dll", Outcome::Refused},
                                                                {"..", Outcome::Refused},
                                                                {"missing.dll", Outcome::Missing}}));
  EXPECT_EQ(Utils::GetUserSetting("a.ocx", FirstRunSetup::kComponentsSection, AppInfo::Title(), ""),
            prog_ + "a.ocx");
  EXPECT_EQ(Utils::GetUserSetting("FirstTime", "StartUp", AppInfo::Title(), ""), "1");
  EXPECT_TRUE(setup.SelfRegisterComponents("List.txt", true).empty()) << "the second start registers nothing";
  EXPECT_EQ(setup.SelfRegisterComponents("List.txt", false).size(), 8u) << "without the first-run test it does";
  EXPECT_TRUE(responder_.Asked().empty());
}

// The FirstTime marker is set even when no list exists, so a list that appears later is not read
// while the check is on. A blank list name gives nothing even with the check off.
TEST_F(FirstRunTest, MarkerIsSetBeforeTheListIsLookedFor) {
  MainWindowState state;
  FirstRunSetup setup(state, prog_);
  EXPECT_TRUE(setup.SelfRegisterComponents("List.txt", true).empty());
  WriteFile("prog/a.ocx", "component");
  WriteFile("prog/List.txt", "a.ocx\n");
  EXPECT_TRUE(setup.SelfRegisterComponents("List.txt", true).empty());
  EXPECT_TRUE(setup.SelfRegisterComponents("   ", false).empty());
}

struct ListCase {
  const char* name;
  std::string text;
  size_t items;
  const char* last;
};

// c1.dll up to c<count>.dll, one per CRLF line.
std::string Names(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "c" + std::to_string(i) + ".dll\r\n";
  return text;
}

// Forty lines give 37 items, ending at c37.dll. "a,,b" plus a blank line gives a, an empty item, b
// and the blank line's empty item, and nothing follows the last line end. A quoted comma stays
// inside its item, and a last line without a line end still counts.
const ListCase kLists[] = {
    {"FortyNamesGiveThirtySeven", Names(40), 37, "c37.dll"},
    {"EmptyItemsCount", "a,,b\n\n", 4, ""},
    {"QuotedCommaStays", "\"x,y\",z", 2, "z"},
    {"NoLineEndAtTheEnd", "a\nb", 2, "b"},
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class RegisterListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(RegisterListTest, ItemsEndAtLineEndsAndCommas) {
  const auto items = FirstRunSetup::ReadListItems(GetParam().text);
  ASSERT_EQ(items.size(), GetParam().items);
  EXPECT_EQ(items.back(), GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Lists, RegisterListTest, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
