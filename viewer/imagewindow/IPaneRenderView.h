#pragma once

#include <cstdint>
#include <string>

#include <platform/Picture.h>

namespace viewer {

// What the pane renderer needs of the image window's controls. Pane -1 is
// the reference picture. Members with a body are optional for a window that
// lacks the control.
class IPaneRenderView {
 public:
  virtual ~IPaneRenderView() = default;

  // The picture a pane's picture box (or the reference box) shows now.
  virtual platform::Picture ShownPicture(int pane) const = 0;
  virtual void ShowPicture(int pane, const platform::Picture& picture) = 0;
  // The pane's window label: font of its top-left label, the caption, shown
  // unless the data display is switched off.
  virtual void SetWindowLabel(int pane, const std::string& caption) = 0;
  // The image area that a fitted picture may fill, in twips.
  virtual int ImageAreaWidth() const = 0;
  virtual int ImageAreaHeight() const = 0;
  virtual int TwipsPerPixelX() const { return 15; }
  virtual int TwipsPerPixelY() const { return 15; }

  // "Do not use the lookup table" is ticked.
  virtual bool NoLutChecked() const { return false; }
  // The full-resolution view is on.
  virtual bool FullResOn() const { return false; }

  // Frame controls of a multi-frame image: shown with `frames` as the frame
  // bar's maximum when `show`; the frame bar's large change in any case.
  virtual void SetFrameControls(bool show, int frames, int largeChange) { (void)show, (void)frames, (void)largeChange; }
  // A single-frame image: the frame controls hidden and reset to 1.
  virtual void HideFrameControls(int imagesLargeChange) { (void)imagesLargeChange; }
  // Max - Min of the frame bar.
  virtual int FramesRange() const { return 0; }

  // The deferred-command timer.
  virtual void SetRunDelay(bool enabled, int intervalMs) { (void)enabled, (void)intervalMs; }
  virtual bool RunDelayEnabled() const { return false; }
  virtual void LayoutPane(int pane, bool showLabels) { (void)pane, (void)showLabels; }
  virtual void FillInfoTables(int pane) { (void)pane; }
  virtual void ResetInfoTables() {}
  virtual void PutInfo(int pane) { (void)pane; }
  // Shows the description menu item; an empty caption keeps its text.
  virtual void ShowDescriptionMenu(const std::string& caption) { (void)caption; }
  // The pane bitmap could not be written: tell the user and end the program.
  virtual void FatalBitmapFailure(const std::string& tempDir) { (void)tempDir; }
  virtual std::string Text(int number) const { (void)number; return {}; }
  virtual void SetBusy(bool busy) { (void)busy; }
  virtual void SetZoomText(const std::string& text) { (void)text; }
  // Refills the panes after the current image or frame, reloading them.
  virtual void RefillPanes(bool frames, int32_t& fromFrame) { (void)frames, (void)fromFrame; }
  virtual void RedrawMeasurements(int pane, int32_t image) { (void)pane, (void)image; }
  virtual void FocusSeriesBarIfShown() {}
  // The window's own Tag ("True" while its load runs).
  virtual std::string WindowTag() const { return {}; }
  // Lets pending window events run once.
  virtual void DoEvents() {}
  virtual void DrawPaneFrame(int pane, bool hide) { (void)pane, (void)hide; }
  virtual void PlaceRefImage() {}
  // Leaves the measuring tools and hides the measurement shapes of all panes.
  virtual void LeaveMeasuringTools() {}
};

}  // namespace viewer
