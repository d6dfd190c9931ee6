// The window's items and buttons for tables, overlays, subtraction and
// masking reach their parts; the chooser window answers as the items expect.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include <platform/Application.h>
#include <platform/Screenshot.h>
#include <testing/ToolRun.h>

#include "../EnvironmentScope.h"
#include "../FakeWindowView.h"
#include "../WindowSeams.h"
#include "ImageWindowAssembly.h"
#include "TableFixtures.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "frmDispLUT.h"
#include "frmImageNew.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

using testing::EnvironmentScope;
using testing::Parsed;
using testing::RecordingSeams;

// Fixture for tests of the bare window. It builds the window on recorded seams rather than on the
// assembly, and loads it before each test body runs.
class DisplayToolsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<frmImageNew>(testing::SeamsOf(seams),
                                           ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    window->Load();
  }

  // env and seams are declared before window, so they are built before it and destroyed after it.
  // The window is handed seams made from them.
  EnvironmentScope env;
  RecordingSeams seams;
  std::unique_ptr<frmImageNew> window;
};

// The display submenu holds five items, with the no-table item first and the palette item third. A
// left mouse-down on the VOI button must ask exactly one question, and that question must be a
// popup menu.
TEST_F(DisplayToolsForm, TheDisplaySubmenuHoldsTheTableItemsAndTheButtonOpensIt) {
  const auto items = window->mnuDisplayC.Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], &window->mnuNoLUT);
  EXPECT_EQ(items[2], &window->mnutPAL);
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // The popup is answered with no item, so the test checks only that it was asked.
  responder.AnswerPopupMenu(std::nullopt);
  window->plcVOI.OnMouseDown(platform::LeftButton, 0, 0, 0);
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].What, platform::ScriptedResponder::Kind::PopupMenu);
}

// A CT ramp in pane 0 gives the switch an image to mask. Clicking the button turns the mode on and
// paints the button red. Esc (key code 27) turns the mode off and restores the button face colour.
// No "ToggleBlind" entry may appear in the seams' log.
TEST_F(DisplayToolsForm, MaskingButtonAndEscGoToTheSwitch) {
  window->State().SetPaneDCM(0, Parsed(testing::RampImage("CT")));
  window->plcBlind.PerformClick();
  EXPECT_TRUE(window->State().bBlindMode);
  EXPECT_EQ(window->plcBlind.BackColor(), platform::colors::Red);
  int key = 27;
  window->Form_KeyDown(key, 0);
  EXPECT_FALSE(window->State().bBlindMode);
  EXPECT_EQ(window->plcBlind.BackColor(), platform::colors::ButtonFace);
  for (const auto& entry : seams.log) EXPECT_NE(entry, "ToggleBlind");
}

// A three-frame XA run: the first click ticks the item and turns subtraction on, and the second
// turns it off.
TEST_F(DisplayToolsForm, SubtractionItemTicksForAnXaRun) {
  testing_fixtures::ImageSpec xa;
  xa.modality = "XA";
  xa.frames = 3;
  window->State().SetPaneDCM(0, Parsed(xa));
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  // A Yes answer stands ready should the item ask a question; whether one is asked is not checked.
  responder.AnswerMessageBox(platform::Yes);
  window->mnuSubstract.PerformClick();
  EXPECT_TRUE(window->mnuSubstract.Checked());
  EXPECT_TRUE(window->isSubstract());
  window->mnuSubstract.PerformClick();
  EXPECT_FALSE(window->isSubstract());
}

// confirm picks OK or Cancel, and preselect goes to SetIndex. number and chosen are what GetNumber
// and GetName must return afterwards.
struct ChooserCase {
  const char* name;
  bool confirm;
  int32_t preselect;
  int32_t number;
  std::string chosen;
};

// Preselect 0 and 9 both give entry 1, "A", and preselect 3 gives entry 3, "C". So the number
// counts from 1, and an index past the three names falls back to the first. Cancel gives -1 and an
// empty name.
const ChooserCase kChooserCases[] = {
    {"OkTakesTheFirstByDefault", true, 0, 1, "A"},
    {"OkTakesThePreselected", true, 3, 3, "C"},
    {"PreselectBeyondTheListIsIgnored", true, 9, 1, "A"},
    {"Cancel", false, 2, -1, ""},
};

void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }

class Chooser : public ::testing::TestWithParam<ChooserCase> {};

