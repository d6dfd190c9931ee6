// Lookup-table and palette files: listed, chosen, applied to the active
// pane, dropped again, and an image's own table saved as a file.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include "../EnvironmentScope.h"
#include "../FakeWindowView.h"
#include "DCMclass.h"
#include "FakeTableViews.h"
#include "LookupTableFile.h"
#include "LookupTables.h"
#include "PaneRenderer.h"
#include "TableFixtures.h"
#include "ViewerState.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentScope;
using testing::FakePaneRenderView;
using testing::FakeTablesView;
using testing::LutSpec;
using testing::RampImage;
using testing::SaveLutFile;
using testing::SavePaletteFile;
using testing::ShowOneSeries;
using testing::WithLut;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;

// The chooser lambda records how often it ran, its caption, the names offered and the preselected
// index, then returns choice. The tests set choice as a 1-based pick, or -1 to cancel.
class LookupTablesTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Points the state's temp prefix into the environment's temp folder for this test.
    state.sTempPrefix = env.Temp() + "frmImageNew";
    // Both folders exist but are empty, so a list load finds a folder with no files unless a test
    // saves some.
    fs::create_directories(luts);
    fs::create_directories(pals);
  }

  // Always writes to the same image.dcm, so a second Show overwrites the first image. It opens the
  // file as a one-file series and renders pane 0 with the current window (1, 1). The rendered
  // picture is handed to the fake view.
  std::string Show(const ImageSpec& spec) {
    const std::string file = (dir.Path() / "image.dcm").string();
    testing_fixtures::WriteImage(spec, file);
    ShowOneSeries(state, {file});
    view.ShowPicture(0, renderer.DispImage(0, file, *state.CWindowing().CurrentWin(1, 1), -1, -1));
    return file;
  }

  // The grey level the pane shows for image column `column` of the 16-column ramp.
  int Level(int column) const {
    const platform::Picture& picture = view.shown.at(0);
    const auto info = picture.GetObject();
    // Samples the centre of the column. For example, with width 256 and column 5: 5.5 * 256 / 16 =
    // 88. The red channel serves as the grey level.
    const int x = static_cast<int>((column + 0.5) * info.Width / 16);
    const platform::Color c = picture.PixelAt(x, info.Height / 2);
    return platform::RedOf(c);
  }

  EnvironmentScope env;
  ScratchDir dir{"tables"};
  fs::path luts = dir.Path() / "luts";
  fs::path pals = dir.Path() / "pals";
  ViewerState state;
  FakePaneRenderView view;
  FakeTablesView tablesView{view};
  PaneRenderer renderer{state, view};
  int32_t choice = -1;
  int chooserShown = 0;
  std::string caption;
  std::vector<std::string> offered;
  int32_t preselected = -1;
  LookupTables tables{state, renderer, tablesView,
                      [this](const std::string& c, const std::vector<std::string>& names, int32_t pre) {
                        ++chooserShown;
                        caption = c;
                        offered = names;
                        preselected = pre;
                        return choice;
                      }};
};

// --- lists ---------------------------------------------------------------------------

TEST_F(LookupTablesTest, OffersTheFirstSeventeenFilesInNameOrder) {
  // Writes 18 tables t00 to t17 with two-digit numbers, so name order is number order. Only the
  // first 17 are expected, and t03 gets an empty name.
  for (int i = 0; i < 18; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%02d.lut", i);
    LutSpec lut{{2, 0, 12}, {0, 4095}, {}, "TABLE " + std::to_string(i)};
    if (i == 3) lut.name.clear();
    SaveLutFile(lut, luts / name);
  }
  // A valid table under a .txt name, which must not be counted.
  SaveLutFile({{2, 0, 12}, {0, 4095}, {}, "NOT A LUT FILE"}, luts / "other.txt");
  // The folder is given with a trailing slash and still lists 17.
  EXPECT_EQ(tables.LoadLUTList(luts.string() + "/"), 17);
  EXPECT_EQ(state.LUTCount, 17);
  Show(RampImage("CT"));
  tables.mnutLUT_Click();
  ASSERT_EQ(offered.size(), 17u);
  EXPECT_EQ(caption, "Dostępne tablice LUT");
  EXPECT_EQ(offered[0], "TABLE 0");
  // A nameless table falls back to its file name.
  EXPECT_EQ(offered[3], "t03.lut") << "a table without a name is offered under its file's name";
  EXPECT_EQ(offered[16], "TABLE 16");
}

