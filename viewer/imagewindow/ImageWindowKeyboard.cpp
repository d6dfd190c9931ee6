/*
 * Dispatches a window key by a fixed precedence: F1, plain Esc, any Ctrl combination, plain or
 * shifted navigation keys, plain Delete, then Shift+1 and Shift+2. Each branch returns once
 * handled. Only some branches set the key to 0: Ctrl combinations, Home, End, Left, Right and
 * Shift+1/2 act but leave it as it was.
 */
#include "ImageWindowKeyboard.h"

#include <platform/Events.h>
#include <platform/KeyCode.h>

#include "FullResView.h"
#include "IImageWindowView.h"
#include "IInfoOverlay.h"
#include "IMouseTools.h"
#include "IOutputCommands.h"
#include "ISeriesNavigation.h"
#include "ViewerState.h"

namespace viewer {

using namespace platform;

ImageWindowKeyboard::ImageWindowKeyboard(ViewerState& state, IImageWindowView& view, FullResView& fullRes,
                                         ISeriesNavigation& navigation, IMouseTools& tools, IInfoOverlay& overlay,
                                         IOutputCommands& output, std::function<void()> close)
    : state_(state),
      view_(view),
      fullRes_(fullRes),
      navigation_(navigation),
      tools_(tools),
      overlay_(overlay),
      output_(output),
      close_(std::move(close)) {}

void ImageWindowKeyboard::Form_KeyDown(int& keyCode, int shift) {
  // A key already consumed upstream is ignored.
  if (keyCode == 0) return;
  if (keyCode == KeyF1) {
    keyCode = 0;
    output_.ShowHelp();
    return;
  }
  if (keyCode == KeyEscape && shift == 0) {
    Escape(keyCode);
    return;
  }
  // Every Ctrl combination ends here, handled or not, so Ctrl never reaches navigation or Delete.
  if ((shift & CtrlKey) != 0) {
    if (keyCode == 'C') {
      overlay_.SendToClipboard();
    } else if (keyCode == 'S') {
      // Without Shift, Ctrl+S belongs to DICOM printing while that is offered.
      if ((shift & ShiftKey) != 0 || !view_.DicomPrintMenuEnabled()) output_.SaveImage();
    }
    return;
  }
  // Navigation runs with no modifier or Shift alone, and not while the zoom tool is on. Keys that
  // Navigate does not know fall through to the checks below.
  if ((shift == 0 || shift == ShiftKey) && !view_.ZoomToolOn() && Navigate(keyCode)) return;
  if (keyCode == KeyDelete && shift == 0) {
    keyCode = 0;
    // A second press while the first removal waits would remove another image.
    if (!state_.bRemovePending) navigation_.RemoveCurrentImage();
    return;
  }
  if (shift == ShiftKey) {
    if (keyCode == '1') Step(NavBar::Images, +1);
    if (keyCode == '2') Step(NavBar::Images, -1);
  }
}

// Only the first mode found is left on each press, and only leaving full resolution consumes the
// key.
void ImageWindowKeyboard::Escape(int& keyCode) {
  if (fullRes_.IsOn()) {
    fullRes_.plcFullRes_Click();
    keyCode = 0;
  } else if (state_.bBlindMode) {
    tools_.ToggleBlind();
  } else if (state_.bCineRunning) {
    navigation_.ToggleCine();
  } else if (!view_.PanelVisible() && view_.NavigationFrameVisible()) {
    view_.SetNavigationFrameVisible(false);
  } else if (view_.CloseButtonAvailable()) {
    if (close_) close_();
  }
}

// Moves exactly one step whatever the size of delta, never past Min or Max.
void ImageWindowKeyboard::Step(NavBar which, int delta) {
  ScrollPosition p = view_.Bar(which);
  if (delta > 0 && p.Value < p.Max) view_.SetBarValue(which, p.Value + 1);
  if (delta < 0 && p.Value > p.Min) view_.SetBarValue(which, p.Value - 1);
}

bool ImageWindowKeyboard::Navigate(int& keyCode) {
  switch (keyCode) {
    case KeyDown: {
      keyCode = 0;
      Step(NavBar::Images, +1);
      return true;
    }
    case KeyUp: {
      keyCode = 0;
      ScrollPosition p = view_.Bar(NavBar::Images);
      // Stops at 1 rather than at the bar's Min: from 2 it goes to 1, and from 1 it stays even if
      // Min is 0.
      if (p.Value >= 2) view_.SetBarValue(NavBar::Images, p.Value - 1);
      return true;
    }
    case KeyHome:
      view_.SetBarValue(NavBar::Images, view_.Bar(NavBar::Images).Min);
      return true;
    case KeyEnd:
      view_.SetBarValue(NavBar::Images, view_.Bar(NavBar::Images).Max);
      return true;
    case KeyLeft: {
      ScrollPosition p = view_.Bar(NavBar::Series);
      if (p.Value >= 2) view_.SetBarValue(NavBar::Series, p.Value - 1);
      return true;
    }
    case KeyRight:
      Step(NavBar::Series, +1);
      return true;
    default:
      return false;
  }
}

}  // namespace viewer
