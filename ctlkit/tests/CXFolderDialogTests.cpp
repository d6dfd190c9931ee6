/*
 * Tests CXFolderDialog, a picker for folders and/or files. It covers the filter list the dialog
 * builds from its selection flags and its "description|pattern||" filter string, and the mapping
 * from list labels to paths. It also covers what a typed or selected name does to the file-name
 * box and to OK, and the history kept under a registry key. The ShowDirDlg wrapper is tested as
 * well. Most tests call OnInitDialog first and then drive the handlers directly. The others run
 * the dialog modally through a ScriptedResponder, which answers message boxes, drives the modal
 * form and collects the prompts and errors. PickerTest points XDG_CONFIG_HOME at a scratch folder
 * so the registry values written land there.
 */
#include <ctlkit/CXFolderDialog.h>
#include <ctlkit/FolderPickerForm.h>
#include <ctlkit/WinTypes.h>

#include <orvane/RegistryFunctions.h>

#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include <gtest/gtest.h>
#include <testing/ScratchDir.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace ctlkit {
namespace {

namespace fs = std::filesystem;

// One filter row: the selection flags and filter string, and the expected entry count, first
// description and starting mode.
struct FilterCase {
  const char* name;
  unsigned flags;
  const char* filter;
  const char* firstDescription;
  size_t count;
  bool folderMode;
};

// Flag 1 lists only folders and ignores any filter. Flag 2 lists files, using "Wszystkie pliki
// (*.*)" when no filter is given. 0 behaves like 2. With both flags, no filter means folder mode
// and a filter means file mode. Flags 6 with no filter leave the list empty. The string
// "Teksty|*.txt|Obrazy|*.bmp;*.jpg||" yields two entries.
const FilterCase kFilters[] = {
    {"FoldersWhateverTheFilter", 1, "Teksty|*.txt||", "Same katalogi", 1, true},
    {"FilesWithoutFilter", 2, nullptr, "Wszystkie pliki (*.*)", 1, false},
    {"FilesWithFilter", 2, "Teksty|*.txt|Obrazy|*.bmp;*.jpg||", "Teksty", 2, false},
    {"NoKindActsAsFiles", 0, "", "Wszystkie pliki (*.*)", 1, false},
    {"BothWithoutFilterShowFolders", 3, nullptr, "Same katalogi", 1, true},
    {"BothWithFilter", 3, "Teksty|*.txt||", "Teksty", 1, false},
    {"OtherBitsKeepTheFilter", 6, nullptr, "", 0, false},
};

class PickerFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(PickerFilters, FollowTheSelectionFlags) {
  const auto& c = GetParam();
  CXFolderDialog dialog(nullptr, c.flags, nullptr, c.filter);
  ASSERT_EQ(dialog.Filters().size(), c.count);
  // With no entries there is no first description to compare.
  if (c.count) {
    EXPECT_EQ(dialog.Filters()[0].description, c.firstDescription);
  }
  EXPECT_EQ(dialog.FolderMode(), c.folderMode);
}

INSTANTIATE_TEST_SUITE_P(FolderPicker, PickerFilters, testing::ValuesIn(kFilters),
                         [](const testing::TestParamInfo<FilterCase>& i) { return std::string(i.param.name); });

struct LabelCase {
  const char* name;
  const char* label;
  const char* path;
};

// A trailing "(X:)" mark stands for the drive root "X:/", and only the last bracket counts:
// "Raport (2009) (D:)" gives "D:/". A bracket without a drive, or the unclosed "(C:", is an
// ordinary name joined to the parent "/dane".
const LabelCase kLabels[] = {
    {"DriveMark", "Dysk lokalny (C:)", "C:/"},
    {"SecondBracketIsTheDrive", "Raport (2009) (D:)", "D:/"},
    {"BracketWithoutDrive", "Raport (2009)", "/dane/Raport (2009)"},
    {"PlainFolder", "Projekty", "/dane/Projekty"},
    {"TooShortMark", "Dysk (C:", "/dane/Dysk (C:"},
};

class PickerLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(PickerLabels, GiveThePathOfTheItem) {
  EXPECT_EQ(CXFolderDialog::PathOfLabel("/dane", GetParam().label), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(FolderPicker, PickerLabels, testing::ValuesIn(kLabels),
                         [](const testing::TestParamInfo<LabelCase>& i) { return std::string(i.param.name); });

// A folder "Dane" with "Projekty" and a file in it, and a registry of the user's own.
class PickerTest : public testing::Test {
 protected:
  // Builds Dane/Projekty and Dane/raport.txt. It remembers whether XDG_CONFIG_HOME was set at all,
  // not just its value, so TearDown can unset it again rather than leave it empty.
  void SetUp() override {
    dane_ = root_ / "Dane";
    fs::create_directories(dane_ / "Projekty");
    std::ofstream(dane_ / "raport.txt") << "x";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    saved_ = old ? old : "";
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  // Reads one value of the test key into a 300-byte buffer. Any non-zero status turns into the
  // "<missing>" marker.
  static std::string Stored(const char* name) {
    char buffer[300] = {};
    if (orvane::GetRegKeyString(orvane::HKEY_CURRENT_USER, "Software\\Test\\Picker", name, buffer) != 0)
      return "<missing>";
    return buffer;
  }
  // scratch_ is declared before root_, and members are built in declaration order, so root_ can be
  // initialised from scratch_.Path().
  testing_fixtures::ScratchDir scratch_{"ctlkit-picker"};
  fs::path root_ = scratch_.Path(), dane_;
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(PickerTest, SelectingAFolderPutsItsPathIntoTheBox) {
  CXFolderDialog dialog(nullptr, XFD_FOLDERS, dane_.c_str());
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.ShownFolder(), dane_.string());
  // Folder mode lists only Projekty; raport.txt is left out.
  EXPECT_EQ(dialog.ListEntries(), (std::vector<std::string>{"Projekty"}));
  // A selected name becomes its full path in the box. No selection puts the shown folder itself
  // there. A name that is not in the folder empties the box.
  dialog.OnSelectionChange(std::string("Projekty"));
  EXPECT_EQ(dialog.FileNameText(), (dane_ / "Projekty").string());
  dialog.OnSelectionChange(std::nullopt);
  EXPECT_EQ(dialog.FileNameText(), dane_.string());
  dialog.OnSelectionChange(std::string("Nie ma"));
  EXPECT_EQ(dialog.FileNameText(), "");
}

TEST_F(PickerTest, OpenAcceptsOnlyWhatTheFlagsAllow) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // The initial path is a file, so the dialog shows its folder Dane, and typed names are resolved
  // against it.
  CXFolderDialog files(nullptr, XFD_FILES, (dane_ / "raport.txt").c_str());
  files.OnInitDialog();
  files.SetFileNameText("Projekty");  // a folder: not for a file picker
  EXPECT_FALSE(files.OnOK());
  files.SetFileNameText("raport.txt");
  EXPECT_TRUE(files.OnOK());
  EXPECT_EQ(files.GetPath(), (dane_ / "raport.txt").string());
  files.SetFileNameText("");
  EXPECT_FALSE(files.OnOK());
  // None of these refusals asked the user anything; they only kept the dialog open.
  EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(PickerTest, MissingPathIsReportedAndThePickerStays) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // The one expected message box is answered with Ok.
  responder.AnswerMessageBox(platform::Ok);
  CXFolderDialog dialog(nullptr, XFD_FOLDERS | XFD_FILES, dane_.c_str(), "Wszystko|*.*||");
  dialog.OnInitDialog();
  dialog.SetFileNameText("X:\\Stary");
  // An inaccessible path is reported once and OnOK returns false, so the picker stays open.
  EXPECT_FALSE(dialog.OnOK());
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].Prompt, "The folder 'X:\\Stary' isn't accessible.");
}

TEST_F(PickerTest, HistoryEntryOpensItsParentFolder) {
  // A history entry opens its parent folder with a trailing slash, whether it names a folder or a
  // file; the root stays "/".
  EXPECT_EQ(CXFolderDialog::HistoryTarget((dane_ / "Projekty").string()), dane_.string() + "/");
  EXPECT_EQ(CXFolderDialog::HistoryTarget((dane_ / "raport.txt").string()), dane_.string() + "/");
  EXPECT_EQ(CXFolderDialog::HistoryTarget("/"), "/");
}

TEST_F(PickerTest, NullBufferReturnsTwoWithoutShowing) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // A null output buffer returns 2 for both values of the last argument and never shows the
  // dialog.
  EXPECT_EQ(ShowDirDlg(nullptr, 10, 1, nullptr, nullptr, nullptr, "T", nullptr, nullptr, false), 2);
  EXPECT_EQ(ShowDirDlg(nullptr, 10, 1, nullptr, nullptr, nullptr, "T", nullptr, nullptr, true), 2);
  EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(PickerTest, ChosenPathIsCutToTheBufferAndRemembered) {
  const std::string chosen = (dane_ / "Projekty").string();
  // The path must be longer than the 10-byte buffer so the cut is exercised.
  ASSERT_GT(chosen.size(), 10u);
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.DriveModalForm([&](platform::Form& form) {
    auto& picker = dynamic_cast<FolderPickerForm&>(form);
    EXPECT_EQ(picker.Caption(), "Wybierz katalog");
    picker.txtFileName.SetText(chosen);
    picker.cmdOpen.PerformClick();
  });
  char out[10];
  // Filling with 'z' would expose a missing terminator in the string read back below.
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(ShowDirDlg(out, sizeof out, 1, dane_.c_str(), nullptr, nullptr, "Wybierz katalog",
                       "Software\\Test\\Picker", "Dir", false),
            0);
  // Nine characters plus the terminator fill the ten bytes.
  EXPECT_EQ(std::string(out), chosen.substr(0, 9));
  EXPECT_TRUE(responder.Errors().empty());
  // The chosen path is saved as the history entry "Dir0000", the value name followed by a
  // four-digit index.
  EXPECT_EQ(Stored("Dir0000"), chosen);
  // An initial folder was given, so the current entry is not written.
  EXPECT_EQ(Stored("Dir"), "<missing>");
}

TEST_F(PickerTest, CancelReturnsOne) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.DriveModalForm([](platform::Form& form) {
    dynamic_cast<FolderPickerForm&>(form).cmdCancel.PerformClick();
  });
  // Cancel returns 1 and leaves the caller's buffer untouched.
  char out[64] = "unchanged";
  EXPECT_EQ(ShowDirDlg(out, sizeof out, 2, dane_.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, false), 1);
  EXPECT_STREQ(out, "unchanged");
}