// Show with the modal mode hands the form to the responder, whose callback clicks OK or Cancel.
// The caption set before showing is recorded as the prompt of the first question.
TEST_P(Chooser, GivesTheChosenEntryOrNothing) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.DriveModalForm([&](platform::Form& form) {
    // A reference dynamic_cast throws std::bad_cast if the modal form is of another type, which
    // fails the test.
    auto& chooser = dynamic_cast<frmDispLUT&>(form);
    (GetParam().confirm ? chooser.plcOK : chooser.plcCancel).PerformClick();
  });
  frmDispLUT chooser;
  chooser.CleanUpCMB();
  for (const char* name : {"A", "B", "C"}) chooser.AddToCombo(name);
  chooser.SetCaption("Dostępne tablice LUT");
  chooser.SetIndex(GetParam().preselect);
  chooser.Show(platform::ShowMode::Modal);
  EXPECT_EQ(chooser.GetNumber(), GetParam().number);
  EXPECT_EQ(chooser.GetName(), GetParam().chosen);
  EXPECT_TRUE(responder.Errors().empty());
  EXPECT_EQ(responder.Asked()[0].Prompt, "Dostępne tablice LUT");
}

INSTANTIATE_TEST_SUITE_P(Answers, Chooser, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's window on the sample disc's knee radiograph (its own VOI
// LUT): the table is saved through the button, listed, chosen in the chooser
// window and shown; the masking switch hides and shows the pane texts.
class DisplayToolsWindow : public ::testing::Test {
 protected:
  // Reads the sample disc's DICOMDIR and looks through each patient entry (counted from 1) for a
  // series whose first image file path contains folder. It keeps that series' instance UID and the
  // entry number. It then prepares the window, loads the series through RefreshID, and shows,
  // sizes and settles the window.
  void Open(const std::string& folder) {
    const std::string disc = KAVRIN_SAMPLE_DISC;
    ASSERT_EQ(reader.ReadDICOMDIR(disc + "/DICOMDIR", "DICOMDIR", list), 0);
    std::string series;
    int entry = 0;
    // The outer loop stops after the first entry with a match; within that entry a later matching
    // series replaces an earlier one.
    for (int e = 1; e <= list.count() && series.empty(); ++e) {
      auto study = list.PatientData(static_cast<int16_t>(e));
      for (int k = 1; k <= study->SeriesCount(); ++k) {
        auto record = study->SeriesRecord(k);
        std::string file = record->ImageRecord(1)->ObjectFile;
        // Backslashes become slashes so that a folder written with slashes, such as "/XA/",
        // matches the stored paths.
        std::replace(file.begin(), file.end(), '\\', '/');
        if (file.find(folder) != std::string::npos) {
          series = record->SeriesRec()->SeriesInst;
          entry = e;
        }
      }
    }
    ASSERT_FALSE(series.empty());
    window.CWindowing().Create(list);
    window.Load();
    window.Load1(1);
    window.SetUp();
    // At least one image must be loaded from the disc folder, passed with a trailing slash, for
    // the found series and patient entry.
    ASSERT_GE(assembly.RefreshID(list, disc + "/", series, 0, entry), 1);
    window.Show();
    window.Move(0, 0, 15000, 10000);
    Settle();
  }
  // Up to 100 rounds of 10 ms. It returns as soon as the deferred queue is empty and its timer is
  // off, and reports nothing if that never happens.
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      platform::Application::DoEvents();
      if (window.State().Deferred.Empty() && !window.State().Deferred.Enabled()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  EnvironmentScope env;
  // Scratch folder that receives the saved table file.
  testing_fixtures::ScratchDir dir{"assembled"};
  clsDICOMPatients list;
  modDICOMDIR_READ reader;
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
  // A reference into assembly, which is declared above it and so is built first.
  frmImageNew& window = assembly.Window();
};

// A right mouse-down with Ctrl on the VOI button saves the image's VOI table to the path the file
// dialog is answered with. dcmdump must read the file and find SIGMOID in it. The saved table is
// then listed from the folder, offered in the chooser, chosen, and applied to the pane.
TEST_F(DisplayToolsWindow, TheKneeTableIsSavedListedChosenAndShown) {
  Open("CRVOI");
  ASSERT_FALSE(window.Picture1(0).Picture().IsEmpty());
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  const std::string saved = (dir.Path() / "knee.lut").string();
  responder.AnswerFileDialog(saved);
  window.plcVOI.OnMouseDown(platform::RightButton, platform::CtrlKey, 0, 0);
  ASSERT_TRUE(std::filesystem::exists(saved));
  // A zero exit code from dcmdump means it parsed the saved file.
  auto dump = testing_fixtures::RunTool({"dcmdump", saved});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("SIGMOID"), std::string::npos) << dump.out;

  // As the window's preparation does when it finds table files.
  ASSERT_EQ(window.Tables().LoadLUTList(dir.Path().string()), 1);
  window.mnutLUT.SetEnabled(true);
  std::vector<std::string> offered;
  responder.DriveModalForm([&](platform::Form& form) {
    auto& chooser = dynamic_cast<frmDispLUT&>(form);
    for (int i = 0; i < chooser.cmbLista.ListCount(); ++i) offered.push_back(chooser.cmbLista.List(i));
    // Choosing list index 0, the first of the two names offered, leaves CurrentLUT at 1.
    chooser.cmbLista.SetListIndex(0);
    chooser.plcOK.PerformClick();
  });
  window.mnutLUT.PerformClick();
  Settle();
  EXPECT_EQ(offered, (std::vector<std::string>{"SIGMOID", "Auto / SIGMOID"}));
  EXPECT_EQ(window.State().CurrentLUT, 1);
  EXPECT_TRUE(window.State().PaneDCM(0).HasAddedLUT());
  EXPECT_TRUE(window.State().bUseLUT);
  EXPECT_FALSE(window.Picture1(0).Picture().IsEmpty());
  EXPECT_TRUE(responder.Errors().empty());
  platform::Screenshot::Of(window).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-lut.png");
}

// On the real window, one click turns masking on: it ticks the item, hides the pane's window text
// and sets the step to 2. A second click undoes all three.
TEST_F(DisplayToolsWindow, MaskingHidesEveryTextAndShowsThePaneTextsAgain) {
  Open("CRVOI");
  ASSERT_TRUE(window.labCW(0).Visible());
  window.plcBlind.PerformClick();
  ASSERT_TRUE(window.State().bBlindMode);
  EXPECT_TRUE(window.mnuOFFData.Checked());
  EXPECT_FALSE(window.labCW(0).Visible());
  EXPECT_EQ(window.State().iBlindStep, 2);
  window.plcBlind.PerformClick();
  EXPECT_FALSE(window.State().bBlindMode);
  EXPECT_FALSE(window.mnuOFFData.Checked());
  EXPECT_TRUE(window.labCW(0).Visible());
}

// Frames of the sample XA run loaded while the mode is on hold 1024 + value
// - mask (all above the 8-bit range); with the mode off, their own values.
TEST_F(DisplayToolsWindow, SubtractionTogglesOnTheSampleRun) {
  // The sample run has ten frames. Subtraction turns on without any question because the run names
  // its mask.
  Open("/XA/");
  ASSERT_EQ(window.State().PaneDCM(0).GetFramesNo(), 10);
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  window.mnuSubstract.PerformClick();
  ASSERT_TRUE(window.isSubstract()) << "the run names its mask: no question";
  EXPECT_TRUE(responder.Asked().empty());

  // The lowest and highest value of a grid of pixels the pane's object holds.
  auto showFrame = [&](int frame) {
    window.scrFrames.SetValue(frame);
    Settle();
    DCMclass& object = window.State().PaneDCM(0);
    std::pair<int32_t, int32_t> range{INT32_MAX, INT32_MIN};
    for (int i = 1; i < 8; ++i) {
      for (int k = 1; k < 8; ++k) {
        const int32_t v = object.GetValueDCM(object.GetCols() * i / 8, object.GetRows() * k / 8, 0, frame);
        range.first = std::min(range.first, v);
        range.second = std::max(range.second, v);
      }
    }
    return range;
  };
  // With the mode on, even the lowest sample of frame 8 lies above 255, and the window text shows
  // centre 1024.
  auto subtracted = showFrame(8);
  EXPECT_GT(subtracted.first, 255);
  EXPECT_EQ(window.labCW(0).Caption(), "W: 256 C: 1024");
  platform::Screenshot::Of(window).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window-subtraction.png");

  // With the mode off, frame 7 stays within 255 and centre 128. Turning the mode on again makes
  // frame 6 subtracted too.
  window.mnuSubstract.PerformClick();
  EXPECT_FALSE(window.isSubstract());
  auto plain = showFrame(7);
  EXPECT_LE(plain.second, 255);
  EXPECT_EQ(window.labCW(0).Caption(), "W: 256 C: 128") << "the frame's own window again";
  window.mnuSubstract.PerformClick();
  EXPECT_GT(showFrame(6).first, 255);
}

}  // namespace
}  // namespace viewer
