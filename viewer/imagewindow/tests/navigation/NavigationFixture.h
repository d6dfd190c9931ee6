/*
 * Builds a one-study image window for navigation tests without a real form. NavigationWindow owns
 * the state, wired view, fake navigation frame and seams, then SeriesNavigation, ImageRemoval and
 * CinePlayer, built in that order because each later one takes the earlier ones. The constructor
 * wires bars, removal and cine to the navigation, fills one study from the series specs, and opens
 * its first series with bars sized to it. Helpers read image records and numbers, run the deferred
 * queue, and pull renders out of the seams' log.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CinePlayer.h"
#include "ImageRemoval.h"
#include "NavigationFakes.h"
#include "SeriesNavigation.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer::testing {

// One study entry whose series hold the given image numbers; the files are
// "/disc/s<series>i<number>" under MainPath "/disc/", found as the DICOMDIR
// reader leaves them (nothing is on a disc).
struct SeriesSpec {
  // Image numbers in insertion order; each becomes a file "s<series>i<number>".
  std::vector<std::string> numbers;
  // Frame count written on every image of the series.
  std::string frames = "1";
};

struct NavigationWindow {
  ViewerState state;
  WiredWindowView view;
  FakeNavigationView nav;
  NavigationSeams seams;
  std::vector<int> formatsApplied;
  SeriesNavigation navigation{state, view, nav, seams, seams, seams, Text};
  ImageRemoval removal{state, view, nav, navigation, Text};
  // The format callback records the format and sets one pane.
  CinePlayer cine{state, view,    nav, seams, seams, navigation, Text, [this](int f) {
                    formatsApplied.push_back(f);
                    state.SetPanesCount(1);
                  }};

  explicit NavigationWindow(const std::vector<SeriesSpec>& series) {
    // Bars set from code now run the navigation's handlers, and the fake frame's maxima land on
    // the same bars.
    view.navigation = &navigation;
    nav.images = &view.images;
    nav.series = &view.series;
    nav.frames = &view.frames;
    navigation.SetRemoval([this] { removal.RemoveCurrentImage(); });
    navigation.SetCine([this] { cine.plcCine_Click(); }, [this] { cine.Stop(); });
    auto study = std::make_shared<clstDICOMStudy>();
    for (size_t s = 0; s < series.size(); ++s) {
      study->AddSeriesRecord();
      auto record = study->SeriesRecord(static_cast<int32_t>(s) + 1);
      record->SeriesRec()->Modality = "CT";
      for (const auto& number : series[s].numbers) {
        clsImageRecord image;
        image.ObjectFile = "s" + std::to_string(s + 1) + "i" + number;
        // As the DICOMDIR reader leaves a file it found: no disc is looked at.
        image.FilePath = "/disc/" + image.ObjectFile;
        image.FileStatus = MediumFileStatus::Found;
        image.ImageNumbe = number;
        image.NumberOfFr = series[s].frames;
        record->InsertImageRecord(&image);
      }
    }
    clsDICOMPatients list;
    list.InsertPATDAT(study);
    state.Studies = {study};
    state.MainPath = "/disc/";
    state.CWindowing().Create(list);
    state.CWindowing().CurrentStudy(1);
    state.CWindowing().CurrentSeries(1);
    state.lSeriesCount = static_cast<int32_t>(series.size());
    // Only series 1 is open, so the image count is that series' count.
    state.lImagesCount = series.empty() ? 0 : static_cast<int32_t>(series[0].numbers.size());
    // Each bar gets a range whose top is at least 1, so an empty series still has a valid range.
    view.images = {1, 1, std::max(1, state.lImagesCount)};
    view.series = {1, 1, std::max(1, state.lSeriesCount)};
    view.frames = {1, 1, 1};
  }

  clsImageRecord& Image(int series, int image) {
    // Series and image are 1-based.
    return *state.Studies[0]->SeriesRecord(series)->ImageRecord(image);
  }
  std::vector<std::string> Numbers(int series = 1) {
    std::vector<std::string> out;
    auto record = state.Studies[0]->SeriesRecord(series);
    for (int i = 1; i <= record->ImagesCount(); ++i) out.push_back(record->ImageRecord(i)->ImageNumbe);
    return out;
  }
  // Runs deferred ticks while words remain (at most `limit`).
  int RunQueue(int limit = 20) {
    int ticks = 0;
    do {
      state.Deferred.Tick([this](const std::string& w) { navigation.RunDeferred(w); });
      ++ticks;
    } while (!state.Deferred.Empty() && ticks < limit);
    return ticks;
  }
  // DispImage calls as "pane path frame".
  std::vector<std::string> Renders() const {
    std::vector<std::string> out;
    for (const auto& e : seams.log)
      if (e.rfind("DispImage ", 0) == 0) out.push_back(e.substr(10, e.find(" -1 gamma") == std::string::npos
                                                                        ? e.find(" gamma") - 10
                                                                        : e.find(" -1 gamma") - 10));
    return out;
  }
};

// Inclusive: Range(1, 3) is {"1", "2", "3"}; it is empty when from exceeds to.
inline std::vector<std::string> Range(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
  return out;
}

}  // namespace viewer::testing
