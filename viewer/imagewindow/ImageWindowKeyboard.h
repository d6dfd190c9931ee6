#pragma once

#include <functional>

#include "IImageWindowView.h"

namespace viewer {

class ViewerState;
class FullResView;
class ISeriesNavigation;
class IMouseTools;
class IInfoOverlay;
class IOutputCommands;

// The keys the image window answers itself, before the focused control sees
// them: help, the Esc chain (leave the current mode, else close), copy and
// save, stepping through images and series, and removing the shown image.
// A key the handler consumes is set to 0 and never reaches the control.
class ImageWindowKeyboard {
 public:
  ImageWindowKeyboard(ViewerState& state, IImageWindowView& view, FullResView& fullRes,
                      ISeriesNavigation& navigation, IMouseTools& tools, IInfoOverlay& overlay,
                      IOutputCommands& output, std::function<void()> close);

  // keyCode: a virtual key code; shift: 1 Shift, 2 Ctrl, 4 Alt.
  void Form_KeyDown(int& keyCode, int shift);

 private:
  void Escape(int& keyCode);
  bool Navigate(int& keyCode);
  void Step(NavBar bar, int delta);

  ViewerState& state_;
  IImageWindowView& view_;
  FullResView& fullRes_;
  ISeriesNavigation& navigation_;
  IMouseTools& tools_;
  IInfoOverlay& overlay_;
  IOutputCommands& output_;
  std::function<void()> close_;
};

}  // namespace viewer
