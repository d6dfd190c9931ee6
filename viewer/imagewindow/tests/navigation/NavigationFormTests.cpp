/*
 * Drives the real image window with ImageWindowNavigation attached, through simulated wheel turns,
 * keys, clicks, list choices and menus. The NavigatedWindow fixture's Open builds the seams, the
 * navigation and the window in that order, attaches the navigation, loads a list into the window
 * state, gives unchecked image records a path in the folder named, shows the chosen series and
 * waits for it. Settle pumps events until the deferred queue is empty and its timer off. Every
 * rendering goes to one RecordingSeams log, which tests search for the files shown.
 */
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>

#include <testing/Element.h>
#include <testing/ImageWriter.h>

#include "../EnvironmentScope.h"
#include "../FakeWindowView.h"
#include "ImageWindowNavigation.h"
#include "Later.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "frmImageNew.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

using namespace platform;

// The image window with navigation plugged in, on the entries of a list.
class NavigatedWindow : public ::testing::Test {
 protected:
  void Open(clsDICOMPatients& list, const std::string& mainPath, int entry = 1, int series = 1) {
    // All four seams are one recording object, so one log holds every rendering and tool call.
    parts.renderer = &seams;
    parts.overlay = &seams;
    parts.tools = &seams;
    parts.output = &seams;
    parts.text = [](int n) { return "<" + std::to_string(n) + ">"; };
    navigation = std::make_unique<ImageWindowNavigation>(parts);
    // Stored before the window is built so the window's constructor finds the navigation in parts.
    parts.navigation = navigation.get();
    window = std::make_unique<frmImageNew>(parts, ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    // Attached after the window exists, with a file in the program folder.
    navigation->Attach(*window, env.Program() + "orvane.inf");
    window->Load();
    window->Show();
    window->Move(0, 0, 15000, 10000);
    auto& state = window->State();
    state.Studies.clear();
    for (int i = 1; i <= list.count(); ++i) state.Studies.push_back(list.PatientData(static_cast<int16_t>(i)));
    // Records made here name files in mainPath, found as the DICOMDIR reader
    // leaves them: nothing needs to be there.
    for (const auto& study : state.Studies)
      for (int32_t s = 1; s <= study->SeriesCount(); ++s)
        for (int32_t k = 1; k <= study->SeriesRecord(s)->ImagesCount(); ++k) {
          auto record = study->SeriesRecord(s)->ImageRecord(k);
          // Records already checked, such as those read from a disc, keep their path.
          if (record->FileStatus != MediumFileStatus::NotChecked) continue;
          record->FilePath = mainPath + record->ObjectFile;
          record->FileStatus = MediumFileStatus::Found;
        }
    state.MainPath = mainPath;
    state.CWindowing().Create(list);
    state.CWindowing().CurrentStudy(entry);
    state.CWindowing().CurrentSeries(series);
    // Entries are 1-based and Studies 0-based.
    state.lSeriesCount = state.Studies[static_cast<size_t>(entry - 1)]->SeriesCount();
    window->scrSeries.SetMax(state.lSeriesCount);
    window->scrSeries.SetValue(series);
    // Shows the chosen series, then settles and clears the log so each test sees only its own
    // renders.
    navigation->Navigation().ShowSeries(0, -1);
    Settle();
    seams.log.clear();
  }

  // Lets the deferred-command timer run out.
  void Settle() {
    // At most 40 rounds of about 10 ms; it returns as soon as the queue is empty and its timer
    // disabled, and does not fail on timeout.
    for (int i = 0; i < 40; ++i) {
      Application::DoEvents();
      if (window->State().Deferred.Empty() && !window->State().Deferred.Enabled()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Images in the current series, read from the state's records.
  int Images() {
    auto& state = window->State();
    return state.Studies[static_cast<size_t>(state.CWindowing().CurrentStudy() - 1)]
        ->SeriesRecord(state.CWindowing().CurrentSeries())
        ->ImagesCount();
  }

  testing::EnvironmentScope env;
  testing::RecordingSeams seams;
  ImageWindowSeams parts;
  std::unique_ptr<ImageWindowNavigation> navigation;
  std::unique_ptr<frmImageNew> window;
};

TEST_F(NavigatedWindow, WheelBarsArrowsAndCountersOnTheSampleDisc) {
  clsDICOMPatients list;
  modDICOMDIR_READ reader;
  // A sample disc path the build defines.
  const std::string disc = KAVRIN_SAMPLE_DISC;
  ASSERT_EQ(reader.ReadDICOMDIR(disc + "/DICOMDIR", "DICOMDIR", list), 0);
  // The entry and series of the axial CT, the longest series of the disc.
  int entry = 1, series = 1, most = 0;
  // Strict ">" keeps the first of equally long series.
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s)
      if (study->SeriesRecord(s)->ImagesCount() > most) entry = e, series = s, most = study->SeriesRecord(s)->ImagesCount();
  }
  Open(list, disc + "/", entry, series);
  auto& state = window->State();
  const int count = Images();
  ASSERT_EQ(count, 20);
  EXPECT_EQ(window->scrImages.Max(), count);
  // Text(201) and Text(202) followed by the image and series counts.
  EXPECT_EQ(navigation->Label3->ToolTipText(), "<201>" + std::to_string(count));
  EXPECT_EQ(navigation->Label2->ToolTipText(), "<202>" + std::to_string(state.lSeriesCount));

  // A negative delta steps to the next image; with Ctrl it goes to the last, and a positive delta
  // with Ctrl to the first.
  Simulate::Wheel(window->Picture1(0), -120);  // towards the user: next image
  EXPECT_EQ(state.lCurrImage, 2);
  EXPECT_EQ(window->scrImages.Value(), 2);
  EXPECT_TRUE(seams.Has("DispImage 0 " + disc + "/")) << "the image is rendered from the disc";
  Simulate::Wheel(window->Picture1(0), -120, CtrlKey);
  EXPECT_EQ(state.lCurrImage, count);
  Simulate::Wheel(window->Picture1(0), 120, CtrlKey);
  EXPECT_EQ(state.lCurrImage, 1);
  Simulate::Scroll(window->scrImages, ScrollAction::LineDown);
  EXPECT_EQ(state.lCurrImage, 2);
  EXPECT_NE(navigation->txtImageInfo->Text().find("<9>2 {ID:"), std::string::npos);
  Simulate::MouseDown(window->plcIMG(0), 1);
  EXPECT_EQ(state.lCurrImage, 1);

  ASSERT_GT(state.lSeriesCount, series) << "a series follows the axial CT";
  Simulate::Scroll(window->scrSeries, ScrollAction::LineDown);
  // The series bar is disabled until the queued series change runs.
  EXPECT_FALSE(window->scrSeries.Enabled()) << "the series bar waits for the queued series";
  Settle();
  EXPECT_EQ(state.CWindowing().CurrentSeries(), series + 1);
  EXPECT_TRUE(window->scrSeries.Enabled());
  EXPECT_EQ(window->scrImages.Max(), std::max(1, Images()));
  EXPECT_EQ(state.lCurrImage, 1);
}

// A study entry of one series with the given number of images.
clsDICOMPatients SeriesOf(int images) {
  auto study = std::make_shared<clstDICOMStudy>();
  study->AddSeriesRecord();
  auto series = study->SeriesRecord(1);
  for (int i = 1; i <= images; ++i) {
    clsImageRecord record;
    record.ObjectFile = "IM" + std::to_string(i);
    record.ImageNumbe = std::to_string(i);
    record.NumberOfFr = "1";
    series->InsertImageRecord(&record);
  }
  clsDICOMPatients list;
  list.InsertPATDAT(study);
  return list;
}

TEST_F(NavigatedWindow, DeleteRemovesTheShownImageFromTheLists) {
  auto list = SeriesOf(5);
  Open(list, env.Temp());
  Simulate::Wheel(window->Picture1(0), -120);
  // Removes the shown image; a second Delete before the redisplay is swallowed while
  // bRemovePending holds.
  Simulate::Key(*window, KeyDelete);
  EXPECT_EQ(Images(), 4);
  Simulate::Key(*window, KeyDelete);  // before the redisplay: swallowed
  EXPECT_EQ(Images(), 4);
  Settle();
  EXPECT_FALSE(window->State().bRemovePending);
  Simulate::Key(*window, KeyDelete);
  EXPECT_EQ(Images(), 3);
  Settle();
  EXPECT_EQ(window->scrImages.Max(), 3);
}

using testing::Later;

struct CineStop {
  const char* name;
  // How the cine is stopped, by these codes.
  int how;  // 0 Esc, 1 second click, 2 window closed, 3 another display format
};

void PrintTo(const CineStop& c, std::ostream* os) { *os << c.name; }

class CineOnWindow : public NavigatedWindow, public ::testing::WithParamInterface<CineStop> {};

TEST_P(CineOnWindow, PlaysTwentyImagesAndStops) {
  auto list = SeriesOf(20);
  Open(list, env.Temp());
  auto& state = window->State();
  // Fires 300 ms later, while the click below is still running the cine loop.
  Later stop(*window, 300, [&] {
    if (GetParam().how == 0) Simulate::Key(*window, KeyEscape);
    if (GetParam().how == 1) Simulate::Click(window->plcCine);
    if (GetParam().how == 2) Simulate::ChooseMenu(window->mnuExit);
    if (GetParam().how == 3) Simulate::Click(window->Command8(2));
  });
  const auto started = std::chrono::steady_clock::now();
  // Returns only when the cine stops, so the time measured is the playing time.
  Simulate::Click(window->plcCine);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(state.bCineRunning);
  EXPECT_LE(state.CinePictures.size(), 1u) << "the pictures are released";
  EXPECT_GE(took, std::chrono::milliseconds(250)) << "it played until stopped";
  // Frame -1 on the last file shows all twenty pictures were rendered before playing.
  EXPECT_TRUE(seams.Has("DispImage 0 " + env.Temp() + "IM20 -1")) << "every picture was rendered first";
}

INSTANTIATE_TEST_SUITE_P(Stops, CineOnWindow,
                         ::testing::Values(CineStop{"Esc", 0}, CineStop{"SecondClick", 1}, CineStop{"Close", 2},
                                           CineStop{"FormatChanged", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two entries; the second has two series whose first files name their
// protocol.
clsDICOMPatients TwoEntries(const std::string& folder) {
  clsDICOMPatients list;
  for (int e = 1; e <= 2; ++e) {
    auto study = std::make_shared<clstDICOMStudy>();
    study->DStudy()->PatientNam = e == 1 ? "Kowalski^Jan" : "Nowak^Anna";
    study->DStudy()->PatientID = "P" + std::to_string(e);
    for (int s = 1; s <= e; ++s) {
      study->AddSeriesRecord();
      auto series = study->SeriesRecord(s);
      series->SeriesRec()->Modality = "MR";
      clsImageRecord record;
      record.ObjectFile = "E" + std::to_string(e) + "S" + std::to_string(s);
      record.ImageNumbe = "1";
      record.NumberOfFr = "1";
      series->InsertImageRecord(&record);
      testing_fixtures::ImageSpec spec;
      spec.modality = "MR";
      spec.attributes.push_back(testing_fixtures::Text({0x0018, 0x1030}, "LO", s == 1 ? "T1 SAG" : "T2 AX"));
      testing_fixtures::WriteImage(spec, folder + record.ObjectFile);
    }
    list.InsertPATDAT(study);
  }
  return list;
}

TEST_F(NavigatedWindow, EntryAndSeriesAreChosenFromTheirListsByProtocolName) {
  auto list = TwoEntries(env.Temp());
  Open(list, env.Temp());
  auto& state = window->State();
  // Rebuilds the tree and opens entry 1 of both entries through the entry choice.
  state.CWindowing().Create(list);
  navigation->Entries().RefreshID(list, env.Temp(), "", 0, 1);
  Settle();
  ASSERT_EQ(navigation->cmbPatients->ListCount(), 2);
  // Entry 1 has one series, so the series bar is hidden.
  EXPECT_FALSE(window->scrSeries.Visible()) << "one series";

  Simulate::ChooseItem(*navigation->cmbPatients, 1);
  Settle();
  EXPECT_EQ(state.CWindowing().CurrentStudy(), 2);
  EXPECT_EQ(window->Caption(), "Pacjent: Nowak Anna <ID=P2>");
  ASSERT_TRUE(window->scrSeries.Visible());

  Simulate::Click(*navigation->lblSeria);
  ASSERT_TRUE(window->cmbSeries.Visible());
  EXPECT_FALSE(window->scrSeries.Visible());
  ASSERT_EQ(window->cmbSeries.ListCount(), 2);
  EXPECT_EQ(window->cmbSeries.List(0), "Ser. nr. 1 : T1 SAG");
  EXPECT_EQ(window->cmbSeries.List(1), "Ser. nr. 2 : T2 AX");
  EXPECT_EQ(window->cmbSeries.ListIndex(), 0);

  Simulate::ChooseItem(window->cmbSeries, 1);
  Settle();
  EXPECT_FALSE(window->cmbSeries.Visible());
  EXPECT_TRUE(window->scrSeries.Visible());
  EXPECT_EQ(state.CWindowing().CurrentSeries(), 2);
  EXPECT_TRUE(seams.Has("DispImage 0 " + env.Temp() + "E2S2")) << "the chosen series is shown";

  Simulate::ChooseMenu(window->mnuDispAsOneGroup);
  Settle();
  EXPECT_EQ(state.Studies.size(), 1u);
  // Grouping merges entry 1's one image with entry 2's two.
  EXPECT_EQ(state.lImagesCount, 3);
  EXPECT_FALSE(navigation->cmbPatients->Visible());
  EXPECT_FALSE(window->mnuDispAsOneGroup.Visible());
}

TEST_F(NavigatedWindow, CineWarnsAboutMoreThan512Images) {
  // 513 images: one more than the 512 the test name warns about.
  auto list = SeriesOf(513);
  Open(list, env.Temp());
  ScriptedResponder responder;
  ResponderScope scope(responder);
  // The scripted Ok ends the warning; the cine then neither runs nor renders.
  responder.AnswerMessageBox(Ok);
  Simulate::Click(window->plcCine);
  ASSERT_EQ(responder.Asked().size(), 1u);
  // Texts 14 and 77, joined by a line break.
  EXPECT_EQ(responder.Asked()[0].Prompt, "<14>\r\n<77>");
  EXPECT_EQ(responder.Asked()[0].Title, "<15>");
  EXPECT_EQ(responder.Asked()[0].Style, Exclamation);
  EXPECT_FALSE(window->State().bCineRunning);
  EXPECT_FALSE(seams.Has("DispImage"));
}

// The navigation frame is hidden while the user wheels, steps and plays
// through the images: the bars it holds cannot take the focus then, and
// asking them must not end an event handler in a failure.
TEST_F(NavigatedWindow, WheelKeysAndSeriesRaiseNoFailureWithTheNavigationFrameHidden) {
  auto list = SeriesOf(6);
  Open(list, env.Temp());
  window->Frame1.SetVisible(false);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) Simulate::Wheel(window->Picture1(0), -120);
  Simulate::Key(*window, KeyUp);
  Simulate::Key(*window, KeyEnd);
  // Home last, so the image expected afterwards is 1.
  Simulate::Key(*window, KeyHome);
  Settle();
  // Checked before the cine: where the cine stops depends on the machine's speed.
  EXPECT_EQ(window->State().lCurrImage, 1);
  {
    // The scope ends the timer before the next Settle.
    Later stop(*window, 300, [&] { Simulate::Key(*window, KeyEscape); });
    Simulate::Click(window->plcCine);
  }
  Settle();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("unhandled failure"), std::string::npos) << errors;
}

// A series whose image numbers are given, in this order.
clsDICOMPatients SeriesNumbered(const std::vector<std::string>& numbers) {
  // Numbers are set over files IM1…IMn in order, so IM2 carries "9" and IM3 "11".
  auto list = SeriesOf(static_cast<int>(numbers.size()));
  auto series = list.PatientData(1)->SeriesRecord(1);
  for (size_t i = 0; i < numbers.size(); ++i) series->ImageRecord(static_cast<int>(i) + 1)->ImageNumbe = numbers[i];
  return list;
}

std::vector<std::string> NumbersShown(frmImageNew& window) {
  auto& state = window.State();
  auto series = state.Studies[0]->SeriesRecord(state.CWindowing().CurrentSeries());
  std::vector<std::string> out;
  for (int i = 1; i <= series->ImagesCount(); ++i) out.push_back(series->ImageRecord(i)->ImageNumbe);
  return out;
}

TEST_F(NavigatedWindow, SortMenusSitInTheOptionsSubmenuAndThePaneMenu) {
  auto list = SeriesNumbered({"10", "9", "11"});
  Open(list, env.Temp());
  EXPECT_EQ(window->mnuSort.Parent(), &window->mnuOptions);
  EXPECT_EQ(window->mnuSortNo.Parent(), &window->mnuSort);
  EXPECT_EQ(window->ckSetSort.Parent(), &window->mnuSort);
  EXPECT_EQ(window->mnuSortInBackOrder.Parent(), &window->m1);
  EXPECT_EQ(window->mnuSortNo.Caption(), "<193>");
  EXPECT_EQ(window->ckSetSort.Caption(), "<194>");
  EXPECT_EQ(window->mnuSortInBackOrder.Caption(), "<230>");
  EXPECT_TRUE(window->ckSetSort.Visible()) << "a series of three images";
  // Opening sorts the highest number first.
  EXPECT_EQ(NumbersShown(*window), (std::vector<std::string>{"11", "10", "9"}));

  Simulate::Wheel(window->Picture1(0), -120);
  // From image 2, the back order sorts lowest first and returns to image 1, now IM2 (number 9).
  Simulate::ChooseMenu(window->mnuSortInBackOrder);
  EXPECT_TRUE(window->ckSetSort.Checked());
  EXPECT_TRUE(window->mnuSortInBackOrder.Checked());
  EXPECT_EQ(NumbersShown(*window), (std::vector<std::string>{"9", "10", "11"}));
  EXPECT_EQ(window->scrImages.Value(), 1);
  EXPECT_EQ(window->scrImages.Max(), 3);
  EXPECT_EQ(window->State().lCurrImage, 1);
  EXPECT_TRUE(seams.Has("DispImage 0 " + env.Temp() + "IM2 -1")) << "the new first image is shown";

  // Unchecking brings back the highest-first order.
  Simulate::ChooseMenu(window->ckSetSort);
  EXPECT_FALSE(window->ckSetSort.Checked());
  EXPECT_FALSE(window->mnuSortInBackOrder.Checked());
  EXPECT_EQ(NumbersShown(*window), (std::vector<std::string>{"11", "10", "9"}));

  // The number sort puts the highest first whatever the order chosen, and
  // shows the new first image.
  Simulate::ChooseMenu(window->ckSetSort);
  Simulate::Wheel(window->Picture1(0), -120);
  seams.log.clear();
  // From image 2, the number sort returns to image 1, IM3 (number 11), and sets bSortReverse.
  Simulate::ChooseMenu(window->mnuSortNo);
  EXPECT_EQ(NumbersShown(*window), (std::vector<std::string>{"11", "10", "9"}));
  EXPECT_EQ(window->scrImages.Value(), 1);
  EXPECT_EQ(window->State().lCurrImage, 1);
  EXPECT_TRUE(seams.Has("DispImage 0 " + env.Temp() + "IM3 -1")) << "the new first image is shown";
  EXPECT_TRUE(window->State().bSortReverse);
}

TEST_F(NavigatedWindow, ASortMenuOfOneImageIsHidden) {
  auto list = SeriesOf(1);
  Open(list, env.Temp());
  EXPECT_FALSE(window->ckSetSort.Visible());
}

// The keys never take the image bar past the series' last image.
struct EdgeKeyCase {
  const char* name;
  int images;
  int key;
  int want;
};

void PrintTo(const EdgeKeyCase& c, std::ostream* os) { *os << c.name; }

class EdgeKeys : public NavigatedWindow, public ::testing::WithParamInterface<EdgeKeyCase> {};

TEST_P(EdgeKeys, StayWithinTheSeries) {
  const auto& c = GetParam();
  auto list = SeriesOf(c.images);
  Open(list, env.Temp());
  // Three presses, so a key that could move would pass the end of a short series.
  for (int press = 0; press < 3; ++press) Simulate::Key(*window, c.key);
  Settle();
  auto& state = window->State();
  EXPECT_EQ(state.lCurrImage, c.want);
  EXPECT_EQ(window->scrImages.Value(), c.want);
  EXPECT_LE(window->scrImages.Max(), std::max(1, c.images));
}

// E.g. "DownPastTheLast": three Down presses on two images stop at image 2.
INSTANTIATE_TEST_SUITE_P(Keys, EdgeKeys,
                         ::testing::Values(EdgeKeyCase{"EndOnOneImage", 1, KeyEnd, 1},
                                           EdgeKeyCase{"RightOnOneImage", 1, KeyRight, 1},
                                           EdgeKeyCase{"DownOnOneImage", 1, KeyDown, 1},
                                           EdgeKeyCase{"EndOnFour", 4, KeyEnd, 4},
                                           EdgeKeyCase{"DownPastTheLast", 2, KeyDown, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
