#pragma once

#include "IImageWindowView.h"
#include "INavigationView.h"
#include "ViewerState.h"

namespace viewer {

// The previous and next arrows of the patient, series, image and frame
// levels, and the level labels that open the navigation frame as a pop-up.
// The arrows only move the patient list's selection or a scroll bar; the
// list's or the bar's own handler shows what it selects.
class NavigationArrows {
 public:
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;

  NavigationArrows(ViewerState& state, IImageWindowView& view, INavigationView& nav);

  // index 0 previous, 1 next.
  void plcPt_Click(int index);
  void plcSer_Click(int index);
  // button 1 left (one step), 2 right (a page of panes); any modifier held
  // goes to the end.
  void plcIMG_MouseDown(int index, int button, int shift);
  void plcFrm_MouseDown(int index, int button, int shift);

  // "Pat", "Ser", "Img" and "Frm" (label 1 to 4): with the tool panel
  // hidden, they open the navigation frame below the labels and close it
  // again; "Pat" opens it only for two or more entries.
  void Label_Click(int label);
  // A click on the free area of the navigation frame: closes the pop-up.
  void Frame1_Click();

  // The series, image and frame arrows as a step of their own leaves them,
  // for wherever the bars stand now; a level whose bar is hidden shows none.
  void ShowArrows();

  // The value an image or frame arrow moves its bar to.
  static int Target(NavBar bar, int index, int button, int shift, int value, int max, int panes);

 private:
  void Step(NavBar bar, int index, int button, int shift);
  void ShowArrows(NavBar bar);

  ViewerState& state_;
  IImageWindowView& view_;
  INavigationView& nav_;
};

}  // namespace viewer
