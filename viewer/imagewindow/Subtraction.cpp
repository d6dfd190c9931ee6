/*
 * Switches the window's subtraction mode from its menu item, keeping state_.bSubstract and the
 * tick equal. Switching off always goes through; switching on needs an XA object with more than
 * one frame. Each change resets the stored windows of frames 2 onwards before the view renders the
 * frames again.
 */
#include "Subtraction.h"

#include <exception>

#include <platform/Services.h>

#include "DCMclass.h"
#include "ViewerState.h"
#include "clsWin.h"
#include "clsWindowing.h"

namespace viewer {

void Subtraction::ForgetFrameWindows() {
  const int32_t frames = state_.PaneDCM(state_.iActivePane).GetFramesNo();
  // A single-frame image has no later frames to reset.
  if (frames < 2) return;
  auto& tree = state_.CWindowing();
  try {
    for (int32_t frame = 2; frame <= frames; ++frame) {
      // Frames without a record are skipped; zero centre and width with bLoaded false leave each
      // record to be filled again on the next load.
      if (auto record = tree.CurrentWin(state_.lCurrImage, frame)) {
        record->Center = 0;
        record->Width = 0;
        record->bLoaded = false;
      }
    }
    tree.CurrentWin(state_.lCurrImage, state_.lCurrFrame);
  } catch (const std::exception&) {
  }
}

void Subtraction::SwitchOff() {
  state_.bSubstract = false;
  view_.SetSubtractChecked(false);
}

void Subtraction::mnuSubstract_Click() {
  if (view_.SubtractChecked()) {
    // Mode and tick go off before the reset and re-render, so the frames are drawn without
    // subtraction.
    state_.bSubstract = false;
    view_.SetSubtractChecked(false);
    ForgetFrameWindows();
    view_.ShowFramesAgain();
    return;
  }
  DCMclass& object = state_.PaneDCM(state_.iActivePane);
  if (object.GetModality() != "XA") {
    platform::MsgBox(view_.Text(295), platform::OkOnly | platform::Information, view_.Text(296));
    return;
  }
  if (object.GetFramesNo() > 1) {
    // When FindTag returns 0 for (0028,6100), texts 298 and 299 ask first; any answer but Yes
    // changes nothing.
    if (object.FindTag(0x0028, 0x6100, false, true, 1) == 0) {
      const int answer = platform::MsgBox(view_.Text(298) + "\n" + view_.Text(299),
                                          platform::YesNo | platform::Question, view_.Text(296));
      if (answer != platform::Yes) return;
    }
    view_.SetSubtractChecked(true);
    state_.bSubstract = true;
    ForgetFrameWindows();
    view_.ShowFramesAgain();
    return;
  }
  // An XA object with one frame gets text 297 and no change.
  platform::MsgBox(view_.Text(297), platform::OkOnly | platform::Information, view_.Text(296));
}

}  // namespace viewer
