/*
 * Tests a combo box that keeps a history of texts and saves it, with its current text, as per-user
 * registry values under a section and a name prefix. The fixture gives every test a fresh
 * temporary directory as XDG_CONFIG_HOME and restores the variable afterwards. Put and Get reach
 * the values directly, so a test can seed entries before LoadHistory, or check what SaveHistory
 * and ClearHistory wrote. The section and prefix given to LoadHistory decide the behaviour: a
 * named prefix trims and merges entries, and an empty section turns saving off.
 */
#include <ctlkit/CHistoryCombo.h>

#include <orvane/RegistryFunctions.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ctlkit {
namespace {

namespace fs = std::filesystem;

// Each test gets its own registry of the current user.
class HistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The name joins the process id and the test name, so no two tests of a run share a directory;
    // remove_all first drops leftovers of an earlier run with the same name.
    dir_ = fs::temp_directory_path() / ("ctlkit-history-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Both the old text and whether the variable existed are kept, because TearDown must tell an
    // unset variable from an empty one when it puts it back.
    saved_ = old ? old : "";
    hadOld_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }
  static void Put(const char* name, const char* value) {
    ASSERT_EQ(orvane::SetRegKeyString(orvane::HKEY_CURRENT_USER, kSection, name, value), 0);
  }
  static std::string Get(const char* name) {
    char buffer[300] = {};
    // A failed read yields "<missing>", which lets the tests tell an absent value from one saved
    // as empty.
    if (orvane::GetRegKeyString(orvane::HKEY_CURRENT_USER, kSection, name, buffer) != 0) return "<missing>";
    return buffer;
  }
  static std::vector<std::string> Items(const CHistoryCombo& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.GetCount(); ++i) out.push_back(c.GetLBText(i));
    return out;
  }
  static constexpr const char* kSection = "Software\\Orvane\\Picker";
  fs::path dir_;
  std::string saved_;
  bool hadOld_ = false;
};

using Texts = std::vector<std::string>;

// Each add goes to index 0 and becomes the current entry. "d:\\dane" matches "D:\\Dane" without
// regard to case, so the older copy leaves and the newer spelling stays. Text of spaces only is
// refused with -1.
TEST_F(HistoryTest, AddTrimsAndKeepsOneCopyInTheNewerCase) {
  CHistoryCombo combo;
  combo.LoadHistory(kSection, "P");
  EXPECT_EQ(combo.AddString("  D:\\Dane  "), 0);
  EXPECT_EQ(combo.AddString("C:\\Inne"), 0);
  EXPECT_EQ(combo.AddString("d:\\dane"), 0);
  EXPECT_EQ(Items(combo), (Texts{"d:\\dane", "C:\\Inne"}));
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.AddString("   "), -1);
}

// With a limit of 20 the list holds e19 down to e0; "new" pushes out e0, so e1 ends up at index
// 19.
TEST_F(HistoryTest, FullListDropsTheOldest) {
  CHistoryCombo combo;
  combo.LoadHistory(kSection, "P");
  combo.SetMaxHistoryItems(20);
  for (int i = 0; i < 20; ++i) combo.AddString(("e" + std::to_string(i)).c_str());
  combo.AddString("new");
  EXPECT_EQ(combo.GetCount(), 20);
  EXPECT_EQ(combo.GetLBText(0), "new");
  EXPECT_EQ(combo.GetLBText(19), "e1");
}

// The list is [/a, /b]. The save names entries by the prefix plus a four-digit index, writes
// nothing past the last one, and stores the current text under the bare prefix; a reload returns
// that text and reselects its entry.
TEST_F(HistoryTest, SavedLayoutAndRestoredCurrentEntry) {
  CHistoryCombo combo;
  combo.LoadHistory(kSection, "Dir");
  combo.AddString("/b");
  combo.AddString("/a");
  combo.SetCurSel(1);
  combo.SaveHistory(false);
  EXPECT_EQ(Get("Dir0000"), "/a");
  EXPECT_EQ(Get("Dir0001"), "/b");
  EXPECT_EQ(Get("Dir0002"), "<missing>");
  EXPECT_EQ(Get("Dir"), "/b");

  CHistoryCombo again;
  EXPECT_EQ(again.LoadHistory(kSection, "Dir"), "/b");
  EXPECT_EQ(Items(again), (Texts{"/a", "/b"}));
  EXPECT_EQ(again.GetCurSel(), 1);
}

TEST_F(HistoryTest, EmptyPrefixNamesEntriesByNumberAndCurrentAsLast) {
  CHistoryCombo combo;
  // With an empty prefix, entries are named by number alone and the current text goes under
  // "Last".
  combo.LoadHistory(kSection, "");
  combo.AddString("x");
  combo.AddString("x");  // a plain add: appended, duplicates kept
  EXPECT_EQ(Items(combo), (Texts{"x", "x"}));
  // The current text that is saved comes from the window, even when no entry holds it.
  combo.SetWindowText("typed");
  combo.SaveHistory(false);
  EXPECT_EQ(Get("0000"), "x");
  EXPECT_EQ(Get("0001"), "x");
  EXPECT_EQ(Get("Last"), "typed");
}