TEST_F(PickerTest, WithoutInitialFolderTheLastEntryIsRestored) {
  ASSERT_EQ(orvane::SetRegKeyString(orvane::HKEY_CURRENT_USER, "Software\\Test\\Picker", "Dir0000",
                                    (dane_ / "Projekty").c_str()),
            0);
  ASSERT_EQ(orvane::SetRegKeyString(orvane::HKEY_CURRENT_USER, "Software\\Test\\Picker", "Dir",
                                    (dane_ / "Projekty").c_str()),
            0);
  // No initial folder is given, so the stored current entry decides what opens. The first history
  // row gets selected, and its parent folder is shown.
  CXFolderDialog dialog(nullptr, XFD_FOLDERS);
  dialog.SetHistoryData("Software\\Test\\Picker", "Dir");
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.History().GetCurSel(), 0);
  EXPECT_EQ(dialog.ShownFolder(), dane_.string());
  EXPECT_EQ(dialog.FileNameText(), dane_.string() + "/");
}

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

TEST_F(PickerTest, ChangingToTheFolderFilterEmptiesTheBox) {
  // The second filter, "Katalogi" with pattern ".", is the folder entry. The initial file
  // raport.txt starts the dialog in file mode.
  CXFolderDialog dialog(nullptr, XFD_FOLDERS | XFD_FILES, (dane_ / "raport.txt").c_str(), "Teksty|*.txt|Katalogi|.||");
  dialog.OnInitDialog();
  EXPECT_FALSE(dialog.FolderMode());
  EXPECT_EQ(dialog.ListEntries(), (std::vector<std::string>{"Projekty", "raport.txt"}));
  dialog.SetFileNameText("raport.txt");
  // Type index 2 selects the folder entry, so the dialog switches to folder mode, the file name is
  // cleared from the box and the list drops raport.txt.
  dialog.OnTypeChange(2);
  EXPECT_TRUE(dialog.FolderMode());
  EXPECT_EQ(dialog.FileNameText(), "");
  EXPECT_EQ(dialog.ListEntries(), (std::vector<std::string>{"Projekty"}));
  dialog.SetFileNameText("x");
  // Choosing the folder entry again, while already in folder mode, leaves the typed text alone.
  dialog.OnTypeChange(2);
  EXPECT_EQ(dialog.FileNameText(), "x");
}

