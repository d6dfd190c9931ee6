#pragma once

#include <string>

namespace viewer {

class ViewerState;

// The window's controls as the subtraction item sees them.
class ISubtractionView {
 public:
  virtual ~ISubtractionView() = default;
  virtual bool SubtractChecked() const = 0;
  virtual void SetSubtractChecked(bool checked) = 0;
  virtual std::string Text(int number) const = 0;
  // Renders the frames the panes show again, in the mode now set.
  virtual void ShowFramesAgain() {}
};

// The "Substrakcja" item: switches the window's subtraction mode for
// multi-frame XA images and shows the frames again, so that the picture
// always matches the tick; frames rendered while the mode is on show
// 1024 + value - mask.
class Subtraction {
 public:
  Subtraction(ViewerState& state, ISubtractionView& view) : state_(state), view_(view) {}

  void mnuSubstract_Click();
  // Mode and tick off, nothing rendered: each opening of the window.
  void SwitchOff();

 private:
  // The frames after the first of the active image take the window that fits
  // their values when next loaded: differences lie around 1024.
  void ForgetFrameWindows();

  ViewerState& state_;
  ISubtractionView& view_;
};

}  // namespace viewer
