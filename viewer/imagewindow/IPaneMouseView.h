#pragma once

#include <cstdint>
#include <string>

#include <platform/Picture.h>

#include "IImageWindowView.h"

namespace viewer {

class IGraphSurface;
class PaneRenderer;

// The image window as its pane mouse handlers and windowing drag see it:
// the form implements it over its controls, tests over plain fields.
// Positions in twips.
class IPaneMouseView {
 public:
  virtual ~IPaneMouseView() = default;

  // Pane place in the window and size.
  virtual PaneRect PaneBox(int pane) const = 0;
  virtual int TwipsPerPixelY() const = 0;
  virtual void DrawPaneFrame(int pane) = 0;

  virtual bool FullResOn() const = 0;
  virtual void LeaveFullRes() = 0;
  // The reference picture chosen and loaded again for the active pane.
  virtual void ReferenceChanged() = 0;
  virtual void SetZoomText(const std::string& text) = 0;
  virtual bool ZoomToolOn() const = 0;
  virtual bool PanToolOn() const = 0;
  // The pane menu at a point of the window.
  virtual void PopupPaneMenu(double x, double y) = 0;
  // The cropping rectangle, 60 twips square at the point of pane 0, shown.
  virtual void StartRubberBand(double x, double y) = 0;
  // After a crop: the pointers back to the default, the crop button unlit.
  virtual void CroppingEnded() = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual void DoEvents() = 0;
  virtual void ErrorBox(const std::string& text, const std::string& title) = 0;

  // Rendering.
  virtual PaneRenderer& Renderer() = 0;
  virtual void ShowPicture(int pane, const platform::Picture& picture) = 0;
  virtual void SetWindowLabel(int pane, const std::string& caption) = 0;
  virtual int FramesRange() const = 0;

  // Texts, ruler and arrows.
  virtual void LoadInfo2Tbl(int pane) = 0;
  virtual void PutInfo(int pane) = 0;
  virtual void DrawScale(int pane) = 0;
  virtual void HideScale(int pane) = 0;
  virtual ScrollPosition ImageBar() const = 0;
  virtual void SetImageArrowsVisible(bool previous, bool next) = 0;

  // The pane's picture that measurements are drawn on.
  virtual IGraphSurface& Surface(int pane) = 0;
};

}  // namespace viewer
