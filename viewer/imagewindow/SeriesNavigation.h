#pragma once

#include <functional>
#include <memory>
#include <string>

#include "IImageWindowView.h"
#include "IInfoOverlay.h"
#include "IMouseTools.h"
#include "INavigationView.h"
#include "IPaneRenderer.h"
#include "ISeriesNavigation.h"
#include "UserIniFile.h"
#include "ViewerState.h"

namespace viewer {

class clsImageRecord;
class clsWin;
class clstDICOMSeries;
class clstDICOMStudy;

// Moving through the images, frames and series of the shown entry: the
// deferred command words, the scroll bars and the wheel, showing a series,
// filling the following panes and the counters. Setting a scroll bar's value
// from here runs that bar's handler at once, as a user's change does.
class SeriesNavigation : public ISeriesNavigation {
 public:
  // Language text n of the window's module.
  using TextSource = std::function<std::string(int number)>;
  static constexpr int kWheelToEnd = -99999;

  SeriesNavigation(ViewerState& state, IImageWindowView& view, INavigationView& nav, IPaneRenderer& renderer,
                   IInfoOverlay& overlay, IMouseTools& tools, TextSource text);

  // ISeriesNavigation
  void RunDeferred(const std::string& word) override;
  void PutNextImages(bool isNextFrames, int fromFrame, bool forceReload) override;
  void PutNextImages1() override;
  void RemoveCurrentImage() override;
  void ToggleCine() override;
  void ImageChanged(int value) override;
  void SeriesChanged(int value) override;
  void ScrollUp(int step) override;
  void ScrollDown(int step) override;

  // While the image bar's thumb is dragged: the active pane only.
  void ImageScrolled(int value);
  // A new frame of a multi-frame image; shown by the queued "SCRCHANGE".
  void FramesChanged(int value);
  // While the series bar's thumb is dragged.
  void SeriesScrolled(int value);

  // Mode 0 shows the whole series from firstImage (-1 = 1); mode 1 renders
  // the current image into the active pane.
  void ShowSeries(int mode, int firstImage);
  // Renders image n of the series into the active pane.
  void ShowImageInPane(int n);
  // Sorts the current series by image number in the window's order and
  // starts again at its first image.
  void SortImages();
  // The menu's sort by image number: whole numbers, the highest first,
  // display records with their images; the series starts again at its first
  // image. A number that cannot be read ends it quietly, changing nothing.
  void SortCurrentSeriesByNumber();
  // The reverse-order menu items: toggles, stores the choice in the user's
  // display settings and shows the series in the new order.
  void ToggleSortReverse(const UserIniFile& ini);
  void PutCounters();
  // Frame count of the active pane's image.
  int FramesCount();

  // Appends a word to the deferred-command list (even when already queued)
  // and starts the timer.
  void QueueWord(const std::string& word, int intervalMs);

  // The image text of the navigation frame for the current image.
  std::string ImageText();
  // A number as the window writes it with a leading blank.
  static std::string Blank(long long value);
  // The frame counter's text: "Klatka 3 z 10" with the Polish texts.
  static std::string FrameCounter(const TextSource& text, long long frame, long long count);

  // The removal and cine parts, plugged in by the window.
  void SetRemoval(std::function<void()> remove) { remove_ = std::move(remove); }
  void SetCine(std::function<void()> toggle, std::function<void()> stop) {
    cineToggle_ = std::move(toggle);
    cineStop_ = std::move(stop);
  }

  // Shows the tool strip's arrows for the image, frame and series now shown.
  void SetArrows(std::function<void()> show) { showArrows_ = std::move(show); }
  void ShowArrows() override;

  // Ends a running cine loop (empty when no cine part is plugged in).
  const std::function<void()>& CineStop() const { return cineStop_; }

  std::shared_ptr<clstDICOMSeries> CurrentSeries();
  std::shared_ptr<clstDICOMStudy> CurrentStudy();
  std::string PathOf(int image);
  clsWin& Win(int image, int frame);

 private:
  void RunFrameChange();
  void RunSeriesChange();
  void RunPicRefresh();
  void RunEmptyWord();
  void TailD();
  void TailE();
  void ShowSeriesWhole(int firstImage);
  void ShowCurrentImage();
  void ShowImageStep(int imagesCount);
  // The frame count its record states: 0 for a blank text, none for a text
  // that is no number.
  int RecordFrames(int image, bool& blank);
  bool RecordIsMultiFrame(int image);
  void SetZoomTextFrom(const clsWin& win);
  // The series by image number in the window's order; a failure is told in a
  // box titled "SortByNumber". False when nothing was sorted.
  bool SortOrSay();
  // After a sort: the image bar back at 1, showing the series' new first
  // image (shown here when the bar already stood at 1 before the sort).
  void StartAtFirstImage();
  void ShowSortedSeries(bool atFirst);

  ViewerState& state_;
  IImageWindowView& view_;
  INavigationView& nav_;
  IPaneRenderer& renderer_;
  IInfoOverlay& overlay_;
  IMouseTools& tools_;
  TextSource text_;
  std::function<void()> remove_;
  std::function<void()> cineToggle_;
  std::function<void()> cineStop_;
  std::function<void()> showArrows_;
};

}  // namespace viewer
