#pragma once

namespace viewer {

class DCMclass;

// The image options dialog (matrix sizes, frame rate, JPEG quality, picture
// type, magnifier, print options), shown modally over the image window. The
// window only opens it; the dialog stores its own fields.
class IImageOptions {
 public:
  virtual ~IImageOptions() = default;
  // Loads the dialog (not shown yet).
  virtual void Load() = 0;
  // Hands it the image object of the active pane.
  virtual void LoadData(DCMclass& object) = 0;
  // Fills its fields from the configuration and the per-user settings.
  virtual void Reload() = 0;
  // Shows it modally; returns when it is closed, whatever closed it.
  virtual void ShowModal() = 0;
  // The line-scale check box as it stands now (loading the dialog, not
  // showing it, when it is not loaded yet).
  virtual bool LineScaleOn() = 0;
};

}  // namespace viewer
