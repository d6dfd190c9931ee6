/*
 * Builds the series pick list over the series bar and merges all entries into one series.
 * lblSeria_Click fills the list, labelling each series by the Protocol Name read from its first
 * image's file. cmbSeries_Click moves the series bar, whose own change handling shows the series.
 * Group gathers every image record, with the window of its first frame, from every entry, replaces
 * state_.Studies and the windowing tree with one entry of one series, sorts it and shows it
 * through the patient list's click handling.
 */
#include "SeriesChoice.h"

#include <stdexcept>
#include <vector>

#include "Bramble_DICOM.h"
#include "ImagePath.h"
#include "ImageSorting.h"
#include "ResumeNext.h"
#include "clsImageRecord.h"
#include "clsPatRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clsWImage.h"
#include "clsWSeries.h"
#include "clsWStudy.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

SeriesChoice::SeriesChoice(ViewerState& state, IImageWindowView& view, INavigationView& nav, IEntryChoiceView& choice,
                           EntryChoice& entries, SeriesNavigation& navigation)
    : state_(state), view_(view), nav_(nav), choice_(choice), entries_(entries), navigation_(navigation) {}

std::string SeriesChoice::SeriesItem(int number, bool opened, const std::string& protocolName) {
  // Example: series 3 whose file opened gives "Ser. nr. 3 : " followed by the protocol. If the
  // file did not open it gives "Seria nr. 3".
  return opened ? "Ser. nr. " + std::to_string(number) + " : " + protocolName : "Seria nr. " + std::to_string(number);
}

bool SeriesChoice::ReadProtocolName(const std::string& path, std::string& protocolName) {
  if (path.empty()) return false;
  Bramble_DICOM file;
  std::string name = path;
  // AddItem1 returning 0 or less means the file was not read, and protocolName is left untouched.
  if (file.AddItem1(name) <= 0) return false;
  // (0018,1030) is the DICOM Protocol Name tag.
  protocolName = file.GetElementValue(0x0018, 0x1030);
  file.RemoveItem();
  return true;
}

void SeriesChoice::lblSeria_Click() {
  std::vector<std::string> items;
  // The list has one item per position of the series bar. A position beyond the study's series, or
  // one whose file fails to read, still gets an item with the plain number.
  const int last = view_.Bar(NavBar::Series).Max;
  std::shared_ptr<clstDICOMStudy> study;
  Skip([&] { study = navigation_.CurrentStudy(); });
  for (int j = 1; j <= last; ++j) {
    std::string protocol;
    bool opened = false;
    Skip([&] {
      if (study && j <= study->SeriesCount())
        opened = ReadProtocolName(ImageFilePath(*study->SeriesRecord(j)->ImageRecord(1), state_.MainPath), protocol);
    });
    items.push_back(SeriesItem(j, opened, protocol));
  }
  choice_.SetSeriesItems(items);
  // The list is 0-based while series numbers start at 1.
  choice_.SelectSeriesItem(state_.CWindowing().CurrentSeries() - 1);
  choice_.SetSeriesListOpen(true);
}

void SeriesChoice::cmbSeries_Click() {
  const int chosen = choice_.SelectedSeriesItem() + 1;
  // A list that failed to fill names no series; the one on show stays.
  if (chosen >= 1 && chosen <= view_.Bar(NavBar::Series).Max) view_.SetBarValue(NavBar::Series, chosen);
  choice_.SetSeriesListOpen(false);
}

void SeriesChoice::mnuDispAsOneGroup_Click() {
  try {
    Group();
  } catch (const std::exception& e) {
    nav_.ShowMessage(e.what(), "mnuDispAsOneGroup", false);
  }
}

void SeriesChoice::Group() {
  // A running cine is stopped before the tree it reads is rebuilt.
  if (navigation_.CineStop()) navigation_.CineStop()();
  if (state_.Studies.empty() || !state_.Studies.front()) throw std::runtime_error("no study entry is shown");
  auto& tree = state_.CWindowing();
  auto first = state_.Studies.front();
  auto studyRecord = std::make_shared<clsStudyRecord>();
  // The study, series and patient records are copied before state_.Studies is replaced below.
  studyRecord->Copy(*first->DStudy());
  const auto patientRecord = first->DPAT();
  if (first->SeriesCount() < 1) throw std::runtime_error("the first entry holds no series");
  auto seriesRecord = std::make_shared<clsSeriesRecord>();
  seriesRecord->Copy(*first->SeriesRecord(1)->SeriesRec());

  std::vector<clsImageRecord> images;
  std::vector<clsWin> windows;
  for (size_t e = 1; e <= state_.Studies.size(); ++e) {
    auto entry = state_.Studies[e - 1];
    // An empty entry slot is filled with an empty study, so it adds no images, and the loop goes
    // on with the later entries.
    if (!entry) entry = state_.Studies[e - 1] = std::make_shared<clstDICOMStudy>();
    // Each entry and series is made current so CurrentWin(k, 1) finds that image's first-frame
    // window.
    tree.CurrentStudy(static_cast<int32_t>(e));
    for (int s = 1; s <= entry->SeriesCount(); ++s) {
      tree.CurrentSeries(s);
      auto series = entry->SeriesRecord(s);
      for (int k = 1; k <= series->ImagesCount(); ++k) {
        images.emplace_back();
        images.back().FillRec(*series->ImageRecord(k));
        auto win = tree.CurrentWin(k, 1);
        // An image without a window record gets a default clsWin, so images and windows stay the
        // same length.
        windows.push_back(win ? *win : clsWin());
      }
    }
  }
  const int n = static_cast<int>(images.size());

  auto merged = std::make_shared<clstDICOMStudy>();
  merged->AddSeriesRecord();
  state_.Studies = {merged};
  // The old tree is dropped and rebuilt as study 1, series 1, with one image record per collected
  // image.
  tree.Delete();
  tree.AddStudy(1);
  tree.CurWin(1)->CreateSeries(1);
  tree.CurWin(1)->CurWin(1)->AddImages(n);

  auto series = merged->SeriesRecord(1);
  series->SeriesRec()->Copy(*seriesRecord);
  for (int m = 1; m <= n; ++m) {
    series->InsertImageRecord(&images[static_cast<size_t>(m - 1)]);
    // Image m takes the window of the m-th collected image, keeping the entry, series, image
    // order.
    tree.CurWin(1)->CurWin(1)->CurWin(m)->CurWin(1)->Copy(windows[static_cast<size_t>(m - 1)]);
  }
  merged->DStudy(studyRecord);
  if (patientRecord) merged->DPAT(std::make_shared<clsPatRecord>(*patientRecord));

  state_.lImagesCount = series->ImagesCount();
  state_.lSeriesCount = 1;
  state_.lCurrImage = 1;
  tree.CurrentStudy(1);
  tree.CurrentSeries(1);
  ImageSorting::SortByNumber(state_, state_.bSortReverse, true);

  // Entry 0 matches nothing, so the list's click handling shows the merged
  // entry in full.
  tree.CurrentStudy(0);
  if (nav_.SelectedPatient() != 0) nav_.SelectPatient(0);
  // Selecting patient 0 may already have run the click handling and set a study. The explicit call
  // runs only if the study is still 0.
  if (tree.CurrentStudy() == 0) entries_.cmbPatients_Click(0);
  choice_.HidePatientChoice();
}

}  // namespace viewer
