#pragma once

#include "IImageWindowView.h"
#include "INavigationView.h"
#include "ViewerState.h"

namespace viewer {

// The previous and next arrows of the series, image and frame levels. They
// only move a scroll bar; the bar's own handler shows what it selects.
class NavigationArrows {
 public:
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;

  NavigationArrows(ViewerState& state, IImageWindowView& view, INavigationView& nav);

  // index 0 previous, 1 next.
  void plcSer_Click(int index);
  // button 1 left (one step), 2 right (a page of panes); any modifier held
  // goes to the end.
  void plcIMG_MouseDown(int index, int button, int shift);
  void plcFrm_MouseDown(int index, int button, int shift);

  // The value an image or frame arrow moves its bar to.
  static int Target(NavBar bar, int index, int button, int shift, int value, int max, int panes);

 private:
  void Step(NavBar bar, int index, int button, int shift);

  ViewerState& state_;
  IImageWindowView& view_;
  INavigationView& nav_;
};

}  // namespace viewer