// An empty folder and a missing one, the latter given with a backslash, both list 0. Neither menu
// item then shows the chooser.
TEST_F(LookupTablesTest, EmptyOrMissingFoldersGiveNoTablesAndTheItemsDoNothing) {
  EXPECT_EQ(tables.LoadLUTList(luts.string() + "/"), 0);
  EXPECT_EQ(tables.LoadPALList((dir.Path() / "none").string() + "\\"), 0);
  Show(RampImage("CT"));
  tables.mnutLUT_Click();
  tables.mnutPAL_Click();
  EXPECT_EQ(chooserShown, 0);
}

// --- applying a table -----------------------------------------------------------------------

struct ApplyCase {
  const char* name;
  LutSpec lut;
};

// Narrows each word of the 256-entry step table to one byte for the packed-bytes case.
std::vector<uint8_t> StepBytes() {
  const auto words = testing::StepTable(255);
  return std::vector<uint8_t>(words.begin(), words.end());
}

// Threshold tables: stored values below 1024 black, from 1024 on white.
const ApplyCase kApplyCases[] = {
    {"Bits8", {{4096, 0, 8}, testing::StepTable(255), {}}},
    {"Bits8PackedBytes", {{4096, 0, 8}, {}, StepBytes()}},
    {"Bits12", {{4096, 0, 12}, testing::StepTable(4095), {}}},
    {"Bits16AboveSignedRange", {{4096, 0, 16}, testing::StepTable(65535), {}}},
    {"CountZeroFor65536Entries", {{0, 0, 16}, testing::StepTable(65535, 65536), {}}},
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class AppliedTables : public LookupTablesTest, public ::testing::WithParamInterface<ApplyCase> {};

// a.lut sorts before b.lut, so the case's table is offered second and picked with choice 2.
TEST_P(AppliedTables, ThePaneShowsItsValuesThroughTheChosenFile) {
  const LutSpec& lut = GetParam().lut;
  SaveLutFile({{2, 0, 12}, {0, 4095}, {}, "FIRST"}, luts / "a.lut");
  SaveLutFile(lut, luts / "b.lut");
  ASSERT_EQ(tables.LoadLUTList(luts.string()), 2);
  Show(RampImage("CT"));
  // Checks the ramp is dark at column 5 without a table, so the later bright reading must come
  // from the table.
  ASSERT_LT(Level(5), 120) << "the ramp rises slowly without a table";

  choice = 2;
  tables.mnutLUT_Click();
  EXPECT_EQ(state.CurrentLUT, 2);
  EXPECT_TRUE(state.PaneDCM(0).HasAddedLUT());
  // A descriptor count of 0 is expected to mean 65536 entries.
  EXPECT_EQ(state.LUTEntries, lut.descriptor[0] == 0 ? 65536 : lut.descriptor[0]);
  EXPECT_EQ(state.LUTBits, static_cast<int16_t>(lut.descriptor[2]));
  // Tables of up to 32767 entries are checked for the threshold: dark at column 2, bright at
  // column 5, and a label starting "LUT (". The 65536-entry case only checks that the last column
  // is not black.
  if (state.LUTEntries <= 32767) {
    EXPECT_LT(Level(2), 20);
    EXPECT_GT(Level(5), 200) << "never a black pane, whatever the entry size";
    EXPECT_EQ(view.labels[0].rfind("LUT (", 0), 0u) << view.labels[0];
  } else {
    // Longer tables than the display routine takes show through the window.
    EXPECT_GT(Level(15), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, AppliedTables, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookupTablesTest, TheAddedTableStaysThroughAReloadOfThePane) {
  SaveLutFile({{4096, 0, 12}, testing::StepTable(4095), {}, "INV"}, luts / "inv.lut");
  tables.LoadLUTList(luts.string());
  Show(RampImage("CT"));
  choice = 1;
  tables.mnutLUT_Click();
  // Named locals because ResetWindowAndReload takes them as variables.
  int16_t button = 1;
  int16_t shift = 0;
  renderer.ResetWindowAndReload(button, shift);
  EXPECT_TRUE(state.PaneDCM(0).HasAddedLUT());
  EXPECT_GT(Level(5), 200);
}

TEST_F(LookupTablesTest, CancelDropsTheAddedTableAndTheWindowShowsThePaneAgain) {
  SaveLutFile({{4096, 0, 12}, testing::StepTable(4095), {}, "INV"}, luts / "inv.lut");
  tables.LoadLUTList(luts.string());
  Show(RampImage("CT"));
  choice = 1;
  tables.mnutLUT_Click();
  ASSERT_GT(Level(5), 200);

  // -1 makes the chooser cancel. The cancel is expected to drop the added table, reset CurrentLUT
  // to 0 and render through the window again.
  choice = -1;
  tables.mnutLUT_Click();
  EXPECT_EQ(preselected, 1) << "the last choice is preselected";
  EXPECT_EQ(state.CurrentLUT, 0);
  EXPECT_FALSE(state.PaneDCM(0).HasAddedLUT());
  // Expected false because the CT ramp has no table of its own.
  EXPECT_FALSE(state.bUseLUT) << "an image without a table of its own";
  EXPECT_LT(Level(5), 120);
  EXPECT_GT(Level(15), 200);
}

// The image's own table appears as a last "Auto / name" entry only when the image carries one; the
// first CT ramp has none.
TEST_F(LookupTablesTest, TheImagesOwnTableIsOfferedLastAndCanBeChosen) {
  SaveLutFile({{4096, 0, 12}, testing::StepTable(4095), {}, "INV"}, luts / "inv.lut");
  tables.LoadLUTList(luts.string());
  Show(RampImage("CT"));
  tables.mnutLUT_Click();
  EXPECT_EQ(offered.size(), 1u) << "no own table, no Auto entry";

  // An identity table, 0 to 4095, so the pane should run from dark to bright.
  std::vector<uint16_t> rising(4096);
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = static_cast<uint16_t>(i);
  Show(WithLut(RampImage("CR"), {{4096, 0, 12}, rising, {}, "OWN"}));
  // Choice 2 is the Auto entry, which follows the one listed file.
  choice = 2;
  tables.mnutLUT_Click();
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[1], "Auto / OWN");
  EXPECT_EQ(state.CurrentLUT, 2);
  EXPECT_EQ(state.LUTData, rising);
  EXPECT_LT(Level(0), 40);
  EXPECT_GT(Level(15), 200);
}

// A table with 32 bits per entry is expected to be refused with one message box naming it. With Ok
// answered, no error is raised and the pane, CurrentLUT and added table stay unchanged.
TEST_F(LookupTablesTest, AnUnreadableTableIsRefusedWithAMessageAndNothingChanges) {
  SaveLutFile({{2, 0, 32}, {0, 0, 1, 1}, {}, "WIDE"}, luts / "wide.lut");
  tables.LoadLUTList(luts.string());
  Show(RampImage("CT"));
  const int before = Level(15);
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.AnswerMessageBox(platform::Ok);
  choice = 1;
  tables.mnutLUT_Click();
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_NE(responder.Asked()[0].Prompt.find("WIDE"), std::string::npos);
  EXPECT_TRUE(responder.Errors().empty());
  EXPECT_FALSE(state.PaneDCM(0).HasAddedLUT());
  EXPECT_EQ(state.CurrentLUT, 0);
  EXPECT_EQ(Level(15), before);
}

// --- palettes ---------------------------------------------------------------------------------

TEST_F(LookupTablesTest, APaletteTurnsThePaneToColourAndCancelBackToGrey) {
  // Red rises and blue falls across 256 entries, scaled by 257 to 16 bits: 255 * 257 = 65535.
  // Green stays 0.
  std::vector<uint16_t> red(256), green(256, 0), blue(256);
  for (int i = 0; i < 256; ++i) {
    red[i] = static_cast<uint16_t>(i * 257);  // 16-bit entries
    blue[i] = static_cast<uint16_t>((255 - i) * 257);
  }
  SavePaletteFile({256, 0, 16}, red, green, blue, pals / "a.pal");
  // b.pal swaps red and blue, so its brightest entry is blue.
  SavePaletteFile({256, 0, 16}, blue, green, red, pals / "b.pal");
  ASSERT_EQ(tables.LoadPALList(pals.string()), 2);
  Show(RampImage("CT"));

  // Starting with colour already checked shows the mode click still comes, with true.
  tablesView.colour = true;  // "Kolor" already checked: still switched
  tablesView.state = &state;
  // Both picks expect one mode click, the caption, preselected 0 and forced 16 colours. Entry 255
  // is red for pick 1 and blue for pick 2.
  for (int32_t pick : {1, 2}) {
    tablesView.modeClicks.clear();
    choice = pick;
    tables.mnutPAL_Click();
    EXPECT_EQ(tablesView.modeClicks, std::vector<bool>{true});
    EXPECT_EQ(caption, "Dostępne tablice kolorów PAL");
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(state.CurrentPAL, pick);
    EXPECT_TRUE(tablesView.colour);
    EXPECT_TRUE(state.PaneDCM(0).isForce16Colors());
    const auto palette = view.shown.at(0).Palette();
    ASSERT_EQ(palette.size(), 256u);
    const platform::Color brightest = palette[255];
    EXPECT_EQ(platform::RedOf(brightest), pick == 1 ? 255 : 0);
    EXPECT_EQ(platform::BlueOf(brightest), pick == 1 ? 0 : 255);
  }

  // Cancelling the palette expects one mode click with false, no added palette and a grey entry
  // where red equals blue.
  choice = -1;
  tablesView.modeClicks.clear();
  tables.mnutPAL_Click();
  EXPECT_EQ(tablesView.modeClicks, std::vector<bool>{false});
  EXPECT_EQ(state.CurrentPAL, 0);
  EXPECT_FALSE(tablesView.colour);
  EXPECT_FALSE(state.PaneDCM(0).isForce16Colors());
  EXPECT_FALSE(state.PaneDCM(0).HasAddedPalette());
  const auto grey = view.shown.at(0).Palette()[200];
  EXPECT_EQ(platform::RedOf(grey), platform::BlueOf(grey));
}

// Cancelling the palette must leave the added LUT in place and the pane still bright at column 5.
TEST_F(LookupTablesTest, CancellingThePaletteLeavesAnAddedTableInPlace) {
  SaveLutFile({{4096, 0, 12}, testing::StepTable(4095), {}, "INV"}, luts / "inv.lut");
  SavePaletteFile({2, 0, 8}, {0, 255}, {0, 255}, {0, 255}, pals / "p.pal");
  tables.LoadLUTList(luts.string());
  tables.LoadPALList(pals.string());
  Show(RampImage("CT"));
  choice = 1;
  tables.mnutLUT_Click();
  choice = -1;
  tables.mnutPAL_Click();
  EXPECT_TRUE(state.PaneDCM(0).HasAddedLUT());
  EXPECT_GT(Level(5), 200);
}

// --- the "do not use the LUT" item ------------------------------------------------------------------

struct NoLutCase {
  const char* name;
  const char* modality;
  std::string tag;
  bool toggles;
};

// The toggle is expected only for CR with an empty tag. CT changes nothing, and so does a CR whose
// tag is "A".
const NoLutCase kNoLutCases[] = {
    {"CrToggles", "CR", "", true},
    {"CtChangesNothing", "CT", "", false},
    {"WhileTheProgramSetsIt", "CR", "A", false},
};

void PrintTo(const NoLutCase& c, std::ostream* os) { *os << c.name; }

class NoLutItem : public LookupTablesTest, public ::testing::WithParamInterface<NoLutCase> {};

TEST_P(NoLutItem, TogglesOnlyForCrImages) {
  Show(WithLut(RampImage(GetParam().modality), {{4096, 0, 12}, testing::StepTable(4095), {}, "OWN"}));
  tablesView.noLutTag = GetParam().tag;
  // On a toggling case SetNoLUT ticks the item, clears bUseLUT and renders through the window. The
  // click then reverses all three.
  tables.SetNoLUT();
  EXPECT_EQ(view.noLut, GetParam().toggles);
  if (!GetParam().toggles) return;
  EXPECT_FALSE(state.bUseLUT) << "the pane is rendered through its window";
  EXPECT_LT(Level(5), 200);
  tables.mnuNoLUT_Click();
  EXPECT_FALSE(view.noLut);
  EXPECT_TRUE(state.bUseLUT);
  EXPECT_TRUE(state.PaneDCM(0).isLUTTable());
  EXPECT_GT(Level(5), 200) << "the image's own table is used again";
}

INSTANTIATE_TEST_SUITE_P(Modalities, NoLutItem, ::testing::ValuesIn(kNoLutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// CheckNoLUT ticks the item to the opposite of its argument, and the tag stays empty.
TEST_F(LookupTablesTest, CheckNoLutSetsTheOppositeWithoutRunningTheClick) {
  Show(RampImage("CR"));
  tables.CheckNoLUT(false);
  EXPECT_TRUE(view.noLut);
  EXPECT_EQ(tablesView.noLutTag, "");
  tables.CheckNoLUT(true);
  EXPECT_FALSE(view.noLut);
}

// --- the tool button --------------------------------------------------------------------------------------

struct ButtonCase {
  const char* name;
  int button;
  int shift;
  bool popup;
};

// Only shift 0 with button 1 or 2 expects the popup; every other mix expects none.
const ButtonCase kButtonCases[] = {
    {"Left", 1, 0, true},          {"Right", 2, 0, true},       {"LeftWithCtrl", 1, 2, false},
    {"RightWithShift", 2, 1, false}, {"RightWithAlt", 2, 4, false}, {"RightWithCtrlShift", 2, 3, false},
    {"Middle", 4, 0, false},
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class VoiButton : public LookupTablesTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(VoiButton, OnlyPlainLeftOrRightOpensTheMenuAndNothingIsSaved) {
  Show(WithLut(RampImage("CR"), {{2, 0, 12}, {0, 4095}, {}, "OWN"}));
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  tables.plcVOI_MouseDown(GetParam().button, GetParam().shift);
  EXPECT_EQ(tablesView.popups, GetParam().popup ? 1 : 0);
  // No file question was asked, so nothing was saved.
  EXPECT_TRUE(responder.Asked().empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, VoiButton, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In the full-resolution view even a plain left press opens no popup.
TEST_F(LookupTablesTest, FullResolutionViewLeavesTheButtonIdle) {
  Show(RampImage("CR"));
  view.fullRes = true;
  tables.plcVOI_MouseDown(1, 0);
  EXPECT_EQ(tablesView.popups, 0);
}

// A table saved from an image is listed, applied to another image and
// saved again from the file; dcmdump reads both files.
TEST_F(LookupTablesTest, SavedTablesAreListedAppliedAndSavedAgain) {
  // Ctrl with the right button saves the image's own table after one file question titled
  // "text149". The saved file is then listed, applied to a CT image and saved again through
  // SaveLUTtable, which returns 0.
  Show(WithLut(RampImage("CR"), {{4096, 0, 12}, testing::StepTable(4095), {}, "SAVED"}));
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  const fs::path first = luts / "saved.lut";
  responder.AnswerFileDialog(first.string());
  tables.plcVOI_MouseDown(platform::RightButton, platform::CtrlKey);
  ASSERT_TRUE(fs::exists(first));
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].Title, "text149");

  ASSERT_EQ(tables.LoadLUTList(luts.string()), 1);
  Show(RampImage("CT"));
  choice = 1;
  tables.mnutLUT_Click();
  ASSERT_EQ(offered, std::vector<std::string>{"SAVED"});
  EXPECT_GT(Level(5), 200);

  const fs::path second = dir.Path() / "again.lut";
  ASSERT_EQ(state.LUTTables[0]->SaveLUTtable(second.string()), 0);
  for (const fs::path& file : {first, second}) {
    auto dump = testing_fixtures::RunTool({"dcmdump", "+L", file.string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    // dcmdump must show the descriptor 4096, 0, 12 and the table name in both files.
    EXPECT_NE(dump.out.find("(0028,3002) US 4096\\0\\12"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("SAVED"), std::string::npos);
  }
  // Reading the second file back must give the same 4096 step values.
  DCMclass reread;
  reread.AnalyzeDICOM(second.string(), false, true);
  std::string why;
  auto table = LookupTableFile::ReadLUT(reread, why);
  ASSERT_TRUE(table) << why;
  EXPECT_EQ(table->data, testing::StepTable(4095));
}

// A file question that lets the window's events go on meanwhile, as the
// desktop's dialogue does.
class EventfulResponder : public platform::ScriptedResponder {
 public:
  // Runs before the scripted answer is returned, standing in for events handled while the dialogue
  // is open.
  std::function<void()> whileAsked;
  using ScriptedResponder::AnswerFileDialog;
  std::optional<std::string> AnswerFileDialog(const platform::FileDialogRequest& request) override {
    if (whileAsked) whileAsked();
    return ScriptedResponder::AnswerFileDialog(request);
  }
};

// While the file question is shown the window's deferred refresh reads the
// image into a new object of the pane's and frees the one it had. Read here
// from a file of another table, the new object shows which one was saved.
TEST_F(LookupTablesTest, CtrlRightSavesTheTableOfThePanesObjectAsItIsAfterTheQuestion) {
  Show(WithLut(RampImage("CR"), {{2, 0, 12}, {0, 4095}, {}, "BEFORE"}));
  // Kept alive here, so that saving it after the question shows as the
  // wrong table and not as a read of freed memory.
  const auto before = state.SharedPaneDCM(0);
  EventfulResponder responder;
  platform::ResponderScope scope(responder);
  const fs::path file = luts / "saved.lut";
  responder.AnswerFileDialog(file.string());
  // The second Show replaces the pane's object while the question is open.
  responder.whileAsked = [&] { Show(WithLut(RampImage("CR"), {{2, 0, 12}, {0, 4095}, {}, "AGAIN"})); };
  tables.plcVOI_MouseDown(platform::RightButton, platform::CtrlKey);
  ASSERT_NE(state.SharedPaneDCM(0), before);
  auto dump = testing_fixtures::RunTool({"dcmdump", "+L", file.string()});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  // The saved file holds "AGAIN", the table of the object the pane has after the question, not the
  // one it had when the button was pressed.
  EXPECT_NE(dump.out.find("AGAIN"), std::string::npos) << dump.out;
  EXPECT_TRUE(responder.Errors().empty());
}

// An image with a palette and no LUT: Ctrl-right asks once, titled "text151", then writes a
// palette file that lists and dumps with (0028,1201).
TEST_F(LookupTablesTest, CtrlRightSavesThePaletteOfAnImageWithoutALut) {
  Show(testing::WithPalette(RampImage("CT"), {2, 0, 16}, {0, 65535}, {0, 65535}, {0, 65535}));
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  const fs::path file = pals / "saved.pal";
  responder.AnswerFileDialog(file.string());
  tables.plcVOI_MouseDown(platform::RightButton, platform::CtrlKey);
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].Title, "text151");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(tables.LoadPALList(pals.string()), 1);
  auto dump = testing_fixtures::RunTool({"dcmdump", file.string()});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("(0028,1201)"), std::string::npos) << dump.out;
}

TEST_F(LookupTablesTest, ACancelledSaveWritesNothingAndAnImageWithoutTablesAsksNothing) {
  Show(WithLut(RampImage("CR"), {{2, 0, 12}, {0, 4095}, {}, "OWN"}));
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // Answering the file question with nullopt cancels it, so the luts folder stays empty.
  responder.AnswerFileDialog(std::nullopt);
  tables.plcVOI_MouseDown(platform::RightButton, platform::CtrlKey);
  EXPECT_EQ(responder.Asked().size(), 1u);
  EXPECT_TRUE(fs::is_empty(luts));

  Show(RampImage("CT"));
  // A CT image without tables asks no question, so the count stays at 1.
  tables.plcVOI_MouseDown(platform::RightButton, platform::CtrlKey);
  EXPECT_EQ(responder.Asked().size(), 1u);
  EXPECT_TRUE(responder.Errors().empty());
}

}  // namespace
}  // namespace viewer
