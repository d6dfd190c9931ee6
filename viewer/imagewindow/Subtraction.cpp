#include "Subtraction.h"

#include <platform/Services.h>

#include "DCMclass.h"
#include "ViewerState.h"

namespace viewer {

void Subtraction::mnuSubstract_Click() {
  if (view_.SubtractChecked()) {
    state_.bSubstract = false;
    view_.SetSubtractChecked(false);
    return;
  }
  DCMclass& object = state_.PaneDCM(state_.iActivePane);
  if (object.GetModality() != "XA") {
    platform::MsgBox(view_.Text(295), platform::OkOnly | platform::Information, view_.Text(296));
    return;
  }
  if (object.GetFramesNo() > 1) {
    if (object.FindTag(0x0028, 0x6100, false, true, 1) == 0) {
      const int answer = platform::MsgBox(view_.Text(298) + "\n" + view_.Text(299),
                                          platform::YesNo | platform::Question, view_.Text(296));
      if (answer != platform::Yes) return;
    }
    view_.SetSubtractChecked(true);
    state_.bSubstract = true;
    return;
  }
  platform::MsgBox(view_.Text(297), platform::OkOnly | platform::Information, view_.Text(296));
}

}  // namespace viewer
