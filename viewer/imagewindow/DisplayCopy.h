#pragma once

#include <cstdint>
#include <functional>

namespace viewer {

class clsWin;
class IPaneRenderView;
class ViewerState;

// The copy menu: display settings of the image in the active pane copied to
// every image of the current series (the window of a multi-frame image to
// every frame of it), then the other panes shown again with them.
class DisplayCopy {
 public:
  DisplayCopy(ViewerState& state, IPaneRenderView& view);

  void mnuCWindow_Click();  // centre, width and gamma
  void mnuCZoom_Click();    // zoom
  void mnucOffset_Click();  // pan
  void mnucEnh_Click();     // filter and sharpening
  void mnuCAll_Click();     // the whole record

 private:
  // Writes the chosen fields of the source record into the record of every
  // image of the series at the current frame.
  void CopyToImages(const std::function<void(const clsWin& source, int32_t image)>& write);
  void CopyDisplaySettings();
  // The current image's frame count from its study record; 0 when the text
  // is no number.
  int32_t RecordFrames();

  ViewerState& state_;
  IPaneRenderView& view_;
};

}  // namespace viewer
