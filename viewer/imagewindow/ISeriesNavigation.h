#pragma once

#include <string>

#include "modImageNewScroll.h"

namespace viewer {

// What the window asks of series navigation and cine. The defaults do
// nothing, for a window without navigation.
class ISeriesNavigation : public modImageNewScroll::IScrollTarget {
 public:
  ~ISeriesNavigation() override = default;
  // Runs one word of the deferred-command list ("PICREFRESH", "PUTINFO", ...).
  virtual void RunDeferred(const std::string& word) { (void)word; }
  // Fills panes 0.. with the current image and those after it, or with the
  // current frame and those after it.
  virtual void PutNextImages(bool isNextFrames, int fromFrame, bool forceReload) {
    (void)isNextFrames, (void)fromFrame, (void)forceReload;
  }
  // Refills the panes after the current one as the current image calls
  // for: its frames when it has several, else the images after it.
  virtual void PutNextImages1() {}
  virtual void RemoveCurrentImage() {}
  // Sorts the images of the current series; method 0 by image number.
  virtual void SortImages(bool reverse, int method) { (void)reverse, (void)method; }
  // The cine button: starts the loop, or stops it while it runs.
  virtual void ToggleCine() {}
  // Ends a running cine loop before the window's panes change under it or
  // the window goes away.
  virtual void StopCine() {}
  // The tool strip's arrows for where the bars stand now.
  virtual void ShowArrows() {}
  // The image and series scroll bars moved to a new value.
  virtual void ImageChanged(int value) { (void)value; }
  virtual void SeriesChanged(int value) { (void)value; }
  // The mouse wheel: step 1, 10 with Shift, -99999 with Ctrl.
  void ScrollUp(int32_t step) override { (void)step; }
  void ScrollDown(int32_t step) override { (void)step; }
};

}  // namespace viewer
