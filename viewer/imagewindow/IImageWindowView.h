#pragma once

#include <string>

#include <platform/Picture.h>

namespace viewer {

// Place and size of a pane in twips.
struct PaneRect {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
};

// Value and range of a scroll bar.
struct ScrollPosition {
  int Value = 1;
  int Min = 1;
  int Max = 1;
};

enum class NavBar { Images, Series, Frames };

// The image window's controls as its theme classes see them: the form
// implements it over its widgets, tests over plain fields. Sizes in twips;
// reads give back what the window holds (whole screen pixels on screen).
class IImageWindowView {
 public:
  virtual ~IImageWindowView() = default;

  // Window.
  virtual double OuterWidth() const = 0;
  virtual double OuterHeight() const = 0;
  // The window's inside, where its controls lie: smaller than the outer
  // size by the frame (and the menu bar).
  virtual double InsideWidth() const = 0;
  virtual double InsideHeight() const = 0;
  virtual void SetOuterSize(double width, double height) = 0;
  virtual bool MaximisedOrMinimised() const = 0;
  virtual int TwipsPerPixelX() const = 0;
  virtual int TwipsPerPixelY() const = 0;
  // The window's Tag ("True" while start-up applies the stored panel state).
  virtual std::string WindowTag() const = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual void DoEvents() = 0;

  // Tool panel (left) with the navigation frame, and tool strip (top).
  virtual double PanelWidth() const = 0;
  virtual void SetPanelWidth(double width) = 0;
  virtual void SetPanelVisible(bool visible) = 0;
  virtual bool PanelVisible() const = 0;
  virtual bool NavigationFrameVisible() const = 0;
  virtual void SetNavigationFrameVisible(bool visible) = 0;
  virtual void MoveNavigationFrameToPanel() = 0;
  virtual double StripHeight() const = 0;
  virtual void SetStripHeight(double height) = 0;
  virtual void SetStripVisible(bool visible) = 0;
  virtual std::string StripTag() const = 0;
  virtual void SetStripTag(const std::string& tag) = 0;

  // Panes.
  virtual PaneRect Pane(int pane) const = 0;
  virtual void SetPaneLeft(int pane, double left) = 0;
  virtual void SetPaneTop(int pane, double top) = 0;
  virtual void SetPaneWidth(int pane, double width) = 0;
  virtual void SetPaneHeight(int pane, double height) = 0;
  // Inside of a pane in pixels.
  virtual int PaneScaleWidthPixels(int pane) const = 0;
  virtual int PaneScaleHeightPixels(int pane) const = 0;
  virtual void SetPaneVisible(int pane, bool visible) = 0;
  virtual void SetPanePicture(int pane, const platform::Picture& picture) = 0;
  virtual void RefreshPane(int pane) = 0;
  // The seven labels over a pane.
  virtual void SetPaneLabelsVisible(int pane, bool visible) = 0;
  virtual void ClearPaneLabels(int pane) = 0;
  // Corner labels and window-value label placed to fit the pane.
  virtual void PlaceInfoLabels(int pane, bool show) = 0;
  virtual void DrawScale(int pane) = 0;
  virtual void HideScale(int pane) = 0;
  virtual void DrawPaneFrame(int pane, bool hide) = 0;

  // Format buttons: the current format's button is green.
  virtual void SetFormatButtonGreen(int index, bool green) = 0;
  virtual int GreenFormatButton() const = 0;  // -1 when none

  // Navigation scroll bars and arrows.
  virtual ScrollPosition Bar(NavBar bar) const = 0;
  virtual void SetBarValue(NavBar bar, int value) = 0;
  virtual void SetBarLargeChange(NavBar bar, int change) = 0;
  virtual void SetNavigationArrows(bool nextFrame, bool prevFrame, bool nextImage, bool prevImage,
                                   bool nextSeries, bool prevSeries) = 0;
  virtual bool SeriesBarVisible() const = 0;
  virtual void FocusSeriesBar() = 0;

  // Buttons and menus whose state the theme classes read or set.
  virtual void SetBlindButtonEnabled(bool enabled) = 0;
  virtual std::string FullResTag() const = 0;
  virtual void SetFullResTag(const std::string& tag) = 0;
  // Language text (module 9) of the strip's status label; 0 empties it.
  virtual void SetStatusText(int textNumber) = 0;
  virtual void SetZoomText(const std::string& text) = 0;
  virtual bool ZoomToolOn() const = 0;
  virtual bool CloseButtonAvailable() const = 0;
  virtual bool DicomPrintMenuEnabled() const = 0;
  virtual bool PanelHiddenChecked() const = 0;
  virtual void SetPanelHiddenChecked(bool checked) = 0;
  virtual void SetPanelMenuCaption(int textNumber) = 0;
  virtual void SetStripMenuCaption(int textNumber) = 0;
  // The tick of the strip's menu item: set while the strip is hidden.
  virtual void SetStripHiddenChecked(bool checked) = 0;
};

}  // namespace viewer
