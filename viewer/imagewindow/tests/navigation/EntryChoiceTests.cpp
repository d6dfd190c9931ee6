#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntryChoice.h"
#include "NavigationFixture.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"

namespace viewer {
namespace {

using testing::NavigationWindow;
using testing::Range;

struct Entry {
  std::string name, id, type;
  std::vector<std::pair<std::string, int>> series;  // modality, images
};

clsDICOMPatients ListOf(const std::vector<Entry>& entries) {
  clsDICOMPatients list;
  int uid = 0;
  for (const auto& e : entries) {
    auto study = std::make_shared<clstDICOMStudy>();
    study->DStudy()->PatientNam = e.name;
    study->DStudy()->PatientID = e.id;
    study->DStudy()->typ = e.type;
    for (const auto& [modality, images] : e.series) {
      study->AddSeriesRecord();
      auto series = study->SeriesRecord(study->SeriesCount());
      series->SeriesRec()->Modality = modality;
      series->SeriesRec()->SeriesInst = "1.2." + std::to_string(++uid);
      for (int i = 1; i <= images; ++i) {
        clsImageRecord record;
        record.ObjectFile = e.id + "S" + std::to_string(study->SeriesCount()) + "I" + std::to_string(i);
        record.ImageNumbe = std::to_string(i);
        record.NumberOfFr = "1";
        series->InsertImageRecord(&record);
      }
    }
    list.InsertPATDAT(study);
  }
  return list;
}

struct Opened : ::testing::Test {
  NavigationWindow w{{{Range(1, 1)}}};
  EntryChoice entries{w.state, w.view, w.nav, w.seams, w.seams, w.navigation, testing::Text,
                      [this](int f) { formats.push_back(f); }};
  std::vector<int> formats;
  clsDICOMPatients list = ListOf({{"Kowalski^Jan", "P1", "CT", {{"CT", 3}, {"CT", 2}}},
                                  {"Nowak^Anna", "P2", "CR", {{"CR", 1}}},
                                  {"Doe^John", "P3", "MR", {{"MR", 4}, {"MR", 5}, {"MR", 6}}}});

  Opened() {
    w.nav.onPatientChosen = [this](int p) { entries.cmbPatients_Click(p); };
    w.state.CWindowing().Create(list);
  }
};

TEST_F(Opened, AllEntriesAreListedAndTheChosenOneShownFromItsFirstSeries) {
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
  EXPECT_TRUE(w.state.bStudyJustOpened);
  EXPECT_EQ(w.state.sCurrFile, "/disc/P3S1I4") << "sorted: the highest image number first";
  EXPECT_TRUE(w.nav.seriesControls);
  EXPECT_EQ(w.nav.patientTip, "<203>3");
}

TEST_F(Opened, OneSeriesByItsUidLocksTheSeriesControls) {
  entries.RefreshID(list, "/disc/", "1.2.5", 0, 3);
  EXPECT_EQ(w.state.CWindowing().CurrentSeries(), 2);
  EXPECT_EQ(w.state.lImagesCount, 5);
  EXPECT_FALSE(w.nav.seriesControls);
}

TEST_F(Opened, AnEntryOutsideTheListIsReportedAndTheWindowStaysUsable) {
  w.state.Deferred.SetText("SCROLL|PICREFRESH");
  EXPECT_EQ(entries.RefreshID(list, "/disc/", "", 2, 3), 2);
  EXPECT_EQ(w.nav.messages.size(), 1u);
  EXPECT_EQ(w.state.CWindowing().CurrentStudy(), 1);
  EXPECT_EQ(w.state.iSuppressEvents, 0);
  EXPECT_TRUE(w.state.Deferred.Empty()) << "words of the entries shown before are dropped";
  EXPECT_EQ(w.nav.patientItems.size(), 2u);
}

TEST_F(Opened, ChoosingAnotherEntryShowsItAndAProjectionStudyTakesOnePane) {
  entries.RefreshID(list, "/disc/", "", 0, 1);
  formats.clear();
  w.seams.log.clear();
  w.nav.SelectPatient(1);
  EXPECT_EQ(w.state.CWindowing().CurrentStudy(), 2);
  EXPECT_EQ(formats, (std::vector<int>{0}));
  EXPECT_FALSE(w.nav.imageStepVisible) << "one image";
  EXPECT_FALSE(w.nav.seriesControls) << "one series";
  EXPECT_TRUE(w.seams.Has("DispImage 0 /disc/P2S1I1"));
  EXPECT_EQ(w.state.sCurrFile, "/disc/P2S1I1") << "frame changes render the entry now on show";

  w.seams.log.clear();
  entries.cmbPatients_Click(1);  // the entry on show again
  EXPECT_FALSE(w.seams.Has("DispImage")) << "only refreshed";
  EXPECT_EQ(formats, (std::vector<int>{0, 0})) << "the format step runs again";
}

TEST(EntryTexts, BlankTheCharactersUnfitForFileNames) {
  EXPECT_EQ(EntryChoice::PatientItem("DOE^JOHN", "CT"), "DOE JOHN  CT ");
  EXPECT_EQ(EntryChoice::PatientCaption(" Kowalski^Jan ", "A(1)"), "Pacjent: Kowalski Jan <ID=A 1 >");
}

}  // namespace
}  // namespace viewer
