// The image window as the program assembles it, on the entries of the sample
// disc: the patient arrows and the labels' pop-up, the pane menu's removal,
// the reload after a file is opened, the frame arrows and the frame on show
// through a resize, the info boxes, the tools a cine loop takes away and its
// hint, the sort by number, and the wheel with keys and buttons held.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>

#include "../EnvironmentScope.h"
#include "../SampleCt.h"
#include "Config.h"
#include "ImageWindowAssembly.h"
#include "Later.h"
#include "clsDICOMPatients.h"
#include "clsWin.h"
#include "modStrInfos.h"
#include "clstDICOMSeries.h"
#include "clsImageRecord.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

using testing::Later;

class AssembledWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ct = SampleCt::Read(list);
    ASSERT_EQ(ct.status, 0);
    ASSERT_GE(list.count(), 2) << "the disc holds several patients";
    window.Move(0, 0, 15000, 10000);
    ASSERT_EQ(SampleCt::Show(assembly, list, SampleCt::Disc()), list.count());
    SampleCt::Settle(window);
  }

  std::string Caption(int entry) {
    auto study = list.PatientData(static_cast<int16_t>(entry))->DStudy();
    return EntryChoice::PatientCaption(study->PatientNam, study->PatientID);
  }

  // The entry with the series of the sample CT, the longest of the disc.
  void ShowTheCt() {
    Simulate::ChooseItem(*navigation.cmbPatients, ct.entry - 1);
    SampleCt::Settle(window);
    for (int s = 1; s <= window.State().lSeriesCount; ++s) {
      if (window.State().lImagesCount == ct.images) break;
      window.scrSeries.SetValue(s);
      SampleCt::Settle(window);
    }
    ASSERT_EQ(window.State().lImagesCount, ct.images);
  }

  // The entry with the sample disc's angiography run, a multi-frame image.
  void ShowTheRun() {
    int run = 0;
    for (int entry = 1; entry <= list.count(); ++entry)
      if (list.PatientData(static_cast<int16_t>(entry))->DStudy()->PatientID == "KL000003") run = entry;
    ASSERT_GT(run, 0) << "the disc holds the angiography run";
    Simulate::ChooseItem(*navigation.cmbPatients, run - 1);
    SampleCt::Settle(window);
  }

  // Starts the loop with the cine button while poll looks at the window; the
  // button's loop returns once poll stops it. A guard stops it at 60 s and
  // fails, saying where the loop was: the pictures are all made before the
  // loop plays, which a slow (instrumented) build takes a good while over.
  void PlayCine(Timer& poll) {
    poll.SetInterval(5);
    poll.SetEnabled(true);
    std::string guardSaw;
    Later guard(window, 60000, [&] {
      if (!window.State().bCineRunning) return;
      guardSaw = navigation.Frame2->Visible()
                     ? "playing, at image " + std::to_string(window.State().lCurrImage)
                     : "still making the pictures";
      Simulate::Click(window.plcCine);
    });
    Simulate::Click(window.plcCine);
    poll.SetEnabled(false);
    EXPECT_EQ(guardSaw, "") << "the loop was still running at 60 s";
  }

  ::viewer::testing::EnvironmentScope env;
  clsDICOMPatients list;
  SampleCt ct;
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
  frmImageNew& window = assembly.Window();
  ImageWindowNavigation& navigation = assembly.Navigation();
  ScriptedResponder responder;
  ResponderScope scope{responder};
};

