#pragma once

#include <string>

#include <platform/Picture.h>

namespace viewer {

class ViewerState;
class IImageWindowView;
class PaneLayout;
class IPaneRenderer;
class IInfoOverlay;
class clsWin;

// The full-resolution view of the one-pane format: the current image at one
// image pixel per screen pixel in a pane stretched over the free area,
// scrolled by dragging with the left button. The image is rendered once, on
// entry; a scroll step only copies the visible window out of the kept copy.
class FullResView {
 public:
  static constexpr int kStatusText = 270;
  static constexpr int kDragThresholdPixels = 3;

  FullResView(ViewerState& state, IImageWindowView& view, PaneLayout& layout, IPaneRenderer& renderer,
              IInfoOverlay& overlay);

  bool IsOn() const;
  // The view's button (also Esc and any press but the plain left button).
  void plcFullRes_Click();

  // Mouse on a pane; each returns false when the view is off, so that the
  // mouse tools get the event.
  bool MouseDown(int pane, int button, int shift, float x, float y);
  bool MouseMove(int pane, int button, int shift, float x, float y);
  bool MouseUp(int pane, int button, int shift, float x, float y);

 private:
  void SwitchOn();
  void SwitchOff();
  // The current image's record path and display record; false when the
  // current series has no image.
  bool CurrentImage(std::string& path, clsWin*& win);
  void ResetDisplayRecord(clsWin& win);

  ViewerState& state_;
  IImageWindowView& view_;
  PaneLayout& layout_;
  IPaneRenderer& renderer_;
  IInfoOverlay& overlay_;
  platform::Picture windowPicture_;
};

}  // namespace viewer
