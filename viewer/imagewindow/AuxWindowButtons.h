#pragma once

#include <cstdint>
#include <string>

namespace viewer {

class DCMclass;
class PaneRenderer;
class ViewerState;

// The magnifier window over the viewer, shown modally.
class IMagnifierWindow {
 public:
  virtual ~IMagnifierWindow() = default;
  // Prepares the window for the image (its filters).
  virtual void LoadData(DCMclass& image) = 0;
  virtual void Place(double top, double left) = 0;
  // A factor not above 1 becomes 2, in the caller's variable too.
  virtual void ScrollValue(float& zoom) = 0;
  virtual void ShowModal() = 0;
};

// The manual window dialog of the active pane, shown modally; while open it
// applies its values to the viewer itself.
class IManualWindowDialog {
 public:
  virtual ~IManualWindowDialog() = default;
  // Placed over the viewer's rectangle (twips).
  virtual void SetWindow(DCMclass& image, int16_t top, int16_t left, int16_t height, int16_t width) = 0;
  virtual void CurrImagePath(const std::string& path) = 0;
  virtual void SetValues(int pane, int32_t centre, int32_t width, double gamma) = 0;
  virtual void ClearLoaded() = 0;
  virtual void ShowModal() = 0;
  virtual double GetGamma() const = 0;
  virtual void Unload() = 0;
};

// What the two buttons need of the window.
class IAuxButtonsView {
 public:
  virtual ~IAuxButtonsView() = default;
  virtual bool FullResOn() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual std::string LanguageText(int number) const = 0;
  // The window's top, left, height and width in twips, and keeping them
  // for when it is activated again.
  virtual void WindowRect(double& top, double& left, double& height, double& width) const = 0;
  virtual void SaveGeometry() = 0;
  virtual void FocusSeriesBar() = 0;
  virtual PaneRenderer& Renderer() = 0;
};

// The magnifier button and the manual window button beside the mouse tools.
// The windows themselves are given; without them the buttons do nothing.
class AuxWindowButtons {
 public:
  AuxWindowButtons(ViewerState& state, IAuxButtonsView& view, IMagnifierWindow* magnifier,
                   IManualWindowDialog* dialog);

  void plcZoomGlass_Click();
  void plcSetWindowing_Click();

 private:
  ViewerState& state_;
  IAuxButtonsView& view_;
  IMagnifierWindow* magnifier_;
  IManualWindowDialog* dialog_;
};

}  // namespace viewer
