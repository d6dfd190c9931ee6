/*
 * Drives the main window through fake image, thumbnail and header windows, and checks which
 * patient entries, series and study numbers each display action hands over. Each test builds a
 * frmKavrinLite over the fixture's program folder. It fills the patient model with FillModel or
 * reads a disc with Load, fills the tree, then ticks or clicks nodes before pressing a button or
 * menu item. That order matters because the handed-over selection comes from the current node and
 * the ticks at the moment of the press. Results are read back from the calls the fakes record and
 * from the fixture's scripted responder, whose answers are queued before the action that raises
 * the dialogue.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <platform/KeyCode.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "PatViewKey.h"
#include "MainWindowFixture.h"
#include "Utils.h"
#include "clstDICOMStudy.h"
#include "frmHelpInfo.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

using platform::ScriptedResponder;

// The display button, the menu item that carries its caption, or the
// thumbnail button.
enum class Button { Display, DisplayMenu, Thumbnails };

// One row of the display table: a model of `entries` patients with `seriesPerEntry` series each,
// the ticks and the clicked node, the button, and what the image or thumbnail window must then
// receive. As the rows show, node keys take the form p0002 for entry 2, p0002_s002 for its second
// series and p0001_s002_i001 for an image.
struct SelectionCase {
  const char* name;
  int entries;
  int seriesPerEntry;
  std::vector<int> checked;  // patient entries ticked
  const char* clicked;       // the node made current
  Button button;
  std::vector<int> selected;  // the entries handed over, in order
  const char* seriesInst;     // the series shown first ("" for the first)
  // In these rows this is 1 for Display rows whose current node is a series or image and 0
  // otherwise. The thumbnail rows leave it at 0 because the thumbnail branch never checks it.
  int noOfStudies;            // image window only
  // This is the 1-based place of the current node's entry among the handed-over entries, or 1 when
  // it is not among them. For example, p0003 with {1, 3, 4} gives 2, while p0002 with {1, 3} gives
  // 1.
  int studyNo;
};

// The rows show the rule the window keeps. With a patient node current, the ticked entries go
// over, or the current entry alone if none is ticked. With a series or image node current, Display
// ignores the ticks and sends that entry, while Thumbnails still uses them. The rows with 1001
// entries check keys past three digits, such as p1000 and p1001_s001.
const SelectionCase kSelections[] = {
    {"PatientNothingChecked", 3, 2, {}, "p0002", Button::Display, {2}, "", 0, 1},
    {"SeriesNothingChecked", 3, 2, {}, "p0002_s002", Button::Display, {2}, "2.2", 1, 1},
    {"ImageOfSecondSeries", 3, 2, {}, "p0001_s002_i001", Button::Display, {1}, "1.2", 1, 1},
    {"ThreeCheckedPatientCurrent", 5, 1, {1, 3, 4}, "p0003", Button::Display, {1, 3, 4}, "", 0, 2},
    {"CheckedCurrentNotAmongThem", 5, 1, {1, 3}, "p0002", Button::Display, {1, 3}, "", 0, 1},
    {"ChecksIgnoredWhileSeriesCurrent", 3, 2, {1, 3}, "p0002_s001", Button::Display, {2}, "2.1", 1, 1},
    {"ThumbnailsUseChecksWhileSeriesCurrent", 3, 2, {1, 3}, "p0003_s001", Button::Thumbnails, {1, 3}, "3.1", 0, 2},
    {"ThumbnailsNothingChecked", 3, 2, {}, "p0003_s002", Button::Thumbnails, {3}, "3.2", 0, 1},
    {"Entry1000Checked", 1001, 1, {2, 1000}, "p1000", Button::Display, {2, 1000}, "", 0, 2},
    {"Entry1001Series", 1001, 1, {}, "p1001_s001", Button::Display, {1001}, "1001.1", 1, 1},
    {"Entry1000ThumbnailsChecked", 1001, 1, {1000, 1001}, "p1001", Button::Thumbnails, {1000, 1001}, "", 0, 2},
    {"MenuThreeCheckedPatientCurrent", 5, 1, {1, 3, 4}, "p0003", Button::DisplayMenu, {1, 3, 4}, "", 0, 2},
    {"MenuSeriesNothingChecked", 3, 2, {}, "p0002_s002", Button::DisplayMenu, {2}, "2.2", 1, 1},
};

// gtest calls PrintTo to name a parameter in its output, so a failing row shows its name rather
// than a byte dump of the struct.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class SelectionTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<SelectionCase> {};

// Ticks are set before the click because the click makes the node current and the press reads
// both. The expected entries are looked up in the model by number, so the comparison of shared_ptr
// vectors demands the very same objects, not equal ones.
TEST_P(SelectionTest, HandsTheChosenEntriesOver) {
  const SelectionCase& c = GetParam();
  testing::FakeImageWindow image;
  testing::FakeThumbnailWindow thumbnails;
  // The three window slots are image, thumbnail and header, in the order used across these tests,
  // and nullptr leaves one out. The lambda is the callback that the thumbnail and start-up tests
  // count as exits.
  frmKavrinLite form({&image, &thumbnails, nullptr}, [] {}, prog_);
  FillModel(form.State().AllPatients, c.entries, c.seriesPerEntry);
  // FillModel builds the model in memory without reading a disc, so the path is set by hand.
  // NewPath must then echo it, trailing slash included.
  form.State().SetPath(folder_ + "disc/");
  form.Tree().Fill();
  for (int entry : c.checked) form.PatView.Node(PatViewKey::Format(entry)).SetChecked(true);
  platform::Simulate::ClickNode(form.PatView.Node(c.clicked));

  std::vector<std::shared_ptr<clstDICOMStudy>> expected;
  // PatientData takes a 16-bit entry number, which still holds entry 1001.
  for (int entry : c.selected) expected.push_back(form.State().AllPatients.PatientData(int16_t(entry)));
  if (c.button != Button::Thumbnails) {
    if (c.button == Button::DisplayMenu)
      platform::Simulate::ChooseMenu(form.mnuDispImages);
    else
      form.plcDispImages_Click();
    // ASSERT stops the test before refreshes[0] is read if the press produced no refresh.
    ASSERT_EQ(image.refreshes.size(), 1u);
    const auto& refresh = image.refreshes[0];
    EXPECT_EQ(refresh.Selected, expected);
    EXPECT_EQ(refresh.NewPath, folder_ + "disc/");
    EXPECT_EQ(refresh.SeriesInst, c.seriesInst);
    EXPECT_EQ(refresh.NoOfStudies, c.noOfStudies);
    EXPECT_EQ(refresh.StudyNo, c.studyNo);
    // The fake records each call by name, so this fixes both which calls a display makes and their
    // order, ending with Show.
    EXPECT_EQ(image.calls, (std::vector<std::string>{"LoadWindow", "Load1(1)", "SetUp", "RefreshID", "Show"}));
    // The window's study count must match the number of handed-over entries, for example 3 for {1,
    // 3, 4}.
    EXPECT_EQ(image.CWindowing().CountStudies(), static_cast<int32_t>(c.selected.size()));
  } else {
    form.plcDispMiniImages_Click();
    ASSERT_EQ(thumbnails.selections.size(), 1u);
    EXPECT_EQ(thumbnails.selections[0], expected);
    EXPECT_EQ(thumbnails.seriesShown[0], c.seriesInst);
    EXPECT_EQ(thumbnails.studyNos[0], c.studyNo);
    EXPECT_TRUE(thumbnails.visible);
  }
  // No dialogue may be raised. gtest streams the message only on failure, so Asked()[0] is read
  // only when the list is not empty.
  EXPECT_TRUE(responder_.Asked().empty()) << responder_.Asked()[0].Prompt;
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectionTest, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

using HandOverTest = testing::MainWindowFixture;

// Entries 1 and 1001 and one image node are ticked, then the selection is inverted. That selects
// 1002 − 2 = 1000 entries, numbered from 1 in entry order with the gaps closed, so selected 1 is
// entry 2, selected 999 is entry 1000 and selected 1000 is entry 1002. Image nodes are inverted
// too. A second inversion restores the original ticks and selects just entries 1 and 1001.
TEST_F(HandOverTest, InvertingSelectsEveryUncheckedPatientAndTwiceRestores) {
  frmKavrinLite form({nullptr, nullptr, nullptr}, [] {}, prog_);
  FillModel(form.State().AllPatients, 1002, 1);
  form.Tree().Fill();
  for (const char* key : {"p0001", "p1001", "p0001_s001_i002"}) form.PatView.Node(key).SetChecked(true);
  form.plcSelectAll_Click();
  // The list is held by reference, so the counts after the second click are read through the same
  // alias.
  auto& selected = DICOM::SelectedPatients();
  ASSERT_EQ(selected.count(), 1000);
  EXPECT_EQ(selected.PatientData(1), form.State().AllPatients.PatientData(2));
  EXPECT_EQ(selected.PatientData(999), form.State().AllPatients.PatientData(1000));
  EXPECT_EQ(selected.PatientData(1000), form.State().AllPatients.PatientData(1002));
  EXPECT_FALSE(form.PatView.Node("p0001_s001_i002").Checked());
  EXPECT_TRUE(form.PatView.Node("p0001_s001_i001").Checked());

  form.plcSelectAll_Click();
  for (const char* key : {"p0001", "p1001", "p0001_s001_i002"}) EXPECT_TRUE(form.PatView.Node(key).Checked()) << key;
  EXPECT_FALSE(form.PatView.Node("p0002").Checked());
  ASSERT_EQ(selected.count(), 2);
  EXPECT_EQ(selected.PatientData(2), form.State().AllPatients.PatientData(1001));
}

// The menu item and the strip button do one job.
TEST_F(HandOverTest, SelectAllMenuItemInvertsLikeItsButton) {
  frmKavrinLite form({nullptr, nullptr, nullptr}, [] {}, prog_);
  FillModel(form.State().AllPatients, 3, 1);
  form.Tree().Fill();
  form.PatView.Node("p0002").SetChecked(true);
  // With only entry 2 ticked, inverting through the menu ticks 1 and 3 and selects those two.
  platform::Simulate::ChooseMenu(form.mnuSelectAll);
  EXPECT_TRUE(form.PatView.Node("p0001").Checked());
  EXPECT_FALSE(form.PatView.Node("p0002").Checked());
  EXPECT_TRUE(form.PatView.Node("p0003").Checked());
  EXPECT_EQ(DICOM::SelectedPatients().count(), 2);
}

// A double click on an image node goes only to the header dump, which gets more than ten tags and
// patient ID 777 from the standard disc. On a series node the double click opens the image window
// on that series' instance UID, and the header dump gets no second call.
TEST_F(HandOverTest, DoubleClickShowsAnImagesHeaderAndOpensOtherNodes) {
  testing::FakeImageWindow image;
  testing::FakeHeaderDump header;
  frmKavrinLite form({&image, nullptr, &header}, [] {}, prog_);
  // WriteStandardDisc returns the DICOMDIR path, which is given as the command line. Load reads
  // it, and Ended staying false means the tree opened.
  form.SetCommandLine(WriteStandardDisc("disc"));
  form.Load();
  ASSERT_FALSE(form.Ended());

  platform::Simulate::ClickNode(form.PatView.Node("p0002_s001_i001"));
  form.PatView_DblClick();
  ASSERT_EQ(header.tagCounts.size(), 1u);
  EXPECT_GT(header.tagCounts[0], 10);
  EXPECT_EQ(header.patientIds[0], "777");
  EXPECT_TRUE(image.calls.empty());

  platform::Simulate::ClickNode(form.PatView.Node("p0001_s002"));
  form.PatView_DblClick();
  ASSERT_EQ(image.refreshes.size(), 1u);
  // Patient 1, series 2 is the node p0001_s002. Its SeriesInst must be non-empty, so the equality
  // below cannot hold between two empty strings.
  const auto series = form.State().AllPatients.PatientData(1)->SeriesRecord(2)->SeriesRec();
  EXPECT_FALSE(series->SeriesInst.empty());
  EXPECT_EQ(image.refreshes[0].SeriesInst, series->SeriesInst);
  EXPECT_EQ(header.tagCounts.size(), 1u);
}

// The dump of an image node lists the file's own size, not a blank picture's.
TEST_F(HandOverTest, HeaderDumpOfAnImageNodeShowsTheFilesRowsAndColumns) {
  testing::FakeHeaderDump header;
  frmKavrinLite form({nullptr, nullptr, &header}, [] {}, prog_);
  form.SetCommandLine(WriteStandardDisc("disc"));
  form.Load();
  ASSERT_FALSE(form.Ended());
  platform::Simulate::ClickNode(form.PatView.Node("p0001_s001_i002"));
  form.PatView_DblClick();
  ASSERT_EQ(header.lines.size(), 1u);
  // The search includes the tabs around [8], so it matches the whole value field of the tag's
  // line. The line is streamed on failure.
  EXPECT_NE(header.LineOf("(0028,0010)").find("\t[8]\t"), std::string::npos) << header.LineOf("(0028,0010)");
  EXPECT_NE(header.LineOf("(0028,0011)").find("\t[8]\t"), std::string::npos) << header.LineOf("(0028,0011)");
}

// ShowHelp starts at 0, so the first display shows the help hint modally. Leaving its box unticked
// keeps the setting, ticking it on the second display saves 1, and the third display raises no
// hint. Every display still refreshes the image window, which gives three refreshes for two
// dialogues.
TEST_F(HandOverTest, HintIsShownUntilTheUserTicksItsBox) {
  Utils::SaveUserSetting("ShowHelp", "View", "0", AppInfo::ExeName());
  testing::FakeImageWindow image;
  frmKavrinLite form({&image, nullptr, nullptr}, [] {}, prog_);
  FillModel(form.State().AllPatients, 1);
  form.Tree().Fill();
  form.Tree().ClickFirstNode();
  // Each call builds the handler for one modal form. The handler checks the hint's text, sets the
  // box and presses OK so the modal loop returns.
  auto answer = [](bool tick) {
    return [tick](platform::Form& shown) {
      auto& hint = dynamic_cast<frmHelpInfo&>(shown);
      EXPECT_EQ(hint.Label1.Caption(), "Pomoc (instrukcja obsługi) dla przeglądarki jest dostępna pod klawiszem <F1>");
      hint.Check1.SetValue(tick ? 1 : 0);
      hint.plcOK.PerformClick();
    };
  };
  responder_.DriveModalForm(answer(false));
  form.plcDispImages_Click();
  responder_.DriveModalForm(answer(true));
  form.plcDispImages_Click();
  form.plcDispImages_Click();
  EXPECT_EQ(responder_.Asked().size(), 2u);
  EXPECT_TRUE(responder_.Errors().empty());
  EXPECT_EQ(image.refreshes.size(), 3u);
  EXPECT_EQ(Utils::GetUserSetting("ShowHelp", "View", AppInfo::ExeName(), ""), "1");
}

// The text is written to prog/Viewer/KavrinLite.inf. Lookup tables go off only for NoLUT=yes under
// [Tavrel], and the upper-case YES row shows the value is matched without regard to case.
struct NoLutCase {
  const char* name;
  const char* iniText;  // nullptr: no file
  bool switchedOff;
};

const NoLutCase kNoLuts[] = {
    {"NoFile", nullptr, false},
    {"No", "[Tavrel]\nNoLUT=no\n", false},
    {"YesAnyCase", "[Tavrel]\nNoLUT=YES\n", true},
    {"OtherSection", "[Other]\nNoLUT=yes\n", false},
};

void PrintTo(const NoLutCase& c, std::ostream* os) { *os << c.name; }

class NoLutTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<NoLutCase> {};

// SetNoLUT must appear among the image window's calls exactly when the row says so, and Show stays
// the last call either way.
TEST_P(NoLutTest, LookupTablesOffOnlyWhenTheFileSaysYes) {
  if (GetParam().iniText != nullptr) WriteFile("prog/Viewer/KavrinLite.inf", GetParam().iniText);
  testing::FakeImageWindow image;
  frmKavrinLite form({&image, nullptr, nullptr}, [] {}, prog_);
  FillModel(form.State().AllPatients, 1);
  form.Tree().Fill();
  form.Tree().ClickFirstNode();
  form.plcDispImages_Click();
  const bool off = std::find(image.calls.begin(), image.calls.end(), "SetNoLUT") != image.calls.end();
  EXPECT_EQ(off, GetParam().switchedOff);
  EXPECT_EQ(image.calls.back(), "Show");
}

INSTANTIATE_TEST_SUITE_P(NoLut, NoLutTest, ::testing::ValuesIn(kNoLuts),
                         [](const auto& info) { return std::string(info.param.name); });

// The first press shows the thumbnail window. Escape is then consumed, with the key set to 0 and
// no exit, and instead refreshes the thumbnails: it gives a second selection and one recall with
// 1. A second press hides and unloads the window, and Escape still does not end the program.
TEST_F(HandOverTest, ThumbnailButtonOpensThenClosesAndEscOnlyRefreshes) {
  testing::FakeThumbnailWindow thumbnails;
  int exits = 0;
  frmKavrinLite form({nullptr, &thumbnails, nullptr}, [&exits] { ++exits; }, prog_);
  FillModel(form.State().AllPatients, 2);
  form.Tree().Fill();
  form.Tree().ClickFirstNode();
  form.plcDispMiniImages_Click();
  EXPECT_TRUE(thumbnails.visible);
  int key = platform::KeyEscape;
  form.Form_KeyDown(key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(thumbnails.selections.size(), 2u);
  EXPECT_EQ(thumbnails.recalls, (std::vector<int16_t>{1}));
  form.plcDispMiniImages_Click();
  EXPECT_FALSE(thumbnails.visible);
  EXPECT_EQ(thumbnails.unloads, 1);
  key = platform::KeyEscape;
  form.Form_KeyDown(key, 0);
  EXPECT_EQ(exits, 0);
}

// replaced means the tree is swapped for the other disc. told means a box naming the chosen path
// is expected.
struct ReReadCase {
  const char* name;
  const char* answer;  // the dialogue's answer below the test folder; nullptr cancels
  bool replaced;
  bool told;
};

const ReReadCase kReReads[] = {
    {"AnotherDisc", "other/DICOMDIR", true, false},
    {"NamePattern", "other/DICOMD*", true, false},
    {"PatternWithoutMatch", "other/*.xyz", false, false},
    {"Cancelled", nullptr, false, false},
    {"Damaged", "broken/DICOMDIR", false, true},
    {"Missing", "nowhere/DICOMDIR", false, false},
};

void PrintTo(const ReReadCase& c, std::ostream* os) { *os << c.name; }

class ReReadTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<ReReadCase> {};

// The tree first holds the standard disc's two patients with p0002 current. On any failure that
// state must stay as it was: the tree, the patient count, ImagesPath and the current key alike.
TEST_P(ReReadTest, AnotherDicomdirReplacesTheTreeOnlyWhenRead) {
  const ReReadCase& c = GetParam();
  const std::string first = WriteStandardDisc("disc");
  WriteDisc("other", {{"DICOM/X/IM1", "DELTA", "9", 1, "", 1}});
  WriteFile("broken/DICOMDIR", "damaged");
  frmKavrinLite form({nullptr, nullptr, nullptr}, [] {}, prog_);
  form.SetCommandLine(first);
  form.Load();
  platform::Simulate::ClickNode(form.PatView.Node("p0002"));
  // The dialogue's answer, and the box in the damaged case, are queued before the click. Pending
  // being 0 afterwards shows each one was used.
  responder_.AnswerFileDialog(c.answer ? std::optional<std::string>(folder_ + c.answer) : std::nullopt);
  if (c.told) responder_.AnswerMessageBox(platform::Ok);
  form.plcReadNewCDx_Click();

  EXPECT_EQ(responder_.Pending(), 0u);
  // In every row, including the cancelled one, the file dialogue is the first item asked.
  EXPECT_EQ(responder_.Asked()[0].Title, "Wczytaj inny DICOMDIR");
  if (c.told) {
    EXPECT_NE(responder_.Asked()[1].Prompt.find(folder_ + c.answer), std::string::npos);
  }
  if (c.replaced) {
    ASSERT_EQ(form.PatView.Roots().size(), 1u);
    EXPECT_EQ(form.State().AllPatients.count(), 1);
    EXPECT_EQ(form.State().ImagesPath, folder_ + "other/");
    EXPECT_EQ(form.State().sCurrKey, "p0001");
  } else {
    EXPECT_EQ(form.PatView.Roots().size(), 2u);
    EXPECT_EQ(form.State().AllPatients.count(), 2);
    EXPECT_EQ(form.State().ImagesPath, folder_ + "disc/");
    EXPECT_EQ(form.State().sCurrKey, "p0002");
  }
}

INSTANTIATE_TEST_SUITE_P(ReRead, ReReadTest, ::testing::ValuesIn(kReReads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