TEST_F(AssembledWindow, PatientArrowsAndTheLabelsPopUpSwitchBetweenPatients) {
  auto& state = window.State();
  const int entries = list.count();
  ASSERT_EQ(navigation.cmbPatients->ListCount(), entries);
  EXPECT_FALSE(navigation.plcPt(0).Visible()) << "the first entry has none before it";
  EXPECT_TRUE(navigation.plcPt(1).Visible());
  EXPECT_TRUE(navigation.Label1->Visible());

  Simulate::Click(navigation.plcPt(1));
  SampleCt::Settle(window);
  EXPECT_EQ(state.CWindowing().CurrentStudy(), 2);
  EXPECT_EQ(window.Caption(), Caption(2));
  EXPECT_TRUE(navigation.plcPt(0).Visible());
  EXPECT_EQ(navigation.plcPt(1).Visible(), entries > 2);
  Simulate::Click(navigation.plcPt(0));
  SampleCt::Settle(window);
  EXPECT_EQ(state.CWindowing().CurrentStudy(), 1);
  EXPECT_EQ(window.Caption(), Caption(1));
  EXPECT_FALSE(navigation.plcPt(0).Visible());

  // Without the tool panel the labels open the navigation frame below them.
  if (window.Picture3.Visible()) window.mnuHideGraphics_Click();
  ASSERT_FALSE(window.Picture3.Visible());
  ASSERT_FALSE(window.Frame1.Visible());
  Simulate::Click(*navigation.Label1);
  ASSERT_TRUE(window.Frame1.Visible());
  EXPECT_EQ(window.Frame1.Top(), navigation.Label2->Top() + navigation.Label2->Height());
  EXPECT_EQ(window.Frame1.Left(), navigation.Label2->Left());
  Simulate::ChooseItem(*navigation.cmbPatients, entries - 1);
  SampleCt::Settle(window);
  EXPECT_EQ(state.CWindowing().CurrentStudy(), entries);
  EXPECT_EQ(window.Caption(), Caption(entries));
  EXPECT_FALSE(navigation.plcPt(1).Visible()) << "the last entry chosen from the list has none after it";
  Simulate::Click(*navigation.Label3);
  EXPECT_FALSE(window.Frame1.Visible()) << "a second click on any label closes it";
  Simulate::Click(*navigation.Label4);
  EXPECT_TRUE(window.Frame1.Visible());
  Simulate::Click(window.Frame1, LeftButton, 0, 2, 2);
  EXPECT_FALSE(window.Frame1.Visible()) << "a click on its free area closes it";
  Simulate::Click(navigation.plcPt(1));
  EXPECT_EQ(state.CWindowing().CurrentStudy(), entries);
  EXPECT_FALSE(navigation.plcPt(1).Visible()) << "a click reaching the hidden arrow changes nothing";

  // With the panel shown the frame lies on it and the labels leave it there.
  window.mnuHideGraphics_Click();
  ASSERT_TRUE(window.Frame1.Visible());
  Simulate::Click(*navigation.Label2);
  Simulate::Click(window.Frame1, LeftButton, 0, 2, 2);
  EXPECT_TRUE(window.Frame1.Visible());
}

