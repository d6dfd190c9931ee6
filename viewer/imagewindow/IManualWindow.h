#pragma once

namespace viewer {

// The manual window dialog of the active pane (centre, width and gamma by
// hand), opened by the window's button and menu item.
class IManualWindow {
 public:
  virtual ~IManualWindow() = default;
  // Shows the dialog modally for the active pane and takes its values back.
  virtual void Open() = 0;
};

}  // namespace viewer
