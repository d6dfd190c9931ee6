#pragma once

namespace viewer {

// What the window asks of help, saving and printing. The defaults do nothing.
class IOutputCommands {
 public:
  virtual ~IOutputCommands() = default;
  virtual void ShowHelp() {}
  // Saves the current image at full resolution (the save dialogue asks where).
  virtual void SaveImage() {}
  // Hides the description item of the options menu with its separator.
  virtual void HideDescriptionMenu() {}
};

}  // namespace viewer