TEST_F(AssembledWindow, FrameCounterReadsFromTheFirstPictureOfARun) {
  ASSERT_EQ(modStrInfos::Load_StrInfos(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang"), 0);
  ASSERT_NO_FATAL_FAILURE(ShowTheRun());
  ASSERT_GT(window.scrFrames.Max(), 1);
  EXPECT_TRUE(window.txtFrameInfo.Visible());
  EXPECT_EQ(window.txtFrameInfo.Text(), "Klatka 1 z " + std::to_string(window.scrFrames.Max()));
}

TEST_F(AssembledWindow, PaneMenuRemovesTheShownImage) {
  ShowTheCt();
  auto& state = window.State();
  ASSERT_NE(navigation.mnuRemoveImage, nullptr);
  EXPECT_EQ(navigation.mnuRemoveImage->Parent(), &window.m1);
  responder.AnswerPopupMenu(std::string("Usuń wyświetlany obraz"));
  const int shift = Config::WindowButton() == RightButton ? ShiftKey : 0;
  Simulate::MouseDown(window.Picture1(0), RightButton, shift);
  Simulate::MouseUp(window.Picture1(0), RightButton, shift);
  SampleCt::Settle(window);
  EXPECT_TRUE(responder.Errors().empty());
  EXPECT_EQ(state.lImagesCount, ct.images - 1);
  EXPECT_EQ(window.scrImages.Max(), ct.images - 1);
}

TEST_F(AssembledWindow, AFileOpenedWithDcmIsShownFromItsOwnWindow) {
  const std::string file = SampleCt::Disc() + "DICOM/PAT1/STUDY1/CTJPLL/IM0001";
  responder.AnswerFileDialog(file);
  Simulate::MouseDown(assembly.plcReadImg(), 1);
  ASSERT_TRUE(assembly.tmrRefresh->Enabled()) << "one reload follows";
  EXPECT_EQ(assembly.tmrRefresh->Interval(), 30);
  // What the user may have changed on the image meanwhile goes with it. The
  // pane may still show the image before until its deferred showing runs, so
  // the file's own window is the one its header names first ("400\1500").
  constexpr int32_t kOwnWidth = 400;
  auto& state = window.State();
  clsWin& record = *state.CWindowing().CurrentWin(state.lCurrImage, state.lCurrFrame);
  record.Inverse = true;
  record.Width = kOwnWidth + 500;
  record.Filter = 2;
  // A loaded machine may run the reload late; its showing is deferred too.
  for (int i = 0; i < 1000 && assembly.tmrRefresh->Enabled(); ++i) {
    Application::DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(assembly.tmrRefresh->Enabled()) << "no reload within 10 s";
  SampleCt::Settle(window);
  clsWin& shown = *state.CWindowing().CurrentWin(state.lCurrImage, state.lCurrFrame);
  EXPECT_FALSE(shown.Inverse);
  EXPECT_EQ(shown.Filter, 0);
  EXPECT_EQ(state.PaneDCM(0).GetWidth(), kOwnWidth) << "the file's own window";
  EXPECT_TRUE(responder.Errors().empty());
}

TEST_F(AssembledWindow, InfoBoxesPassTheFocusOn) {
  ShowTheCt();
  if (!window.Frame1.Visible()) window.mnuHideGraphics_Click();
  ASSERT_TRUE(window.Frame1.Visible());
  ASSERT_TRUE(window.scrSeries.Visible()) << "the CT's entry has several series";
  window.scrImages.SetFocus();
  Simulate::Click(*navigation.txtFrameInfo);
  EXPECT_TRUE(window.scrSeries.HasFocus());
  window.scrImages.SetFocus();
  navigation.txtImageInfo->SetFocus();
  EXPECT_TRUE(window.plcOK.HasFocus()) << "the image box never keeps the focus";
  Simulate::Click(*navigation.txtImageInfo);
  EXPECT_TRUE(window.scrSeries.HasFocus());
}


// The last entry has no next arrow, chosen from the patient list as
// reached with the arrows; the first has none before it.
TEST_F(AssembledWindow, PatientListChoiceShowsTheArrowsOfThePlaceChosen) {
  const int entries = list.count();
  ASSERT_GE(entries, 3) << "a middle entry";
  const struct {
    int position;
    bool previous, next;
  } kChoices[] = {{entries - 1, true, false}, {1, true, true}, {0, false, true}, {entries - 1, true, false}};
  for (const auto& choice : kChoices) {
    SCOPED_TRACE("entry " + std::to_string(choice.position + 1) + " of " + std::to_string(entries));
    Simulate::ChooseItem(*navigation.cmbPatients, choice.position);
    SampleCt::Settle(window);
    ASSERT_EQ(window.State().CWindowing().CurrentStudy(), choice.position + 1);
    EXPECT_EQ(window.Caption(), Caption(choice.position + 1));
    EXPECT_EQ(navigation.plcPt(0).Visible(), choice.previous);
    EXPECT_EQ(navigation.plcPt(1).Visible(), choice.next);
  }
}

TEST_F(AssembledWindow, CineTakesTheToolsAwayWhilePlayingAndGivesThemBack) {
  ShowTheCt();
  auto& tools = assembly.MouseTools();
  ASSERT_TRUE(tools.plcLine && tools.plcSetWindowing);
  ASSERT_TRUE(tools.plcLine->Visible());
  ASSERT_TRUE(tools.plcSetWindowing->Visible());
  struct Look {
    bool line = true, setWindowing = true, setWindowingEnabled = true, ok = true, frame2 = false;
  };
  Look rendering, playing;
  bool renderingSeen = false, playingSeen = false;
  // Looks at the tools while the pictures are made and once the loop
  // plays, then stops it with a second click.
  Timer poll(window);
  poll.OnTimer = [&] {
    if (!window.State().bCineRunning) return;
    const Look now{tools.plcLine->Visible(), tools.plcSetWindowing->Visible(), tools.plcSetWindowing->Enabled(),
                   window.plcOK.Enabled(), navigation.Frame2->Visible()};
    if (!now.frame2) {
      rendering = now, renderingSeen = true;
      return;
    }
    playing = now, playingSeen = true;
    poll.SetEnabled(false);
    Simulate::Click(window.plcCine);
  };
  PlayCine(poll);
  ASSERT_TRUE(playingSeen) << "the loop played";
  if (renderingSeen) {
    EXPECT_FALSE(rendering.line) << "the line tool goes from the start";
    EXPECT_TRUE(rendering.setWindowing) << "the rest stays until the loop plays";
  }
  EXPECT_FALSE(playing.line);
  EXPECT_FALSE(playing.setWindowing);
  EXPECT_FALSE(playing.setWindowingEnabled);
  EXPECT_FALSE(playing.ok);
  EXPECT_FALSE(window.State().bCineRunning);
  EXPECT_TRUE(tools.plcLine->Visible());
  EXPECT_TRUE(tools.plcSetWindowing->Visible());
  EXPECT_TRUE(tools.plcSetWindowing->Enabled());
  EXPECT_TRUE(window.plcOK.Enabled());
  EXPECT_FALSE(navigation.Frame2->Visible());
}

// Every way of moving through the CT leaves the tool strip's arrows as an
// arrow click would: previous hidden only at the first image or series, next
// only at the last.
struct MoveCase {
  const char* name;
  bool fromTheEnd;  // the last image shown first, by the next arrow with Shift
  void (*move)(frmImageNew& window);
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

const MoveCase kMoves[] = {
    {"Wheel", false, [](frmImageNew& w) { Simulate::Wheel(w.Picture1(0), -120); }},
    {"DownKey", false, [](frmImageNew& w) { Simulate::Key(w, KeyDown); }},
    {"BarArrow", false, [](frmImageNew& w) { Simulate::Scroll(w.scrImages, ScrollAction::LineDown); }},
    {"BarThumb", false, [](frmImageNew& w) { Simulate::DragThumb(w.scrImages, 5); }},
    {"EndKey", false, [](frmImageNew& w) { Simulate::Key(w, KeyEnd); }},
    {"WheelBackFromTheEnd", true, [](frmImageNew& w) { Simulate::Wheel(w.Picture1(0), 120); }},
    {"HomeKeyFromTheEnd", true, [](frmImageNew& w) { Simulate::Key(w, KeyHome); }},
    {"RightKeyToTheNextSeries", false, [](frmImageNew& w) { Simulate::Key(w, KeyRight); }},
    {"SeriesBar", false, [](frmImageNew& w) { Simulate::Scroll(w.scrSeries, ScrollAction::LineDown); }},
};

class ArrowsAfterAMove : public AssembledWindow, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ArrowsAfterAMove, ShowWhereTheUserCanGo) {
  ShowTheCt();
  auto& state = window.State();
  if (GetParam().fromTheEnd) {
    Simulate::MouseDown(window.plcIMG(1), LeftButton, ShiftKey);
    SampleCt::Settle(window);
    ASSERT_EQ(state.lCurrImage, ct.images);
    ASSERT_FALSE(window.plcIMG(1).Visible());
  } else {
    ASSERT_FALSE(window.plcIMG(0).Visible());
  }
  const int image = state.lCurrImage;
  const int series = window.scrSeries.Value();
  GetParam().move(window);
  SampleCt::Settle(window);
  ASSERT_TRUE(state.lCurrImage != image || window.scrSeries.Value() != series) << "nothing moved";
  ASSERT_EQ(state.lCurrImage, window.scrImages.Value());
  const int images = window.scrImages.Max();
  EXPECT_EQ(window.plcIMG(0).Visible(), state.lCurrImage > 1) << "image " << state.lCurrImage << " of " << images;
  EXPECT_EQ(window.plcIMG(1).Visible(), images > 1 && state.lCurrImage < images)
      << "image " << state.lCurrImage << " of " << images;
  const int shown = window.scrSeries.Value();
  EXPECT_EQ(window.plcSer(0).Visible(), shown > 1) << "series " << shown;
  EXPECT_EQ(window.plcSer(1).Visible(), shown < window.scrSeries.Max()) << "series " << shown;
}

INSTANTIATE_TEST_SUITE_P(Moves, ArrowsAfterAMove, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssembledWindow, FrameArrowsFollowTheWheelThroughARun) {
  ASSERT_NO_FATAL_FAILURE(ShowTheRun());
  const int frames = window.scrFrames.Max();
  ASSERT_GT(frames, 2);
  Simulate::Wheel(window.Picture1(0), -120);
  SampleCt::Settle(window);
  ASSERT_EQ(window.State().lCurrFrame, 2);
  EXPECT_TRUE(window.plcFrm(0).Visible());
  EXPECT_TRUE(window.plcFrm(1).Visible());
  window.scrFrames.SetValue(frames);
  SampleCt::Settle(window);
  EXPECT_FALSE(window.plcFrm(1).Visible()) << "the last frame";
  Simulate::Wheel(window.Picture1(0), 120);
  SampleCt::Settle(window);
  ASSERT_EQ(window.State().lCurrFrame, frames - 1);
  EXPECT_TRUE(window.plcFrm(1).Visible()) << "back from the last frame";
}

// A resize reloads the pane of a multi-frame image at the frame on show, and
// the frame arrows stay as the steps there left them.
struct FrameStep {
  int arrow;  // 0 previous, 1 next
  int shift;
};

struct ResizeAtFrame {
  const char* name;
  std::vector<FrameStep> steps;  // by the frame arrows, from the first frame
  int frame;                     // where they lead; 0 for the last frame
};

void PrintTo(const ResizeAtFrame& c, std::ostream* os) { *os << c.name; }

const ResizeAtFrame kResizeFrames[] = {
    {"BackAtTheFirst", {{1, 0}, {0, 0}}, 1},
    {"AtTheSecond", {{1, 0}}, 2},
    {"AtTheLast", {{1, ShiftKey}}, 0},
};

class FramesThroughAResize : public AssembledWindow, public ::testing::WithParamInterface<ResizeAtFrame> {
 protected:
  std::pair<int32_t, int32_t> PictureSize() {
    const BitmapInfo info = window.Picture1(0).Picture().GetObject();
    return {info.Width, info.Height};
  }
  void Step(int arrow, int shift = 0) {
    Simulate::MouseDown(window.plcFrm(arrow), LeftButton, shift);
    SampleCt::Settle(window);
  }
};

TEST_P(FramesThroughAResize, KeepTheFrameAndItsArrows) {
  ASSERT_NO_FATAL_FAILURE(ShowTheRun());
  auto& state = window.State();
  const int frames = window.scrFrames.Max();
  ASSERT_GT(frames, 2);
  for (const FrameStep& step : GetParam().steps) Step(step.arrow, step.shift);
  const int frame = GetParam().frame == 0 ? frames : GetParam().frame;
  ASSERT_EQ(state.lCurrFrame, frame);
  ASSERT_EQ(window.plcFrm(0).Visible(), frame > 1);
  ASSERT_EQ(window.plcFrm(1).Visible(), frame < frames);

  const auto before = PictureSize();
  window.Move(0, 0, 12000, 8500);
  ASSERT_TRUE(Application::RunUntil([&] { return PictureSize() != before; }, 10000))
      << "the resize reloads the pane";
  SampleCt::Settle(window);
  EXPECT_EQ(state.lCurrFrame, frame);
  EXPECT_EQ(window.scrFrames.Value(), frame);
  EXPECT_EQ(window.plcFrm(0).Visible(), frame > 1) << "frame " << frame << " of " << frames;
  EXPECT_EQ(window.plcFrm(1).Visible(), frame < frames) << "frame " << frame << " of " << frames;

  // The pane shows that frame: as stepping off and back draws it at the new size.
  const auto reloaded = SampleCt::Bits(window.Picture1(0).Picture());
  const int away = frame > 1 ? 0 : 1;
  Step(away);
  Step(1 - away);
  ASSERT_EQ(state.lCurrFrame, frame);
  EXPECT_TRUE(SampleCt::Bits(window.Picture1(0).Picture()) == reloaded) << "frame " << frame << " after the resize";
}

INSTANTIATE_TEST_SUITE_P(Run, FramesThroughAResize, ::testing::ValuesIn(kResizeFrames),
                         [](const auto& info) { return std::string(info.param.name); });

// The hint the loop shows while it plays tells how to stop it: it goes with
// the loop, and the next opening of the window does not show it either.
struct CineStop {
  const char* name;
  void (*stop)(frmImageNew&);
};

const CineStop kCineStops[] = {
    {"SecondClick", [](frmImageNew& w) { Simulate::Click(w.plcCine); }},
    {"Esc", [](frmImageNew& w) { Simulate::Key(w, KeyEscape); }},
};

class CineHint : public AssembledWindow, public ::testing::WithParamInterface<CineStop> {};

TEST_P(CineHint, GoesWhenTheLoopStops) {
  ASSERT_EQ(modStrInfos::Load_StrInfos(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang"), 0);
  ShowTheCt();
  std::string playingHint;
  Timer poll(window);
  poll.OnTimer = [&] {
    if (!window.State().bCineRunning || !navigation.Frame2->Visible()) return;
    poll.SetEnabled(false);
    playingHint = window.lblInfo.Caption();
    GetParam().stop(window);
  };
  PlayCine(poll);
  SampleCt::Settle(window);
  ASSERT_EQ(playingHint, "Wyświetlanie w pętli - Esc lub kliknięcie zatrzymuje") << "the loop played";
  ASSERT_FALSE(window.State().bCineRunning);
  EXPECT_EQ(window.lblInfo.Caption(), "");

  Simulate::Click(window.plcOK);
  ASSERT_FALSE(window.Visible());
  SampleCt::Show(assembly, list, SampleCt::Disc());
  SampleCt::Settle(window);
  EXPECT_NE(window.lblInfo.Caption(), playingHint) << "in the next opening";
}

INSTANTIATE_TEST_SUITE_P(Stops, CineHint, ::testing::ValuesIn(kCineStops),
                         [](const auto& info) { return std::string(info.param.name); });

// "Sortowanie po numerze" with the reverse order on turns the series round:
// a window set on an image goes with it, and the pane shows the series' new
// first image as stepping there shows it.
TEST_F(AssembledWindow, SortByNumberMovesTheWindowsWithTheImagesAndShowsTheNewOrder) {
  ShowTheCt();
  auto& state = window.State();
  Simulate::ChooseMenu(window.ckSetSort);
  SampleCt::Settle(window);
  ASSERT_TRUE(state.bSortReverse);
  ASSERT_EQ(window.scrImages.Value(), 1);
  auto numberAt = [&](int image) { return state.LookupCurrentSeries()->ImageRecord(image)->ImageNumbe; };
  const std::string lowest = numberAt(1);

  // A window of its own for the image shown first.
  Config::SetWindowButton(RightButton);
  auto& pane = window.Picture1(0);
  Simulate::MouseDown(pane, RightButton, 0, 200, 200);
  Simulate::MouseMove(pane, RightButton, 0, 260, 240);
  Simulate::MouseUp(pane, RightButton, 0, 260, 240);
  SampleCt::Settle(window);
  const std::string windowed = window.labCW(0).Caption();

  Simulate::ChooseMenu(window.mnuSortNo);
  SampleCt::Settle(window);
  const int last = state.lImagesCount;
  ASSERT_EQ(numberAt(last), lowest) << "the highest number first";
  EXPECT_EQ(window.scrImages.Value(), 1);
  const auto sorted = SampleCt::Bits(pane.Image());
  EXPECT_NE(window.labCW(0).Caption(), windowed) << "the first image now is another one, in its own window";

  window.scrImages.SetValue(2);
  SampleCt::Settle(window);
  window.scrImages.SetValue(1);
  SampleCt::Settle(window);
  EXPECT_EQ(SampleCt::Bits(pane.Image()), sorted) << "the pane showed what the series no longer holds there";
  window.scrImages.SetValue(last);
  SampleCt::Settle(window);
  EXPECT_EQ(window.labCW(0).Caption(), windowed) << "the window stayed behind its image";
}

struct WheelCase {
  const char* name;
  int delta;
  int shift;
  int buttons;
  int from;  // image shown before the notch
  int to;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

const WheelCase kWheel[] = {
    {"ShiftAndCtrlStepOne", -120, ShiftKey | CtrlKey, 0, 3, 4},
    {"ShiftWithAButtonHeldStepsOne", -120, ShiftKey, LeftButton, 3, 4},
    {"CtrlWithAButtonHeldStepsOne", 120, CtrlKey, RightButton, 3, 2},
    {"ShiftAloneStepsTen", -120, ShiftKey, 0, 3, 13},
    {"CtrlAloneGoesToTheEnd", -120, CtrlKey, 0, 3, -1},
};

class AssembledWheel : public AssembledWindow, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(AssembledWheel, OneNotchMovesAsItsKeysAndButtonsSay) {
  ShowTheCt();
  const WheelCase& c = GetParam();
  window.scrImages.SetValue(c.from);
  SampleCt::Settle(window);
  Simulate::Wheel(window.Picture1(0), c.delta, c.shift, c.buttons);
  SampleCt::Settle(window);
  EXPECT_EQ(window.State().lCurrImage, c.to == -1 ? ct.images : c.to);
}

INSTANTIATE_TEST_SUITE_P(Notches, AssembledWheel, ::testing::ValuesIn(kWheel),
                         [](const auto& info) { return std::string(info.param.name); });


// After a cine loop stops, a display format changes or the series is opened
// again, the image arrows are those an arrow click leaves: the bar stands at
// the image on show, previous is hidden only at the first image, next once
// the last image is in some pane.
struct ArrowsCase {
  const char* name;
  enum How { CineClick, CineEsc, FourPanesNearTheEnd, OpenedAgainAtTheStart, OpenedAgainAfterTheEnd } how;
};

void PrintTo(const ArrowsCase& c, std::ostream* os) { *os << c.name; }

const ArrowsCase kArrowsCases[] = {
    {"CineStoppedByASecondClick", ArrowsCase::CineClick},
    {"CineStoppedByEsc", ArrowsCase::CineEsc},
    {"FourPanesTwoImagesBeforeTheEnd", ArrowsCase::FourPanesNearTheEnd},
    {"OpenedAgainAtTheFirstImage", ArrowsCase::OpenedAgainAtTheStart},
    {"OpenedAgainAfterGoingToTheEnd", ArrowsCase::OpenedAgainAfterTheEnd},
};

class ArrowsAfterAChange : public AssembledWindow, public ::testing::WithParamInterface<ArrowsCase> {
 protected:
  // Plays from the first image and stops the loop once it shows image 8.
  void StopCineAtEight(bool esc) {
    Timer poll(window);
    poll.OnTimer = [&] {
      if (!window.State().bCineRunning || !navigation.Frame2->Visible() || window.State().lCurrImage != 8) return;
      poll.SetEnabled(false);
      if (esc)
        Simulate::Key(window, KeyEscape);
      else
        Simulate::Click(window.plcCine);
    };
    PlayCine(poll);
    SampleCt::Settle(window);
    ASSERT_FALSE(window.State().bCineRunning);
    ASSERT_EQ(window.State().lCurrImage, 8) << "the loop stopped at image 8";
  }
};

TEST_P(ArrowsAfterAChange, FollowTheImageOnShow) {
  ShowTheCt();
  auto& state = window.State();
  switch (GetParam().how) {
    case ArrowsCase::CineClick:
    case ArrowsCase::CineEsc:
      StopCineAtEight(GetParam().how == ArrowsCase::CineEsc);
      break;
    case ArrowsCase::FourPanesNearTheEnd:
      window.scrImages.SetValue(ct.images - 2);
      SampleCt::Settle(window);
      Simulate::Click(window.Command8(2));
      SampleCt::Settle(window);
      ASSERT_EQ(state.GetPanesCount(), 4);
      break;
    case ArrowsCase::OpenedAgainAtTheStart:
    case ArrowsCase::OpenedAgainAfterTheEnd:
      if (GetParam().how == ArrowsCase::OpenedAgainAfterTheEnd) {
        Simulate::MouseDown(window.plcIMG(1), LeftButton, ShiftKey);
        SampleCt::Settle(window);
        ASSERT_EQ(state.lCurrImage, ct.images);
      }
      // Opened twice: the second opening finds the bars where the first left them.
      for (int opening = 0; opening < 2; ++opening) {
        Simulate::Click(window.plcOK);
        ASSERT_FALSE(window.Visible());
        ct.Open(assembly, list);
        SampleCt::Settle(window);
        ASSERT_EQ(state.lCurrImage, 1);
      }
      break;
  }
  const int value = window.scrImages.Value();
  const int images = window.scrImages.Max();
  const int panes = state.GetPanesCount();
  EXPECT_EQ(value, state.lCurrImage) << "the bar stands at the image on show";
  EXPECT_EQ(window.plcIMG(0).Visible(), state.lCurrImage > 1) << "image " << state.lCurrImage << " of " << images;
  EXPECT_EQ(window.plcIMG(1).Visible(), state.lCurrImage + panes <= images)
      << "image " << state.lCurrImage << " of " << images << " in " << panes << " panes";
  // A wheel notch goes on from the image on show.
  Simulate::Wheel(window.Picture1(0), -120);
  SampleCt::Settle(window);
  EXPECT_EQ(state.lCurrImage, std::min(value + 1, images));
}

INSTANTIATE_TEST_SUITE_P(Changes, ArrowsAfterAChange, ::testing::ValuesIn(kArrowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reverse order in four panes: every pane shows the image that follows
// in the new order at once, as stepping away and back shows them.
struct ReverseCase {
  const char* name;
  int from;       // image shown when the order is turned
  bool paneMenu;  // the pane menu's item instead of the Options menu's
};

void PrintTo(const ReverseCase& c, std::ostream* os) { *os << c.name; }

const ReverseCase kReverseCases[] = {
    {"OptionsMenuAtTheFirstImage", 1, false},
    {"PaneMenuAtTheFirstImage", 1, true},
    {"OptionsMenuAwayFromTheFirstImage", 6, false},
};

class ReverseInFourPanes : public AssembledWindow, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ReverseInFourPanes, RedrawsEveryPane) {
  ShowTheCt();
  auto& state = window.State();
  Simulate::Click(window.Command8(2));
  SampleCt::Settle(window);
  ASSERT_EQ(state.GetPanesCount(), 4);
  window.scrImages.SetValue(GetParam().from);
  SampleCt::Settle(window);
  std::vector<std::vector<std::uint8_t>> before;
  for (int p = 0; p < 4; ++p) before.push_back(SampleCt::Bits(window.Picture1(p).Image()));

  Simulate::ChooseMenu(GetParam().paneMenu ? window.mnuSortInBackOrder : window.ckSetSort);
  SampleCt::Settle(window);
  ASSERT_TRUE(state.bSortReverse);
  ASSERT_EQ(window.scrImages.Value(), 1);
  std::vector<std::vector<std::uint8_t>> turned;
  for (int p = 0; p < 4; ++p) turned.push_back(SampleCt::Bits(window.Picture1(p).Image()));

  Simulate::Wheel(window.Picture1(0), -120);
  SampleCt::Settle(window);
  Simulate::Wheel(window.Picture1(0), 120);
  SampleCt::Settle(window);
  ASSERT_EQ(state.lCurrImage, 1);
  for (int p = 0; p < 4; ++p) {
    const auto& shown = turned[static_cast<size_t>(p)];
    EXPECT_TRUE(shown == SampleCt::Bits(window.Picture1(p).Image())) << "pane " << p << " showed what no longer follows there";
    if (GetParam().from == 1) {
      EXPECT_FALSE(shown == before[static_cast<size_t>(p)]) << "pane " << p << " unchanged";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, ReverseInFourPanes, ::testing::ValuesIn(kReverseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