// The history row's list, opened by the user, shows as many rows as the
// drop size asks (10 unless set), fewer when it holds fewer entries.
struct DropCase {
  const char* name;
  int entries;
  int dropSize;  // 0: not set
  int rows;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

const DropCase kDrops[] = {
    {"DropSizeOfFour", 12, 4, 4},
    {"UnsetShowsTen", 12, 0, 10},
    {"FewerEntriesThanRows", 3, 4, 3},
};

class PickerDropSize : public PickerTest, public testing::WithParamInterface<DropCase> {};

TEST_P(PickerDropSize, TheOpenHistoryShowsItsRows) {
  const DropCase& c = GetParam();
  // Writes entries Dir0000, Dir0001 and so on, matching the picker's own value naming; the folders
  // they name need not exist.
  for (int i = 0; i < c.entries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Dir%04d", i);
    ASSERT_EQ(orvane::SetRegKeyString(orvane::HKEY_CURRENT_USER, "Software\\Test\\Picker", name,
                                      (dane_ / ("F" + std::to_string(i))).c_str()),
              0);
  }
  CXFolderDialog dialog(nullptr, XFD_FOLDERS, dane_.c_str());
  dialog.SetHistoryData("Software\\Test\\Picker", "Dir");
  if (c.dropSize > 0) dialog.SetDropSize(c.dropSize);
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  int listed = -1;
  bool openBefore = true;
  int shown = -1;
  // The form is driven from inside DoModal. The results are copied to locals and checked after
  // DoModal returns. Cancelling at the end is what makes DoModal return IDCANCEL.
  responder.DriveModalForm([&](platform::Form& form) {
    auto& history = dynamic_cast<FolderPickerForm&>(form).cmbHistory;
    listed = history.ListCount();
    openBefore = history.DroppedDown();
    platform::Simulate::Click(history);
    shown = history.DroppedRows();
    dynamic_cast<FolderPickerForm&>(form).cmdCancel.PerformClick();
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors()[0];
  EXPECT_EQ(listed, c.entries);
  EXPECT_FALSE(openBefore);
  EXPECT_EQ(shown, c.rows);
}

INSTANTIATE_TEST_SUITE_P(FolderPicker, PickerDropSize, testing::ValuesIn(kDrops),
                         [](const testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ctlkit
