/*
 * Tests EntryChoice and SeriesChoice against fake views: opening a list of study entries, choosing
 * another entry, listing series by protocol, the lookup-table state an opening leaves, and
 * grouping every entry into one series. The Opened fixture builds a NavigationWindow, an
 * EntryChoice wired to its state, views and seams, and a three-entry list whose windowing tree is
 * created before each test. The fake patient list calls cmbPatients_Click when a different
 * position is selected, so SelectPatient acts like a user's choice. Most tests call
 * RefreshID(list, disc folder, series uid, entries shown, entry opened) and then read the fakes'
 * fields. SeriesList adds a SeriesChoice and real files on a scratch disc, so series names come
 * from those files.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <testing/Element.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "../EnvironmentScope.h"
#include "Config.h"
#include "EntryChoice.h"
#include "NavigationFixture.h"
#include "SeriesChoice.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clsWImage.h"
#include "clsWSeries.h"
#include "clsWStudy.h"
#include "clsWin.h"

namespace viewer {
namespace {

using testing::NavigationWindow;
using testing::Range;

// One study entry to build: patient name, id, study type, and for each series its modality and
// image count.
struct Entry {
  std::string name, id, type;
  std::vector<std::pair<std::string, int>> series;  // modality, images
};

// Builds the patient list in the order given, with one series record per pair and one found image
// record per image.
clsDICOMPatients ListOf(const std::vector<Entry>& entries) {
  clsDICOMPatients list;
  // Counts series across all entries, so UIDs run "1.2.1", "1.2.2", … over the whole list; in the
  // fixture list the third entry's second series gets "1.2.5".
  int uid = 0;
  for (const auto& e : entries) {
    auto study = std::make_shared<clstDICOMStudy>();
    study->DStudy()->PatientNam = e.name;
    study->DStudy()->PatientID = e.id;
    study->DStudy()->typ = e.type;
    for (const auto& [modality, images] : e.series) {
      study->AddSeriesRecord();
      // Series positions are 1-based, so the series just added sits at SeriesCount().
      auto series = study->SeriesRecord(study->SeriesCount());
      series->SeriesRec()->Modality = modality;
      series->SeriesRec()->SeriesInst = "1.2." + std::to_string(++uid);
      for (int i = 1; i <= images; ++i) {
        clsImageRecord record;
        // Names the file from id, series and image number, e.g. id "P3", series 1, image 4 gives
        // "P3S1I4".
        record.ObjectFile = e.id + "S" + std::to_string(study->SeriesCount()) + "I" + std::to_string(i);
        // As the DICOMDIR reader leaves a file it found: no disc is looked at.
        record.FilePath = "/disc/" + record.ObjectFile;
        record.FileStatus = MediumFileStatus::Found;
        // Image numbers equal positions, so a sort that puts the highest number first reverses
        // each series.
        record.ImageNumbe = std::to_string(i);
        record.NumberOfFr = "1";
        series->InsertImageRecord(&record);
      }
    }
    list.InsertPATDAT(study);
  }
  return list;
}

// A small image file of the given modality and frame count.
std::string WriteImage(const testing_fixtures::ScratchDir& dir, const std::string& name, const std::string& modality,
                       int frames = 1, const std::string& protocol = "") {
  testing_fixtures::ImageSpec spec;
  spec.modality = modality;
  spec.frames = static_cast<uint32_t>(frames);
  // The protocol attribute is written only when one is given.
  if (!protocol.empty()) spec.attributes.push_back(testing_fixtures::Text({0x0018, 0x1030}, "LO", protocol));
  const auto path = dir / name;
  testing_fixtures::WriteImage(spec, path);
  return path.string();
}

// Fixture shared by most tests here and by the parameterised and SeriesList fixtures derived from
// it.
struct Opened : ::testing::Test {
  testing::EnvironmentScope env;
  // A window on one series holding one image numbered "1"; an opening replaces it with an entry
  // from the list.
  NavigationWindow w{{{Range(1, 1)}}};
  testing::FakeEntryChoiceView choice;
  std::vector<int> formats;
  // Members are built in declaration order, so w and formats exist before EntryChoice takes them;
  // the lambda records each display format the choice asks for.
  EntryChoice entries{w.state,
                      w.view,
                      w.nav,
                      w.seams,
                      w.seams,
                      w.navigation,
                      testing::Text,
                      [this](int f) { formats.push_back(f); },
                      &choice,
                      &w.seams};
  // Entries with 2, 1 and 3 series holding 3+2, 1 and 4+5+6 images: 21 images in all, as the
  // grouping test counts.
  clsDICOMPatients list = ListOf({{"Kowalski^Jan", "P1", "CT", {{"CT", 3}, {"CT", 2}}},
                                  {"Nowak^Anna", "P2", "CR", {{"CR", 1}}},
                                  {"Doe^John", "P3", "MR", {{"MR", 4}, {"MR", 5}, {"MR", 6}}}});

  Opened() {
    // Routes the fake list's selection to the handler, as the real combo box raises it.
    w.nav.onPatientChosen = [this](int p) { entries.cmbPatients_Click(p); };
    // Builds the windowing tree from the list so CurWin paths exist before any opening.
    w.state.CWindowing().Create(list);
  }
};

TEST_F(Opened, AllEntriesAreListedAndTheChosenOneShownFromItsFirstSeries) {
  // Shows all entries (0) and opens entry 3; list positions are 0-based, so entry 3 is selected as
  // position 2.
  EXPECT_EQ(entries.RefreshID(list, "/disc/", "", 0, 3), 3);
  EXPECT_EQ(w.nav.patientItems, (std::vector<std::string>{"Kowalski Jan  CT ", "Nowak Anna  CR ", "Doe John  MR "}));
  EXPECT_EQ(w.nav.selectedPatient, 2);
  EXPECT_EQ(w.state.CWindowing().CurrentStudy(), 3);
  EXPECT_EQ(w.state.CWindowing().CurrentSeries(), 1);
  EXPECT_EQ(w.state.lImagesCount, 4);
  EXPECT_EQ(w.nav.caption, "Pacjent: Doe John <ID=P3>");
  EXPECT_EQ(w.state.sCaption, w.nav.caption);
  EXPECT_EQ(w.view.series.Max, 3);
  EXPECT_EQ(w.view.images.Max, 4);
  EXPECT_EQ(w.state.iSuppressEvents, 0);
  EXPECT_FALSE(w.state.bStudyJustOpened) << "no refresh was queued before the rendering";
  // The third entry's first series holds images 1–4; sorted highest first, file I4 is shown first.
  EXPECT_EQ(w.state.sCurrFile, "/disc/P3S1I4") << "sorted: the highest image number first";
  EXPECT_TRUE(w.nav.seriesControls);
  // Text(203) followed by the entry count, 3.
  EXPECT_EQ(w.nav.patientTip, "<203>3");
}

TEST_F(Opened, OneSeriesByItsUidLocksTheSeriesControls) {
  // UID "1.2.5" is the third entry's second series, of five images; naming one series hides the
  // series controls.
  entries.RefreshID(list, "/disc/", "1.2.5", 0, 3);
  EXPECT_EQ(w.state.CWindowing().CurrentSeries(), 2);
  EXPECT_EQ(w.state.lImagesCount, 5);
  EXPECT_FALSE(w.nav.seriesControls);
}

// No caller names an entry it does not hand over; one that did would see the
// first entry, untold.
TEST_F(Opened, AnEntryOutsideTheListShowsTheFirstAndTheWindowStaysUsable) {
  // Queues words before the opening to show that the opening drops them.
  w.state.Deferred.SetText("SCROLL|PICREFRESH");
  // Only two entries are handed over, so the count is 2 and entry 3 falls outside them: the first
  // entry is shown.
  EXPECT_EQ(entries.RefreshID(list, "/disc/", "", 2, 3), 2);
  EXPECT_TRUE(w.nav.messages.empty());
  EXPECT_EQ(w.state.CWindowing().CurrentStudy(), 1);
  EXPECT_EQ(w.state.iSuppressEvents, 0);
  EXPECT_TRUE(w.state.Deferred.Empty()) << "words of the entries shown before are dropped";
  EXPECT_EQ(w.nav.patientItems.size(), 2u);
}

TEST_F(Opened, ChoosingAnotherEntryShowsItAndAProjectionStudyTakesOnePane) {
  // Opens entry 1; position 1 chosen next is entry 2, a single CR series of one image.
  entries.RefreshID(list, "/disc/", "", 0, 1);
  formats.clear();
  w.seams.log.clear();
  w.nav.descriptionHidden = false;
  w.nav.SelectPatient(1);
  EXPECT_EQ(w.state.CWindowing().CurrentStudy(), 2);
  // Format 0, which the test name reads as one pane, asked for once by the choice.
  EXPECT_EQ(formats, (std::vector<int>{0}));
  EXPECT_TRUE(w.nav.patientPrev && w.nav.patientNext && w.nav.patientLabel)
      << "the next arrow stays until it is clicked";
  EXPECT_TRUE(w.nav.descriptionHidden) << "the description found belongs to the entry left";
  EXPECT_FALSE(w.nav.imageStepVisible) << "one image";
  EXPECT_FALSE(w.nav.seriesControls) << "one series";
  EXPECT_TRUE(w.seams.Has("DispImage 0 /disc/P2S1I1"));
  EXPECT_EQ(w.state.sCurrFile, "/disc/P2S1I1") << "frame changes render the entry now on show";

  // Set by hand to see whether a choice of the same entry keeps it.
  w.state.bShowAsRef = true;
  w.seams.log.clear();
  // Called directly because the fake's SelectPatient ignores the position already selected.
  entries.cmbPatients_Click(1);  // the entry on show again
  EXPECT_TRUE(w.state.bShowAsRef) << "the same entry keeps its reference";
  EXPECT_FALSE(w.seams.Has("DispImage")) << "only refreshed";
  EXPECT_EQ(formats, (std::vector<int>{0, 0})) << "the format step runs again";
  // Position 0 is entry 1, a different entry, so the reference flag is cleared.
  w.nav.SelectPatient(0);
  EXPECT_FALSE(w.state.bShowAsRef) << "the reference chosen in the entry left behind is dropped";
}

TEST_F(Opened, OneEntryHidesThePatientArrowsAndSelectsTheOnlyItem) {
  clsDICOMPatients one = ListOf({{"Kowalski^Jan", "P1", "CT", {{"CT", 3}}}});
  w.state.CWindowing().Create(one);
  entries.RefreshID(one, "/disc/", "", 0, 1);
  EXPECT_FALSE(w.nav.patientPrev || w.nav.patientNext || w.nav.patientLabel);
  EXPECT_EQ(w.nav.selectedPatient, 0);
  EXPECT_EQ(w.state.CWindowing().CurrentStudy(), 1);
  // A list whose selection was lost is put back on its only entry.
  w.nav.selectedPatient = -1;
  // Called directly so the selection stays -1 until the handler itself puts it on position 0.
  entries.cmbPatients_Click(0);
  EXPECT_EQ(w.nav.selectedPatient, 0);
}

// The patient arrows after an opening and after a choice from the list:
// none before the first entry, none after the last of those shown.
struct PatientArrowCase {
  const char* name;
  int shown;    // entries handed over, 0 = all three
  int opened;   // the entry the opening shows
  int chosen;   // the list position chosen afterwards, -1 = none
  // Expected visibility of the previous and next arrows.
  bool previous, next;
};

// E.g. "MiddleChosenFromTheList" opens entry 3 of three, then picks position 1 (entry 2), so both
// arrows show.
const PatientArrowCase kPatientArrows[] = {
    {"OpenedOnTheFirst", 0, 1, -1, false, true},
    {"OpenedOnTheLast", 0, 3, -1, true, false},
    // A file added to the list opens as entry n of n.
    {"OpenedOnTheLastOfTwoShown", 2, 2, -1, true, false},
    {"LastChosenFromTheList", 0, 1, 2, true, false},
    {"MiddleChosenFromTheList", 0, 3, 1, true, true},
};

// Lets gtest print a case by its name.
void PrintTo(const PatientArrowCase& c, std::ostream* os) { *os << c.name; }

struct PatientArrows : Opened, ::testing::WithParamInterface<PatientArrowCase> {};

TEST_P(PatientArrows, NoneBeforeTheFirstEntryNorAfterTheLast) {
  const auto& c = GetParam();
  entries.RefreshID(list, "/disc/", "", c.shown, c.opened);
  // -1 skips the choice, leaving the arrows as the opening set them.
  if (c.chosen >= 0) w.nav.SelectPatient(c.chosen);
  EXPECT_EQ(w.nav.patientPrev, c.previous);
  EXPECT_EQ(w.nav.patientNext, c.next);
  EXPECT_TRUE(w.nav.patientLabel);
}

// Names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Positions, PatientArrows, ::testing::ValuesIn(kPatientArrows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Opened, ANewOpeningDropsTheReferenceAndTheMeasurementsOfTheLast) {
  const auto file = WriteImage(env.root, "ref.dcm", "CT");
  // AnalyzeDICOM returns 0 when the file was read; the reference now holds a CT image.
  ASSERT_EQ(w.state.RefDCM().AnalyzeDICOM(file, false, false), 0);
  w.state.bRefLoaded = true;
  entries.RefreshID(list, "/disc/", "", 0, 1);
  EXPECT_EQ(w.state.RefDCM().GetModality(), "") << "a new, empty reference object";
  EXPECT_FALSE(w.state.bRefLoaded);
  EXPECT_TRUE(w.seams.Has("DeleteAllGraphics"));
}

// An empty disc folder takes the configured one; a given folder is written back into the
// configuration.
TEST_F(Opened, TheDiscFolderGivenBecomesTheConfiguredOneAndNoneTakesTheConfiguredOne) {
  Config::SetPathDICOM("/configured/");
  entries.RefreshID(list, "", "", 0, 1);
  EXPECT_EQ(w.state.MainPath, "/configured/");
  EXPECT_EQ(Config::PathDICOM(), "/configured/");
  entries.RefreshID(list, "/disc/", "", 0, 1);
  EXPECT_EQ(w.state.MainPath, "/disc/");
  EXPECT_EQ(Config::PathDICOM(), "/disc/");
}

TEST_F(Opened, AMultiFrameFirstImageGetsARecordPerFrameLikeItsFirst) {
  // Pane 0 holds a five-frame XA image before the opening.
  const auto file = WriteImage(env.root, "mf.dcm", "XA", 5);
  ASSERT_EQ(w.state.PaneDCM(0).AnalyzeDICOM(file, false, false), 0);
  ASSERT_EQ(w.state.PaneDCM(0).GetFramesNo(), 5);
  auto& tree = w.state.CWindowing();
  // Entry 2, series 1, image 1: the list's second entry has one image, which starts with one frame
  // record.
  auto image = tree.CurWin(2)->CurWin(1)->CurWin(1);  // an entry of one image: no sorting moves it
  ASSERT_EQ(image->FramesCount(), 1);
  // Centre 77 on frame 1 is the value the new frame records must copy.
  image->CurWin(1)->Center(77);
  entries.RefreshID(list, "/disc/", "", 0, 2);
  ASSERT_EQ(image->FramesCount(), 5);
  // Frames 2–5 are the records the opening added, each starting from frame 1's window.
  for (int f = 2; f <= 5; ++f) EXPECT_EQ(image->CurWin(f)->Center(), 77) << "frame " << f;
}

// The lookup-table state an opening leaves, by the menu's check mark and the
// modality of the image pane 0 held before.
struct LutCase {
  const char* name;
  const char* modality;  // "" = pane 0 holds no image yet
  bool noLutChecked;
  bool lutActive;
};

// Only a CR image with the menu unchecked leaves the tables active; CT and an empty pane turn them
// off.
const LutCase kLutCases[] = {
    {"ComputedRadiography", "CR", false, true},
    {"ComputedRadiographyWithoutTables", "CR", true, false},
    {"Tomography", "CT", false, false},
    {"NothingShownYet", "", false, false},
};

void PrintTo(const LutCase& c, std::ostream* os) { *os << c.name; }

struct LutState : Opened, ::testing::WithParamInterface<LutCase> {};

TEST_P(LutState, FollowsTheMenuAndTheModality) {
  const auto& c = GetParam();
  // A non-empty modality means pane 0 gets an image first.
  if (*c.modality) {
    ASSERT_EQ(w.state.PaneDCM(0).AnalyzeDICOM(WriteImage(env.root, "p0.dcm", c.modality), false, false), 0);
  }
  choice.noLut = c.noLutChecked;
  // Set on beforehand, so the cases expecting false show the opening turned it off.
  w.state.bUseLUT = true;
  entries.RefreshID(list, "/disc/", "", 0, 1);
  EXPECT_EQ(w.state.bLUTActive, c.lutActive);
  EXPECT_EQ(w.state.bUseLUT, c.lutActive);
  EXPECT_EQ(w.state.PaneDCM(0).isLUTTable(), c.lutActive);
  EXPECT_EQ(choice.lutControlsShown, c.lutActive);
  // Every case leaves the expansion filter on.
  EXPECT_TRUE(w.state.PaneDCM(0).isExpansion());
}

INSTANTIATE_TEST_SUITE_P(Openings, LutState, ::testing::ValuesIn(kLutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The series list over three series whose second has no file on the disc.
struct SeriesList : Opened {
  // The series choice shares the window and the entry choice of the fixture.
  SeriesChoice series{w.state, w.view, w.nav, choice, entries, w.navigation};
  // Ends in "/" because file paths are the folder followed by the object file name.
  std::string disc = env.root.Path().string() + "/";

  SeriesList() {
    // Opening sorts the first series: its highest image number comes first.
    WriteImage(env.root, "P3S1I4", "MR", 1, "T1 AXIAL");
    // Series 2 gets no file, so its list label cannot hold a protocol.
    WriteImage(env.root, "P3S3I1", "MR", 1, "FLAIR");
    // Looked for on this disc, as the images of a DICOMDIR read unchecked.
    for (int16_t e = 1; e <= list.count(); ++e)
      for (int32_t s = 1; s <= list.PatientData(e)->SeriesCount(); ++s)
        for (int32_t k = 1; k <= list.PatientData(e)->SeriesRecord(s)->ImagesCount(); ++k) {
          auto record = list.PatientData(e)->SeriesRecord(s)->ImageRecord(k);
          record->FilePath.clear();
          record->FileStatus = MediumFileStatus::NotChecked;
        }
    // Routes the fake list's selection to the series handler.
    choice.onSeriesChosen = [this] { series.cmbSeries_Click(); };
    // Opens the third entry, whose three series are the ones listed.
    entries.RefreshID(list, disc, "", 0, 3);
    Settle();
  }
  // Runs the deferred queue and clears the log so a test sees only what it caused.
  void Settle() {
    w.RunQueue();
    w.seams.log.clear();
  }
};

TEST_F(SeriesList, NamesEachSeriesByItsProtocolAndOpensOnTheSeriesShown) {
  // Shows series 2 before the list opens, so the list opens on item 1 (0-based).
  w.view.SetBarValue(NavBar::Series, 2);
  Settle();
  series.lblSeria_Click();
  EXPECT_EQ(choice.seriesItems, (std::vector<std::string>{"Ser. nr. 1 : T1 AXIAL", "Seria nr. 2", "Ser. nr. 3 : FLAIR"}));
  EXPECT_EQ(choice.selectedSeries, 1);
  EXPECT_TRUE(choice.seriesListOpen);
  EXPECT_TRUE(w.state.Deferred.Empty()) << "opening the list shows no other series";
}

TEST_F(SeriesList, AChoiceShowsThatSeriesAndLeavingWithoutOneChangesNothing) {
  series.lblSeria_Click();
  // Item 2 is series 3, six images, shown once the queue runs.
  choice.SelectSeriesItem(2);
  EXPECT_FALSE(choice.seriesListOpen);
  EXPECT_EQ(w.view.series.Value, 3);
  w.RunQueue();
  EXPECT_EQ(w.state.CWindowing().CurrentSeries(), 3);
  EXPECT_EQ(w.state.lImagesCount, 6);

  series.lblSeria_Click();
  // A click with no new choice closes the list and queues nothing.
  series.cmbSeries_Click();  // the list loses the focus
  EXPECT_FALSE(choice.seriesListOpen);
  EXPECT_TRUE(w.state.Deferred.Empty());
  EXPECT_EQ(w.view.series.Value, 3);
}

TEST_F(SeriesList, AListThatFailedToFillClosesOnTheSeriesShown) {
  // An empty list left open is closed on the series already shown, series 1.
  choice.SetSeriesItems({});
  choice.seriesListOpen = true;
  series.cmbSeries_Click();
  EXPECT_FALSE(choice.seriesListOpen);
  EXPECT_EQ(w.view.series.Value, 1);
  EXPECT_TRUE(w.state.Deferred.Empty());
}

TEST_F(Opened, GroupingShowsEveryImageOfEveryEntryAsOneSeries) {
  // Image numbers in the order entry, series, image; the lowest first.
  int number = 0;
  std::vector<std::string> walked;
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s)
      for (int k = 1; k <= study->SeriesRecord(s)->ImagesCount(); ++k) {
        study->SeriesRecord(s)->ImageRecord(k)->ImageNumbe = std::to_string(++number);
        walked.push_back(study->SeriesRecord(s)->ImageRecord(k)->ObjectFile);
      }
  }
  // Set so the test shows grouping ignores the reverse sort.
  w.state.bSortReverse = true;
  entries.RefreshID(list, "/disc/", "", 0, 2);
  // Entry 3, series 2, image 1, frame 1: the first image of the third entry's second series.
  w.state.CWindowing().CurWin(3)->CurWin(2)->CurWin(1)->CurWin(1)->Center(123);  // Doe's second series

  SeriesChoice series{w.state, w.view, w.nav, choice, entries, w.navigation};
  series.mnuDispAsOneGroup_Click();

  ASSERT_EQ(w.state.Studies.size(), 1u);
  auto merged = w.state.Studies[0]->SeriesRecord(1);
  std::vector<std::string> files;
  for (int m = 1; m <= merged->ImagesCount(); ++m) files.push_back(merged->ImageRecord(m)->ObjectFile);
  EXPECT_EQ(files, walked);
  EXPECT_EQ(w.state.Studies[0]->SeriesCount(), 1);
  EXPECT_EQ(w.state.lImagesCount, 21);
  EXPECT_EQ(w.state.lSeriesCount, 1);
  EXPECT_EQ(w.state.CWindowing().CurrentStudy(), 1);
  EXPECT_EQ(w.view.images.Max, 21);
  EXPECT_EQ(w.nav.caption, "Pacjent: Kowalski Jan <ID=P1>") << "the first entry's patient";
  EXPECT_FALSE(choice.patientChoiceShown);
  EXPECT_FALSE(w.nav.seriesControls);
  // Images before it: entry 1's 3+2, entry 2's 1, entry 3's first series 4; one more gives
  // position 11.
  const int moved = 3 + 2 + 1 + 4 + 1;  // Doe's second series begins here
  EXPECT_EQ(w.state.CWindowing().CurWin(1)->CurWin(1)->CurWin(moved)->CurWin(1)->Center(), 123)
      << "the window of the first frame goes with its image";
  EXPECT_TRUE(w.nav.messages.empty());
}

TEST_F(Opened, GroupingNothingIsReportedUnderTheCommandsName) {
  // No studies at all, so grouping has nothing to merge.
  w.state.Studies.clear();
  SeriesChoice series{w.state, w.view, w.nav, choice, entries, w.navigation};
  series.mnuDispAsOneGroup_Click();
  ASSERT_EQ(w.nav.messages.size(), 1u);
  // rfind with position 0 tests that the message starts with the command's name.
  EXPECT_EQ(w.nav.messages[0].rfind("mnuDispAsOneGroup: ", 0), 0u);
}

TEST(EntryTexts, BlankTheCharactersUnfitForFileNames) {
  // The caret becomes a space and the modality follows two spaces, ending with one.
  EXPECT_EQ(EntryChoice::PatientItem("DOE^JOHN", "CT"), "DOE JOHN  CT ");
  // Outer spaces are dropped; the parentheses of the id become spaces.
  EXPECT_EQ(EntryChoice::PatientCaption(" Kowalski^Jan ", "A(1)"), "Pacjent: Kowalski Jan <ID=A 1 >");
}

}  // namespace
}  // namespace viewer