// Loading stops at the first empty value, so "four" after the gap is never read.
TEST_F(HistoryTest, LoadStopsAtTheFirstEmptyValue) {
  Put("P0000", "one");
  Put("P0001", "two");
  Put("P0002", "");
  Put("P0003", "four");
  CHistoryCombo combo;
  EXPECT_EQ(combo.LoadHistory(kSection, "P", false), "");
  EXPECT_EQ(Items(combo), (Texts{"one", "two"}));
}

TEST_F(HistoryTest, CheckAccessSkipsMissingPathsButGoesOn) {
  const fs::path kept = dir_ / "kept";
  fs::create_directories(kept);
  Put("P0000", (dir_ / "gone").c_str());
  Put("P0001", kept.c_str());
  CHistoryCombo combo;
  // With access checks on, an entry naming a missing path is skipped and loading goes on, unlike
  // an empty value, which ends it.
  combo.SetCheckAccess(true);
  combo.LoadHistory(kSection, "P", false);
  EXPECT_EQ(Items(combo), (Texts{kept.string()}));
}

TEST_F(HistoryTest, ShorterSaveEmptiesTheStaleEntries) {
  for (int i = 0; i < 8; ++i) Put(("P000" + std::to_string(i)).c_str(), ("old" + std::to_string(i)).c_str());
  CHistoryCombo combo;
  combo.LoadHistory(kSection, "P", false);
  // With the limit lowered to 5, the save writes five entries and overwrites P0005 to P0007 with
  // empty values instead of removing them. That is why Get returns "" there, and why the reload
  // stops with 5 entries.
  combo.SetMaxHistoryItems(5);
  combo.SaveHistory(false);
  EXPECT_EQ(Get("P0004"), "old4");
  EXPECT_EQ(Get("P0005"), "");
  EXPECT_EQ(Get("P0007"), "");
  CHistoryCombo again;
  again.LoadHistory(kSection, "P", false);
  EXPECT_EQ(again.GetCount(), 5);
}

TEST_F(HistoryTest, ClearKeepsTheRegistryUnlessAsked) {
  Put("P0000", "one");
  Put("P", "one");
  CHistoryCombo combo;
  combo.LoadHistory(kSection, "P");
  // With false only the list is emptied; with true the saved entries and the current value are
  // also emptied, though still present.
  combo.ClearHistory(false);
  EXPECT_EQ(combo.GetCount(), 0);
  EXPECT_EQ(Get("P0000"), "one");
  combo.ClearHistory(true);
  EXPECT_EQ(Get("P0000"), "");
  EXPECT_EQ(Get("P"), "");
}

TEST_F(HistoryTest, TooLongValueEndsTheList) {
  Put("P0000", "one");
  Put("P0001", std::string(300, 'x').c_str());
  Put("P0002", "three");
  CHistoryCombo combo;
  // A 300-character value ends the load as an empty one would.
  combo.LoadHistory(kSection, "P", false);
  EXPECT_EQ(Items(combo), (Texts{"one"}));
}

TEST_F(HistoryTest, WithoutSectionItIsAPlainComboBox) {
  CHistoryCombo combo;
  // Without a section no merging happens, so the second " a " lands at index 1, and saving writes
  // nothing.
  EXPECT_EQ(combo.LoadHistory("", "P"), "");
  EXPECT_EQ(combo.AddString(" a "), 0);
  EXPECT_EQ(combo.AddString(" a "), 1);
  combo.SaveHistory(true);
  EXPECT_EQ(Get("P0000"), "<missing>");
}

// The drop size is shown when the user opens the list (the folder picker's tests).
TEST_F(HistoryTest, OnlyAnAllowedSortKeepsTheSortedStyle) {
  CHistoryCombo combo;
  // The default combo strips CBS_SORT and keeps the other style bits; one constructed with true
  // keeps it.
  EXPECT_EQ(combo.PreCreateWindow(CBS_DROPDOWN | CBS_SORT), unsigned{CBS_DROPDOWN});
  EXPECT_EQ(CHistoryCombo(true).PreCreateWindow(CBS_DROPDOWN | CBS_SORT), unsigned{CBS_DROPDOWN | CBS_SORT});
}

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

TEST_F(HistoryTest, ListOfNoEntriesKeepsNothing) {
  CHistoryCombo combo;
  combo.LoadHistory(kSection, "P");
  // With a limit of 0, AddString still reports index 0, but nothing is kept, selected or saved.
  combo.SetMaxHistoryItems(0);
  EXPECT_EQ(combo.AddString("a"), 0);
  EXPECT_EQ(combo.GetCount(), 0);
  EXPECT_EQ(combo.GetCurSel(), -1);
  combo.SaveHistory(true);
  EXPECT_EQ(Get("P0000"), "<missing>");
}

}  // namespace
}  // namespace ctlkit
