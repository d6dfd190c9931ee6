#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <platform/Services.h>

#include "AppInfo.h"
#include "Config.h"
#include "FirstRunSetup.h"
#include "MainWindowFixture.h"
#include "Utils.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using Outcome = ComponentRegistration::Outcome;

enum class Copy { None, Newer, Older };

struct NodeFileCase {
  const char* name;
  bool originalReadOnly;
  Copy copy;
  bool copyUsed;
  const char* usedText;  // what the node file in use then holds
};

const NodeFileCase kNodeFiles[] = {
    {"WritableUsedWhereItIs", false, Copy::None, false, "original"},
    {"ReadOnlyCopiedOnce", true, Copy::None, true, "original"},
    {"UsersNewerCopyKept", true, Copy::Newer, true, "edited"},
    {"UsersOlderCopyRefreshed", true, Copy::Older, true, "original"},
};

void PrintTo(const NodeFileCase& c, std::ostream* os) { *os << c.name; }

class NodeFileTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<NodeFileCase> {};

TEST_P(NodeFileTest, ReadOnlyNodeFileIsUsedThroughTheUsersCopy) {
  const NodeFileCase& c = GetParam();
  const std::string original = WriteFile("disc/arcnema.txt", "original");
  Config::SetArcNemaFile(original);
  Config::SetTempDir(folder_ + "user-tmp/");
  const std::string copy = folder_ + "user-tmp/arcnema.txt";
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(original, now);
  if (c.copy != Copy::None) {
    WriteFile("user-tmp/arcnema.txt", "edited");
    fs::last_write_time(copy, now + std::chrono::hours(c.copy == Copy::Newer ? 1 : -1));
  }
  if (c.originalReadOnly) fs::permissions(original, fs::perms::owner_read, fs::perm_options::replace);

  MainWindowState state;
  FirstRunSetup(state, prog_).PrepareServersFile();
  EXPECT_EQ(Config::ArcNemaFile(), c.copyUsed ? copy : original);
  EXPECT_EQ(ReadFile(Config::ArcNemaFile()), c.usedText);
  if (c.copyUsed) {
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none);
  }
}

INSTANTIATE_TEST_SUITE_P(NodeFiles, NodeFileTest, ::testing::ValuesIn(kNodeFiles),
                         [](const auto& info) { return std::string(info.param.name); });

using FirstRunTest = testing::MainWindowFixture;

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

std::string Names(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "c" + std::to_string(i) + ".dll\r\n";
  return text;
}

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
